/*
 * Reads and writes the player's settings over defaults loaded from a JSON asset. Sensitivity,
 * control type, quality and world are also kept in memory, where -1 means not read yet, so a
 * change made directly in the store goes unseen after the first read; the audio settings have no
 * such copy. Numeric setters write the value as given, and range limits are applied on reading.
 * Storing a quality and applying it to the renderer are separate steps, which setQuality joins.
 */
#include "game/settings/GameSettings.h"

#include <utility>

#include "engine/core/Log.h"
#include "game/settings/AssetFields.h"
#include "game/settings/ComfortSettings.h"
#include "game/settings/Device.h"
#include "game/settings/SettingsKeys.h"
#include "game/settings/Store.h"
#include "game/settings/StoredValue.h"
#include "game/settings/TiltSettings.h"

namespace {
using stored::enumValue;
// Levels are whole numbers 0 to 100; the sensitivity is what the settings page's slider offers.
constexpr int kMinLevel = 0, kMaxLevel = 100;
constexpr float kMinSensitivity = 0.5f, kMaxSensitivity = 2.0f;
}  // namespace

float GameSettings::sensitivity() {
    // The copy holds what the store holds (so a stored -1 is read again every time); what the
    // game gets is always a sensitivity the slider could have set.
    if (sensitivityCached == -1.0f)
        sensitivityCached = store::getFloat(keys::sensitivity, defaultSencitivity);
    // The limit is applied on every call and not to the copy: after setSensitivity(5) the copy and
    // the store both hold 5, while callers get a value from 0.5 to 2.
    return stored::floatIn(keys::sensitivity, sensitivityCached, defaultSencitivity,
                           kMinSensitivity, kMaxSensitivity);
}
void GameSettings::setSensitivity(float value) {
    store::setFloat(keys::sensitivity, value);
    sensitivityCached = value;
}

ControlType GameSettings::controlType() {
    // A value set through setControlType is returned here without the sensor check below, so tilt
    // chosen while the game runs stays in force even where no sensors are found.
    if (changedControlType != -1) return static_cast<ControlType>(changedControlType);
    ControlType stored = enumValue(keys::controlType, defaultControlType);
    // Tilt stored on a device with no tilt sensors (a phone's settings on a desktop) would
    // lock the aviator in a dive: the device's own default steers instead. The store keeps
    // the player's choice.
    if (stored == ControlType::Gyroscope && !device::tiltSensorsPresent()) {
        // The asset's default may be tilt as well, which would bring back the same problem, so
        // Mouse is the last resort.
        stored =
            defaultControlType != ControlType::Gyroscope ? defaultControlType : ControlType::Mouse;
        engine::log::info("settings: no tilt sensors here; steering with " + nameOf(stored));
    }
    // Keeping the substitute in memory also means the sensor check and its log line are not
    // repeated on the next call.
    changedControlType = static_cast<int>(stored);
    return stored;
}
void GameSettings::setControlType(ControlType value) {
    changedControlType = static_cast<int>(value);
    store::setInt(keys::controlType, changedControlType);
}

Quality GameSettings::currentQuality() {
    if (quality != -1) return static_cast<Quality>(quality);
    quality = static_cast<int>(enumValue(keys::quality, defaultQuality));
    return static_cast<Quality>(quality);
}
// Stores the choice without touching the renderer; setQuality does both.
void GameSettings::setCurrentQuality(Quality value) {
    quality = static_cast<int>(value);
    store::setInt(keys::quality, quality);
}

GameWorlds GameSettings::currentGameWorldType() {
    if (_currentWorldType != -1) return static_cast<GameWorlds>(_currentWorldType);
    _currentWorldType = static_cast<int>(enumValue(keys::currentWorldType, GameWorlds::Mountains));
    return static_cast<GameWorlds>(_currentWorldType);
}
void GameSettings::setCurrentGameWorldType(GameWorlds value) {
    _currentWorldType = static_cast<int>(value);
    store::setInt(keys::currentWorldType, _currentWorldType);
}

GameSoundState GameSettings::gameSoundState() {
    return enumValue(keys::gameSoundState, defaultGameSoundState);
}
void GameSettings::setGameSoundState(GameSoundState value) {
    store::setInt(keys::gameSoundState, static_cast<int>(value));
}

bool GameSettings::musicState() {
    return stored::onOff(keys::musicState, defaultMusicState);
}
void GameSettings::setMusicState(bool on) {
    store::setInt(keys::musicState, on ? 1 : 0);
}
// The limits act on reading: setMusic stores the int it is given, and music returns a level from 0
// to 100. Volume and sound work the same way.
int GameSettings::music() {
    return stored::intIn(keys::music, defaultMusic, kMinLevel, kMaxLevel);
}
void GameSettings::setMusic(int level) {
    store::setInt(keys::music, level);
}
bool GameSettings::volumeState() {
    return stored::onOff(keys::volumeState, defaultVolumeState);
}
void GameSettings::setVolumeState(bool on) {
    store::setInt(keys::volumeState, on ? 1 : 0);
}
int GameSettings::volume() {
    return stored::intIn(keys::volume, defaultVolume, kMinLevel, kMaxLevel);
}
void GameSettings::setVolume(int level) {
    store::setInt(keys::volume, level);
}
bool GameSettings::soundState() {
    return stored::onOff(keys::soundState, defaultSoundState);
}
void GameSettings::setSoundState(bool on) {
    store::setInt(keys::soundState, on ? 1 : 0);
}
int GameSettings::sound() {
    return stored::intIn(keys::sound, defaultSound, kMinLevel, kMaxLevel);
}
void GameSettings::setSound(int level) {
    store::setInt(keys::sound, level);
}

void GameSettings::setQuality(Quality value) {
    setCurrentQuality(value);
    applyRenderQuality(value);
}

void GameSettings::applyRenderQuality(Quality value) {
    // Not a quality the renderer has: its level is left alone.
    if (const int level = renderLevelOf(value); level >= 0) device::setRenderQualityLevel(level);
}

// The explicit mapping keeps the renderer's levels independent of the enum's own numeric values.
// The -1 tells applyRenderQuality to do nothing.
int GameSettings::renderLevelOf(Quality value) {
    switch (value) {
        case Quality::Low:
            return 0;
        case Quality::Medium:
            return 1;
        case Quality::High:
            return 2;
        default:
            return -1;
    }
}

// Here store is the resource store that holds the asset files, not the settings store used by the
// getters. A document that cannot be loaded gives nullptr; one whose root is not an object still
// gives an instance, with the built-in defaults.
std::shared_ptr<GameSettings> GameSettings::load(engine::ResourceStore& store,
                                                 const std::string& path) {
    auto doc = store.load<engine::JsonAsset>(path);
    if (!doc) return nullptr;
    registerGameTypes();
    // The constructor is private, so std::make_shared could not call it; the plain new works
    // because load is a member.
    std::shared_ptr<GameSettings> s(new GameSettings());
    const auto& j = doc->json;
    const std::string& file = doc->file;
    if (!j.is_object()) {
        engine::log::error(file + ": a settings asset must be a JSON object; using defaults");
        return s;
    }
    using assetfields::read;
    read(j, "defaultSencitivity", s->defaultSencitivity, file);
    // The control type suits the device: tilt where there are sensors, keys and mouse where
    // there are none. The asset may give one value or one for each kind of device.
    if (auto it = j.find("defaultControlType"); it != j.end() && it->is_object()) {
        // On a device without sensors only "withoutTilt" is read, whatever "withTilt" holds. If
        // the chosen key is absent, read returns silently and the built-in Mouse stays.
        const char* which = device::tiltSensorsPresent() ? "withTilt" : "withoutTilt";
        read(*it, which, s->defaultControlType, file + " (defaultControlType)");
    } else {
        // This branch also covers an asset without the field, since read leaves the default alone
        // when it finds nothing.
        read(j, "defaultControlType", s->defaultControlType, file);
    }
    read(j, "defaultQuality", s->defaultQuality, file);
    read(j, "defaultGameSoundState", s->defaultGameSoundState, file);
    read(j, "defaultMusicState", s->defaultMusicState, file);
    read(j, "defaultMusic", s->defaultMusic, file);
    read(j, "defaultVolumeState", s->defaultVolumeState, file);
    read(j, "defaultVolume", s->defaultVolume, file);
    read(j, "defaultSoundState", s->defaultSoundState, file);
    read(j, "defaultSound", s->defaultSound, file);
    read(j, "defaultGameWorld", s->defaultGameWorld, file);
    read(j, "menuScene", s->menuScene, file);
    read(j, "gameScene", s->gameScene, file);
    return s;
}

// The comfort values are cached outside the instance and the sensitivity copy is static, so
// dropping the instance alone would leave old values behind for the next test.
void GameSettings::resetForTests() {
    forgetInstance();
    comfort::forgetForTests();
    tilt::forgetForTests();
    sensitivityCached = -1.0f;
}
