// World selection on the world page: browses the six worlds with the arrows, previews each in
// the menu's backdrop (its model, sky and fog), shows the browsed world's best result, tells
// whether it is locked (Skylands, Forest, Desert and Cave by cumulative score, Winter until the
// countdown from the first run has ended; Mountains is always open) and stores the chosen
// world, which Play then flies.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/ui/Graphic.h"
#include "game/common/GameTypes.h"
#include "game/ui/PageArrows.h"

class HighScoerTable;
class MenuBackdropCamera;

class WorldControllerScript : public engine::Component {
  public:
    // A world's fog: colour and linear range in scene units. An End of 0 leaves the fog of the
    // world's own model as it is.
    struct Fog {
        engine::Color color{0.72f, 0.8f, 0.9f, 1};
        float Start = 0;
        float End = 0;
    };
    // One world as the backdrop shows it.
    struct WorldsModel {
        GameWorlds type = GameWorlds::Mountains;
        engine::Handle<engine::Object> model;      // the preview model in the menu scene
        std::shared_ptr<engine::Material> shkbox;  // the sky; none keeps the model's own
        std::string lighting;                      // carried along; nothing applies it
        Fog fog;
        // The world's content ("Worlds/Skylands"): the sky and fog not authored here are read
        // from it when the page is created.
        std::string world;
    };

    engine::Handle<engine::Object> manuPage;  // set with the scene; nothing uses it
    engine::Handle<engine::Object> maxValue;  // shown with the select button
    engine::Handle<engine::Object> selectButton;
    engine::Handle<engine::Object> LockWorldPage;      // the lock panel
    engine::Handle<engine::ui::Text> worldUntilScore;  // score lock: needed; time lock: seconds
    engine::Handle<engine::ui::Text> ScoreMap;         // score lock: player's; time lock: minutes
    engine::Handle<engine::ui::Text> slash;            // "/" or the colon before the seconds
    engine::Handle<engine::ui::Text> ScoreMap1;        // time lock: the hours
    engine::Handle<engine::ui::Text> slash1;           // time lock: the colon after the hours
    engine::Handle<engine::ui::Text> woldName;         // the lock panel's headline
    engine::Handle<engine::ui::Text> OpenScorText;     // the lock panel's explanation
    std::vector<WorldsModel> worlds;                   // one per world, in GameWorlds order
    engine::Handle<engine::Object> currentActiveWorld;
    engine::Handle<engine::ui::Text> currentWorldName;
    GameWorlds currentWodld = GameWorlds::Mountains;  // nothing uses it
    int localSelectedWorld = 0;                       // the browsed world
    int currentWorldPrcie = 0;                        // the browsed world's listed price
    int skylandsPrice = 0, forestPrice = 0, desertPrice = 0, cavePrice = 0;
    // The page's result list: it shows the browsed world's best result.
    engine::Handle<HighScoerTable> highScoerTable;
    // Shown while the browsed world is the stored one. Optional.
    engine::Handle<engine::Object> selectedMark;
    // The backdrop's camera: it circles the jump-off of the world shown. Optional.
    engine::Handle<MenuBackdropCamera> backdropCamera;

    static engine::Handle<WorldControllerScript> instance;

    // Button handlers.
    void onRightArrow();
    void onLeftArrow();
    void onSelectWorld();  // stores the browsed world when it is open

    void setWorld(int step);  // +1 / -1, wrapping
    void showWorld(GameWorlds type);
    void WorldStatus();
    void counrDawnTime();  // Winter's countdown; runs again every second while it is browsed
    bool checkPrice();
    void getCurrentWorld();
    void getCurrentWorldScore();
    void activateSelectedWorld();

    // Whether a world is open for a cumulative score and countdown (seconds left; "Time").
    bool isOpen(GameWorlds world, int scoreSum, int countdown) const;
    // The score a world needs (0 for Mountains and Winter).
    int priceOf(GameWorlds world) const;
    // Whether the world can be flown: an entry that names its content ("Worlds/<name>") needs
    // that and the world's scene in the tree. A world not built yet shows the lock panel as
    // "Coming soon" and cannot be chosen, so Play never leads to a missing scene.
    bool isBuilt(GameWorlds world) const;

    static void registerType();

  protected:
    void awake() override;
    void onEnable() override;
    void start() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    void fillFromContent();
    void showSelectedMark();
    void showNotBuilt();
    PageArrows arrows_;
};
