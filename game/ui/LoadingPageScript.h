// The loading page: a progress bar and a percentage that follow the scene load started last
// (SceneLoaderScript::async). Showing it resets the bar and silences the music until the next
// scene's sound player brings it back.
#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "game/common/GameTypes.h"
#include "game/ui/AbstractUIScript.h"

class LoadingPageScript : public AbstractUIScript {
  public:
    engine::Handle<engine::ui::Slider> slider;  // the bar, range 0..1
    engine::Handle<engine::ui::Text> percent;   // "57%"
    engine::Handle<engine::ui::Text> hint;      // how to steer with the chosen control type

    // What the hint says for a control type: only what that type really does.
    static std::string hintFor(ControlType type);

    void show() override;
    void hide() override { AbstractUIScript::hide(); }
    // A load under way is not cancelled: the back key does nothing here.
    void onBackKey() override {}
    Navigation keyNavigation() const override { return Navigation::Off; }

    // One step of the bar towards progress + 0.1 (closing 90 % of the gap), clamped by the
    // slider; and the label of a bar value: the nearest whole percent, halves to even.
    static float nextValue(float value, float progress);
    static int percentOf(float value);

    static void registerType();

  protected:
    void update() override;
};
