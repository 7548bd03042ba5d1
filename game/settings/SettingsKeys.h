// Every key the game keeps in the device's settings store, in one place. The settings assets
// own the first group; the game manager, the countdown and the result lists own the rest.
// Keys are stored word for word as written here: renaming one loses the player's data.
#pragma once

namespace keys {

// Settings (GameSettings)
inline constexpr const char* sensitivity = "sensitivity";              // float
inline constexpr const char* controlType = "control_type";             // int, a ControlType
inline constexpr const char* quality = "quality";                      // int, a Quality
inline constexpr const char* currentWorldType = "current_world_type";  // int, a GameWorlds
inline constexpr const char* gameSoundState = "game_sound_state";      // int, a GameSoundState
inline constexpr const char* musicState = "music_state";               // int, 1 on / 0 off
inline constexpr const char* music = "music";                          // int, 0..100
inline constexpr const char* volumeState = "volume_state";             // int, 1 on / 0 off
inline constexpr const char* volume = "volume";                        // int, 0..100
inline constexpr const char* soundState = "sound_state";               // int, 1 on / 0 off
inline constexpr const char* sound = "sound";                          // int, 0..100
// Comfort (ComfortSettings), floats; see ComfortSettings.h for their ranges.
inline constexpr const char* fovStrength = "fov_strength";
inline constexpr const char* cameraDistance = "camera_distance";
inline constexpr const char* cameraShake = "camera_shake";
inline constexpr const char* speedStreaks = "speed_streaks";
inline constexpr const char* hudSize = "hud_size";
// The ghost of the world's best flight (int, 1 on / 0 off; on when absent)
inline constexpr const char* ghost = "ghost";
// Tilt steering (TiltSettings); see TiltSettings.h for their ranges.
inline constexpr const char* tiltDeadZone = "tilt_dead_zone";                   // float
inline constexpr const char* tiltCurve = "tilt_curve";                          // float
inline constexpr const char* tiltSmoothing = "tilt_smoothing";                  // float
inline constexpr const char* tiltNeutralX = "tilt_neutral_x";                   // float, g
inline constexpr const char* tiltNeutralY = "tilt_neutral_y";                   // float, g
inline constexpr const char* tiltNeutralFromFirst = "tilt_neutral_from_first";  // int, 1 on
inline constexpr const char* tiltCalibrated = "tilt_calibrated";  // int, 1 once the screen was seen
// Keyboard keys of the flight's actions (KeyBindings), strings: a key's name ("W", "Space").
inline constexpr const char* keyDive = "key_dive";
inline constexpr const char* keyClimb = "key_climb";
inline constexpr const char* keyLeft = "key_left";
inline constexpr const char* keyRight = "key_right";
inline constexpr const char* keyBoost = "key_boost";
inline constexpr const char* keyParachute = "key_parachute";
inline constexpr const char* keyView = "key_view";
inline constexpr const char* keyPause = "key_pause";
inline constexpr const char* keyRetry = "key_retry";

// Player data (PlayerModel)
inline constexpr const char* currentSuitType = "current_suit_type";               // int, a Suit
inline constexpr const char* maxScore = "maxScore";                               // int
inline constexpr const char* money = "money";                                     // int
inline constexpr const char* installDate = "first_installation_datetime_string";  // date text

// Score sum and the world-unlock countdown (GameManager, TimeColculator)
inline constexpr const char* scores = "Scores";                  // int, running sum of scores
inline constexpr const char* time = "Time";                      // int, seconds left; 0 = unset
inline constexpr const char* insertTimeData = "InsertTimeData";  // date text of the first run
inline constexpr const char* constatnInt = "ConstatnInt";        // int flag, 1 once recorded

// Flight result lists, JSON text, one per world (HighScoerTable)
inline constexpr const char* forestScores = "HighScoreTable";
inline constexpr const char* mountainScores = "MountainScores";
inline constexpr const char* skylandsScores = "avatarScores";
inline constexpr const char* winterScores = "winterScores";
inline constexpr const char* desertScores = "desertScores";
inline constexpr const char* caveScores = "caveScores";

// The best flight's track of each world, text (FlightTrack's stored form): this prefix and the
// world's name in lower case, "ghost_track_mountains" ... "ghost_track_cave"
inline constexpr const char* ghostTrackPrefix = "ghost_track_";

}  // namespace keys
