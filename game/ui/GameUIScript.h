// The in-flight display, the game scene's page that runs the flight: while shown the game runs
// (time scale 1) and the flight's loops play; hidden, the flight pauses. Every frame it shows the
// height, the distance score, the flight time and the speed on the label that rides beside the
// aviator; it flashes the bonus and shows the on-screen steering buttons for that control type.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/AbstractUIScript.h"

class GameUIScript : public AbstractUIScript {
  public:
    engine::Handle<engine::Object> uiControllerButtons;  // the on-screen steering buttons
    engine::Handle<engine::ui::Text> scoreText;          // the height, "13m"
    engine::Handle<engine::ui::Text> speedText;          // the speed; its parent is the marker
    engine::Vec3 offset{0, 0, 0};  // screen pixels added to the marker's followed point
    engine::Handle<engine::ui::Text> timerText;        // "01:05"
    engine::Handle<engine::ui::Text> distance;         // the score, "00190"
    engine::Handle<engine::ui::Text> bonusScore;       // the bonus flash, "+20"
    engine::Handle<engine::AudioSource> clip;          // first flight loop (the wind)
    engine::Handle<engine::AudioSource> clip1;         // second flight loop (optional)
    engine::Handle<engine::Transform> speedTransform;  // speedText's parent, set when created
    int temprorayBonus = 20;                           // the number the flash shows

    void show() override;
    void hide() override;
    void showUIButtons();
    void hideUIButtons();
    // Flashes "+20" for one second of game time. A flash that the page's hiding (a pause) cuts
    // short, or one granted while the page is hidden, runs its full second once the page is
    // shown again, so the label is never left on.
    void getBonus();
    engine::Sequence bonusDelay();
    // Settings (pause) button: click, then the settings page, which pauses the flight.
    void onSettings();
    // The back key pauses the flight, as the settings button does.
    void onBackKey() override { onSettings(); }
    // The speed label rides beside the aviator but never over the on-screen steering buttons:
    // placed at screen point `at`, it is lifted clear of any shown button it would cover.
    void keepOffButtons(engine::ui::RectTransform& marker, engine::Vec2 at);
    // In flight the keys and a controller steer: no focus ring.
    Navigation keyNavigation() const override { return Navigation::Off; }

    // The display's number format: the nearest whole number, halves away from zero, never
    // "-0" ("13" for 12.6, "-3" for -3.2, "100" for 99.6).
    static std::string wholeNumber(float value);

    // The pause key (Escape, or the key the player chose) or a controller's Start or Back went
    // down this frame; the press is used up, so the page it opens does not take it as well.
    static bool pauseWanted();

    static void registerType();

  protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

  private:
    bool bonusPending_ = false;  // a flash to run when the page is shown again
};
