// Shared by the page tests: fresh process-wide state for every case (settings store, settings
// assets, game manager, sound players, registrations) and an engine with small helpers to
// build a panel of pages in code.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Registration.h"
#include "game/ProcessState.h"
#include "game/flight/FlightTypes.h"
#include "game/input/SteeringTypes.h"
#include "game/scenes/SceneLoaderScript.h"
#include "game/settings/GameSettings.h"
#include "game/settings/Store.h"
#include "game/state/GameManager.h"
#include "game/state/GameStateTypes.h"
#include "game/state/HighScoerTable.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/PageTypes.h"
#include "game/ui/SoundEffects.h"

namespace pagestest {

constexpr std::int64_t kFrame = 20'000;  // 0.02 s

inline void resetProcessState() {
    game::resetProcessState();
    registerGameStateTypes();
    registerFlightTypes();
    registerSteeringTypes();
    engine::ui::registerTypes();
    registerPageTypes();
}

class Fresh : public ::testing::Test {
  protected:
    void SetUp() override {
        resetProcessState();
        engine::screen::set(1920, 1080);
        engine::log::startCapture();
        e = std::make_unique<engine::Engine>();
    }
    void TearDown() override {
        e.reset();
        engine::log::stopCapture();
        resetProcessState();
    }
    void frame(std::int64_t micros = kFrame) { e->runFrame(micros); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // A child object under `parent` (a root when null), active or not.
    engine::Object* child(const std::string& name, engine::Object* parent = nullptr,
                          bool active = true) {
        engine::Object* o = e->createObject(name);
        if (parent) o->transform().setParent(&parent->transform(), false);
        if (!active) o->setActive(false);
        return o;
    }
    template <class T>
    T* page(const std::string& name, engine::Object* parent, bool active) {
        engine::Object* o = child(name, parent, false);
        T* p = o->addComponent<T>();
        if (active) o->setActive(true);
        return p;
    }
    engine::ui::Text* label(const std::string& name, engine::Object* parent = nullptr) {
        engine::Object* o = child(name, parent);
        o->addComponent<engine::ui::RectTransform>();
        return o->addComponent<engine::ui::Text>();
    }
    std::unique_ptr<engine::Engine> e;
};

}  // namespace pagestest
