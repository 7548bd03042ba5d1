/*
 * Converts the worlds' result lists to and from JSON text and keeps them in the settings store,
 * one key per world. readStored finds the key, checks that it holds text and passes it to parse;
 * whatever cannot be read is moved aside and reported to the caller as absent. writeStored
 * replaces a world's whole value, so a caller that adds a result must read the list first and
 * write it back complete.
 */
#include "game/state/ScoreHolders.h"

#include "engine/core/Log.h"
#include "game/settings/Store.h"

namespace scores {

std::string toJsonText(const char* listField, const std::vector<HighScoreEntry>& list) {
    nlohmann::ordered_json arr = nlohmann::ordered_json::array();
    for (const auto& e : list) arr.push_back(e.toJson());
    nlohmann::ordered_json holder;
    holder[listField] = std::move(arr);
    return holder.dump();
}

ReadResult parse(const std::string& text, const char* listField, std::vector<HighScoreEntry>& out) {
    out.clear();
    if (text.empty()) return ReadResult::Absent;
    // With false as the last argument, bad text gives a discarded value instead of an exception.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return ReadResult::Unreadable;
    // A missing or null list counts as read and empty, not as absent, so IntializeScore writes no
    // default entry over it.
    if (!j.contains(listField) || j[listField].is_null()) return ReadResult::Read;
    const auto& list = j[listField];
    if (!list.is_array()) return ReadResult::Unreadable;
    // Entries are gathered apart from `out`, so a failure late in the list does not hand over half
    // of it. Two good entries followed by a plain string give Unreadable and an empty `out`;
    // followed by an entry with "Score" 1e30 they give Read and the two good entries.
    std::vector<HighScoreEntry> entries;
    for (const auto& item : list) {
        HighScoreEntry e;
        std::string badKey;
        switch (HighScoreEntry::fromJson(item, e, &badKey)) {
            case HighScoreEntry::Read::Ok:
                entries.push_back(std::move(e));
                break;
            case HighScoreEntry::Read::OutOfRange:
                // One damaged number costs that entry, not the world's whole list.
                engine::log::warning(std::string("flight results: an entry of \"") + listField +
                                     "\" with \"" + badKey +
                                     "\" out of range is dropped: " + item.dump());
                break;
            case HighScoreEntry::Read::WrongType:
                return ReadResult::Unreadable;
        }
    }
    out = std::move(entries);
    return ReadResult::Read;
}

const char* keyOf(GameWorlds world) {
    switch (world) {
        case GameWorlds::Forest:
            return ForestScore::kKey;
        case GameWorlds::Mountains:
            return MountainsScore::kKey;
        case GameWorlds::Skylands:
            return AvatarScore::kKey;
        case GameWorlds::Winter:
            return WinterScore::kKey;
        case GameWorlds::Desert:
            return DesertScore::kKey;
        case GameWorlds::Cave:
            return CaveScore::kKey;
    }
    return nullptr;
}

const char* listFieldOf(GameWorlds world) {
    switch (world) {
        case GameWorlds::Forest:
            return ForestScore::kListField;
        case GameWorlds::Mountains:
            return MountainsScore::kListField;
        case GameWorlds::Skylands:
            return AvatarScore::kListField;
        case GameWorlds::Winter:
            return WinterScore::kListField;
        case GameWorlds::Desert:
            return DesertScore::kListField;
        case GameWorlds::Cave:
            return CaveScore::kListField;
    }
    return nullptr;
}

namespace {
// Moves the value under `key` to the first free "<key>_unreadable", "<key>_unreadable2", ...
// (in its own type), with one warning, so the world's list can start afresh and the old value
// is still there for whoever wants it back.
void keepAside(const char* key, const char* why) {
    std::string aside = std::string(key) + "_unreadable";
    // Stops at the first free name, so a value kept earlier is not overwritten.
    for (int n = 2; store::hasKey(aside); ++n)
        aside = std::string(key) + "_unreadable" + std::to_string(n);
    // The copy has to come before the delete, or there would be nothing left to keep. One flush
    // covers both steps.
    store::copyValue(key, aside);
    store::deleteKey(key);
    store::flush();
    engine::log::warning(std::string("flight results under \"") + key + "\" " + why +
                         "; kept as \"" + aside + "\" and the list starts afresh");
}
}  // namespace

ReadResult readStored(GameWorlds world, std::vector<HighScoreEntry>& out) {
    out.clear();
    const char* key = keyOf(world);
    // A world outside the six is answered like a world that has no stored list.
    if (!key || !store::hasKey(key)) return ReadResult::Absent;
    if (!store::holdsString(key)) {
        // Once moved aside, the key is gone, so the next read finds the list absent and the
        // warning is not repeated.
        keepAside(key, "are not text");
        return ReadResult::Absent;
    }
    const ReadResult r = parse(store::getString(key, ""), listFieldOf(world), out);
    // Absent can come back here too, for a key that holds empty text; that key stays until
    // writeStored replaces its value.
    if (r != ReadResult::Unreadable) return r;
    keepAside(key, "could not be read");
    return ReadResult::Absent;
}

void writeStored(GameWorlds world, const std::vector<HighScoreEntry>& list) {
    const char* key = keyOf(world);
    if (!key) return;
    // keyOf and listFieldOf cover the same six worlds, so a world with a key also has a list
    // field.
    store::setString(key, toJsonText(listFieldOf(world), list));
    store::flush();
}

std::optional<HighScoreEntry> best(const std::vector<HighScoreEntry>& list) {
    std::optional<HighScoreEntry> b;
    // The strict comparison keeps the earlier of two equal distances: for 300, 500, 500 the second
    // entry is returned.
    for (const auto& e : list)
        if (!b || e.Distence > b->Distence) b = e;
    return b;
}

}  // namespace scores
