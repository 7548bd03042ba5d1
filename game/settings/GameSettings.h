// The player's settings: control type, steering sensitivity, picture quality, audio levels
// and their on/off states, the selected world, and which scenes the menus go to. Defaults are
// authored in content/Scriptables/GameSettings.json; the stored values in the settings store
// override them. The input manager, the aviator, the settings page, the sound players, world
// selection and the scene flow read and write them through GameSettings::instance().
#pragma once

#include <memory>
#include <string>

#include "game/common/GameTypes.h"
#include "game/settings/SingletonSettingsAsset.h"

class GameSettings : public SingletonSettingsAsset<GameSettings> {
  public:
    static constexpr const char* kTypeName = "GameSettings";

    // ---- authored defaults (used while the store holds no value) ---------------------------
    float defaultSencitivity = 1.0f;
    ControlType defaultControlType = ControlType::Mouse;
    Quality defaultQuality = Quality::Medium;
    GameSoundState defaultGameSoundState = GameSoundState::On;
    bool defaultMusicState = true;
    int defaultMusic = 100;
    bool defaultVolumeState = true;
    int defaultVolume = 100;
    bool defaultSoundState = true;
    int defaultSound = 100;
    GameWorlds defaultGameWorld = GameWorlds::Mountains;  // declared; the stored world wins
    MainScenes menuScene = MainScenes::Menu;      // every return to the main menu loads this
    MainScenes gameScene = MainScenes::NewWorld;  // declared; flights load the world's scene

    // ---- in-memory copies: −1 until first read in this process -----------------------------
    static inline float sensitivityCached = -1.0f;
    int changedControlType = -1;
    int quality = -1;
    int _currentWorldType = -1;

    // ---- stored settings --------------------------------------------------------------------
    // Read once per process (then from the copy); a write updates the copy and the store.
    float sensitivity();
    void setSensitivity(float value);
    ControlType controlType();
    void setControlType(ControlType value);
    Quality currentQuality();
    void setCurrentQuality(Quality value);
    GameWorlds currentGameWorldType();
    void setCurrentGameWorldType(GameWorlds value);

    // Read from the store on every access.
    GameSoundState gameSoundState();
    void setGameSoundState(GameSoundState value);
    bool musicState();  // any stored value other than 0 is on
    void setMusicState(bool on);
    int music();
    void setMusic(int level);
    bool volumeState();
    void setVolumeState(bool on);
    int volume();
    void setVolume(int level);
    bool soundState();
    void setSoundState(bool on);
    int sound();
    void setSound(int level);

    // Makes `value` the current quality (stored) and switches the renderer to the matching
    // level: Low 0, Medium 1, High 2; any other value leaves the renderer's level as it is.
    void setQuality(Quality value);
    // Sets the renderer's quality level (0, 1, 2) for a quality, without storing it.
    static void applyRenderQuality(Quality value);
    // The renderer's level for a quality: Low 0, Medium 1, High 2; -1 for any other value.
    static int renderLevelOf(Quality value);

    // Reads the asset file. Bad fields are reported by name and keep their built-in default.
    static std::shared_ptr<GameSettings> load(engine::ResourceStore& store,
                                              const std::string& path);

    // Tests: forget the loaded asset and the class-wide copy of the sensitivity.
    static void resetForTests();

  private:
    friend class SingletonSettingsAsset<GameSettings>;
    GameSettings() = default;
};
