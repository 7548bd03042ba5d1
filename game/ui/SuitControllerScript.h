// Suit selection on the customisation page: browses the twelve suits with the arrows on the
// preview figure, shows the suit's name and its place ("3/12"), locks a suit until the
// cumulative score reaches its threshold (Sports and Bump are always open) and stores the
// chosen suit. Browsing re-textures the materials the aviator wears, so the preview is live;
// leaving the page puts the stored suit back on.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "game/ui/PageArrows.h"

class SuitControllerScript : public engine::Component {
  public:
    engine::Handle<engine::Object> currentActiveSuit;  // set with the scene; nothing uses it
    engine::Handle<engine::Object> suitsSkin;  // the preview figure, shown while this is enabled
    engine::Handle<engine::ui::Text> suitCountText;  // "3/12"
    engine::Handle<engine::ui::Text> suitName;
    std::vector<std::shared_ptr<engine::Texture>> suits;  // one per suit, in Suit order
    std::shared_ptr<engine::Material> suitMat;            // shared with the aviator
    std::shared_ptr<engine::Material> helmetMat;          // shared with the aviator
    engine::Handle<engine::Object> selectButton;
    engine::Handle<engine::Object> LockWorldPage;      // the lock panel
    engine::Handle<engine::ui::Text> worldUntilScore;  // lock panel: the score needed
    engine::Handle<engine::ui::Text> ScoreMap;         // lock panel: the player's score
    int suitNumber = 0;                                // the browsed suit
    // Cumulative score that opens each suit (see threshold()).
    int prace = 6000;     // Commuter
    int prace2 = 3000;    // Blaze
    int prace3 = 8000;    // Military
    int prace4 = 10000;   // Graffitix
    int prace5 = 7000;    // Valento
    int prace6 = 14000;   // Predator
    int prace7 = 20000;   // Beast
    int prace8 = 23400;   // Stormy
    int prace9 = 30000;   // Moonchase
    int prace10 = 40000;  // Cyaberio
    // Also worn by the suit: the wing membranes take the suit's mean colour. Optional.
    std::shared_ptr<engine::Material> wingMat;
    // Shown while the browsed suit is the stored one. Optional.
    engine::Handle<engine::Object> selectedMark;

    static engine::Handle<SuitControllerScript> instance;

    // Button handlers.
    void onRightArrow();
    void onLeftArrow();
    void onSelectSuit();  // stores the browsed suit (the lock hides this button)

    void changeSuit(bool vector);  // true: forward; wraps at both ends
    void changeSuitTexture(int id);
    void setSuitName();
    void currentSuitIndex(int index);
    void suitStatus(int index);

    // The cumulative score suit `index` needs; -1 for a suit that is always open (Sports, Bump)
    // or a number outside the twelve.
    int threshold(int index) const;

    static void registerType();

  protected:
    void awake() override;
    void onEnable() override;
    void start() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    int storedSuit() const;
    void showSelectedMark();
    PageArrows arrows_;
};
