/*
 * Clears the values that game and engine classes hold outside any scene, in one straight pass. It
 * starts with the stored settings, goes on through the game's own records, input, sounds and
 * pending scene load, and ends with the overrides and the engine's clock, listener and input.
 */
#include "game/ProcessState.h"

#include <optional>

#include "engine/audio/AudioListener.h"
#include "engine/core/DateTime.h"
#include "engine/input/Input.h"
#include "game/input/FixedTouchField.h"
#include "game/input/InputManager.h"
#include "game/input/KeyBindings.h"
#include "game/scenes/SceneLoaderScript.h"
#include "game/scenes/WorldManager.h"
#include "game/services/Ads.h"
#include "game/services/ServiceLayers.h"
#include "game/settings/Device.h"
#include "game/settings/GameSettings.h"
#include "game/settings/PlayerModel.h"
#include "game/settings/Store.h"
#include "game/state/GameManager.h"
#include "game/state/HighScoerTable.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/PageEngineScript.h"
#include "game/ui/SoundEffects.h"
#include "game/ui/VelkorSoundEffects.h"

namespace game {

void resetProcessState() {
    // The store's cache first: the settings assets read their values through it.
    store::clearForTests();
    GameSettings::resetForTests();
    PlayerModel::resetForTests();
    GameManager::reset();
    HighScoerTable::recordedFlightStart.reset();
    InputManager::reset();
    KeyBindings::forgetForTests();
    PageEngineScript::keyCapture = false;
    FixedTouchField::TouchDist = {0, 0};
    SoundEffects::reset();
    Velkor::SoundEffects::reset();
    GameMenuController::instance.reset();
    SceneLoaderScript::async.reset();
    WorldManager::resetForTests();
    Ads::resetForTests();
    // From here on, null or empty arguments take a replacement away instead of installing another.
    services::useAdLayer(nullptr);
    services::useAnalyticsSink({});
    // An empty optional, not false: setUp passes true here for --tilt-sensor, and false would
    // still be an override, one that answers no.
    device::overrideTiltSensors(std::nullopt);
    device::overrideKeyboardOrMouse(std::nullopt);
    device::onRenderQualityLevel({});
    engine::setFixedNow(std::nullopt);
    engine::AudioListener::reset();
    engine::Input::reset();
}

}  // namespace game
