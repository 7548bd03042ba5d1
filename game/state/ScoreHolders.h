// The per-world holders of flight results: each is stored whole under its world's key as an
// object with one member, named after its list field, holding the entries in insertion order.
// Reading a stored value tells an absent list from one that cannot be read, so the result list
// can keep an unreadable value aside instead of losing it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/common/GameTypes.h"
#include "game/state/HighScoreEntry.h"

// The holder types, one per world, with their list field and store key.
#define WINGSUIT_SCORE_HOLDER(Type, field, worldValue, storeKey)          \
    struct Type {                                                         \
        static constexpr const char* kListField = #field;                 \
        static constexpr const char* kKey = storeKey;                     \
        static constexpr GameWorlds kWorld = GameWorlds::worldValue;      \
        std::vector<HighScoreEntry> field;                                \
        std::vector<HighScoreEntry>& list() { return field; }             \
        const std::vector<HighScoreEntry>& list() const { return field; } \
    };

WINGSUIT_SCORE_HOLDER(ForestScore, forestScoreEntriesList, Forest, "HighScoreTable")
WINGSUIT_SCORE_HOLDER(MountainsScore, mountainsScoreEntriesList, Mountains, "MountainScores")
WINGSUIT_SCORE_HOLDER(AvatarScore, avatarScoreEntriesList, Skylands, "avatarScores")
WINGSUIT_SCORE_HOLDER(WinterScore, winterScoreEntriesList, Winter, "winterScores")
WINGSUIT_SCORE_HOLDER(DesertScore, desertScoreEntriesList, Desert, "desertScores")
WINGSUIT_SCORE_HOLDER(CaveScore, caveScoreEntriesList, Cave, "caveScores")
#undef WINGSUIT_SCORE_HOLDER

namespace scores {

// The stored form of any world's list: {"<listField>": [entries...]}.
std::string toJsonText(const char* listField, const std::vector<HighScoreEntry>& list);

enum class ReadResult { Absent, Read, Unreadable };
// Parses a stored value. Absent: empty text. Unreadable: not JSON, or not an object whose list
// member (when present) is a list of entries. A readable object without the member is an empty
// list.
ReadResult parse(const std::string& text, const char* listField, std::vector<HighScoreEntry>& out);

// The store key and list field of a world; nullptr for a value outside the six worlds.
const char* keyOf(GameWorlds world);
const char* listFieldOf(GameWorlds world);

// The six worlds in the order the lists are checked: Forest, Mountains, Skylands, Winter,
// Desert, Cave.
inline constexpr GameWorlds kWorldOrder[] = {GameWorlds::Forest,   GameWorlds::Mountains,
                                             GameWorlds::Skylands, GameWorlds::Winter,
                                             GameWorlds::Desert,   GameWorlds::Cave};

// Reads a world's stored list. An unreadable value is copied to "<key>_unreadable" (the first
// free of "<key>_unreadable", "<key>_unreadable2", ...), reported once as a warning and then
// treated as absent, so the world's list starts afresh without the old text being lost.
ReadResult readStored(GameWorlds world, std::vector<HighScoreEntry>& out);
// Stores a world's list and flushes the store.
void writeStored(GameWorlds world, const std::vector<HighScoreEntry>& list);

// The entry with the greatest distance, the first stored among equals; nullopt for an empty
// list.
std::optional<HighScoreEntry> best(const std::vector<HighScoreEntry>& list);

}  // namespace scores
