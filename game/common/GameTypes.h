// The enumerations that several of the game's subsystems share: worlds and scenes, pose names,
// the flight state, control types, quality levels, input buttons, trigger kinds and suits.
// Scene files and stored values name them by value name; registerGameTypes() tells the scene
// loader those names, and nameOf() gives a value's name as text (poses are found by it).
#pragma once

#include <string>

#include "engine/core/Reflection.h"

enum class GameWorlds { Mountains = 0, Winter = 1, Skylands = 2, Forest = 3, Desert = 4, Cave = 5 };

enum class MainScenes {
    Intro = 0,
    Menu = 1,
    NewWorld = 2,
    PreLoader = 3,
    WingsuitNewTOPTerrain = 4,
    MainMap = 5
};

// The aviator's pose names; a stored pose is found by the value's name as text.
enum class HandleOnAnimation {
    Idle = 0,
    Salto = 1,
    TPose = 2,
    StopNDrop = 3,
    SlowNHold = 4,
    EnergencyStop = 5,
    OpenUp = 6,
    Squeeze = 7,
    ProperKinesthetic = 8,
    BackflyPosition1 = 9,
    BackflyPosition2 = 10,
    BackflyPosition3 = 11,
    RightTurn = 12,
    LeftTurn = 13,
    FromSalto = 14,
    RotateLeft = 15,
    FromRotateLeft = 16,
    RotateRight = 17,
    FromRotateRight = 18,
    OpenParachute = 19
};
inline constexpr int kHandleOnAnimationCount = 20;

enum class HeroState { Stand = 0, Fly = 1, Died = 2 };

enum class ControlType { UI = 0, Gyroscope = 1, Mouse = 2 };

enum class Quality { Low = 0, Medium = 2, High = 4 };

enum class GameSoundState { On = 0, off = 1 };

enum class InputButton { Left = 0, Right = 1, Down = 2, Up = 3, Reset = 4, Boost = 5 };

enum class InputButtonType { vertical = 0, horizontal = 1, button = 2 };

enum class TriggerType { GroundChecker = 0, ExtremeBounsChecker = 1 };

enum class Trigger { Player = 0, Ground = 1, Finish = 2 };

enum class Suit {
    Sports = 0,
    Blaze = 1,
    Commuter = 2,
    Military = 3,
    Graffitix = 4,
    Valento = 5,
    Predator = 6,
    Beast = 7,
    Stormy = 8,
    Moonchase = 9,
    Cyaberio = 10,
    Bump = 11
};

// Registers every enumeration above with the scene loader (idempotent).
void registerGameTypes();

// A value's name as text ("" for a value with no name, e.g. a number read from a stored key
// that is out of range). Needs registerGameTypes() to have run.
template <class E>
std::string nameOf(E value) {
    const std::string* n = engine::EnumNames<E>::nameOf(value);
    return n ? *n : std::string();
}

// Parses a value name exactly (case-sensitive); false when no value has that name.
template <class E>
bool parseName(const std::string& name, E& out) {
    return engine::EnumNames<E>::parse(name, out);
}
