/*
 * Fills the name table of each shared enumeration with pairs of text and number. The nameOf() and
 * parseName() templates in the header read these tables, so this has to run before either is used;
 * until then a value's name comes back as an empty string.
 */
#include "game/common/GameTypes.h"

void registerGameTypes() {
    using engine::EnumNames;
    // The numbers are written out rather than taken from the enumerators, so the compiler does not
    // compare them with the header. A value added or renumbered there has to be changed here too.
    EnumNames<GameWorlds>::set({{"Mountains", 0},
                                {"Winter", 1},
                                {"Skylands", 2},
                                {"Forest", 3},
                                {"Desert", 4},
                                {"Cave", 5}});
    EnumNames<MainScenes>::set({{"Intro", 0},
                                {"Menu", 1},
                                {"NewWorld", 2},
                                {"PreLoader", 3},
                                {"WingsuitNewTOPTerrain", 4},
                                {"MainMap", 5}});
    // Poses are looked up by this text, so a changed spelling, even of EnergencyStop, would no
    // longer match poses stored under the old one. The values run from 0 to 19 without a gap, in
    // step with kHandleOnAnimationCount.
    EnumNames<HandleOnAnimation>::set({{"Idle", 0},
                                       {"Salto", 1},
                                       {"TPose", 2},
                                       {"StopNDrop", 3},
                                       {"SlowNHold", 4},
                                       {"EnergencyStop", 5},
                                       {"OpenUp", 6},
                                       {"Squeeze", 7},
                                       {"ProperKinesthetic", 8},
                                       {"BackflyPosition1", 9},
                                       {"BackflyPosition2", 10},
                                       {"BackflyPosition3", 11},
                                       {"RightTurn", 12},
                                       {"LeftTurn", 13},
                                       {"FromSalto", 14},
                                       {"RotateLeft", 15},
                                       {"FromRotateLeft", 16},
                                       {"RotateRight", 17},
                                       {"FromRotateRight", 18},
                                       {"OpenParachute", 19}});
    EnumNames<HeroState>::set({{"Stand", 0}, {"Fly", 1}, {"Died", 2}});
    EnumNames<ControlType>::set({{"UI", 0}, {"Gyroscope", 1}, {"Mouse", 2}});
    // The values have gaps: 1 and 3 carry no name, so nameOf() gives an empty string for a stored
    // number such as 3.
    EnumNames<Quality>::set({{"Low", 0}, {"Medium", 2}, {"High", 4}});
    // Parsing is case-sensitive, so "off" is matched only in lower case, while "On" needs its
    // capital.
    EnumNames<GameSoundState>::set({{"On", 0}, {"off", 1}});
    EnumNames<InputButton>::set(
        {{"Left", 0}, {"Right", 1}, {"Down", 2}, {"Up", 3}, {"Reset", 4}, {"Boost", 5}});
    EnumNames<InputButtonType>::set({{"vertical", 0}, {"horizontal", 1}, {"button", 2}});
    EnumNames<TriggerType>::set({{"GroundChecker", 0}, {"ExtremeBounsChecker", 1}});
    EnumNames<Trigger>::set({{"Player", 0}, {"Ground", 1}, {"Finish", 2}});
    // Suits are numbered 0 to 11 without a gap; a stored number of 12 or more has no name.
    EnumNames<Suit>::set({{"Sports", 0},
                          {"Blaze", 1},
                          {"Commuter", 2},
                          {"Military", 3},
                          {"Graffitix", 4},
                          {"Valento", 5},
                          {"Predator", 6},
                          {"Beast", 7},
                          {"Stormy", 8},
                          {"Moonchase", 9},
                          {"Cyaberio", 10},
                          {"Bump", 11}});
}
