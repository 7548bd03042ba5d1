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
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return ReadResult::Unreadable;
    if (!j.contains(listField) || j[listField].is_null()) return ReadResult::Read;
    const auto& list = j[listField];
    if (!list.is_array()) return ReadResult::Unreadable;
    std::vector<HighScoreEntry> entries;
    for (const auto& item : list) {
        HighScoreEntry e;
        if (!HighScoreEntry::fromJson(item, e)) return ReadResult::Unreadable;
        entries.push_back(std::move(e));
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

ReadResult readStored(GameWorlds world, std::vector<HighScoreEntry>& out) {
    out.clear();
    const char* key = keyOf(world);
    if (!key) return ReadResult::Absent;
    const std::string text = store::hasKey(key) ? store::getString(key, "") : std::string();
    const ReadResult r = parse(text, listFieldOf(world), out);
    if (r != ReadResult::Unreadable) return r;
    std::string aside = std::string(key) + "_unreadable";
    for (int n = 2; store::hasKey(aside); ++n)
        aside = std::string(key) + "_unreadable" + std::to_string(n);
    store::setString(aside, text);
    store::deleteKey(key);
    store::flush();
    engine::log::warning(std::string("flight results under \"") + key +
                         "\" could not be read; kept as \"" + aside +
                         "\" and the list starts afresh");
    return ReadResult::Absent;
}

void writeStored(GameWorlds world, const std::vector<HighScoreEntry>& list) {
    const char* key = keyOf(world);
    if (!key) return;
    store::setString(key, toJsonText(listFieldOf(world), list));
    store::flush();
}

std::optional<HighScoreEntry> best(const std::vector<HighScoreEntry>& list) {
    std::optional<HighScoreEntry> b;
    for (const auto& e : list)
        if (!b || e.Distence > b->Distence) b = e;
    return b;
}

}  // namespace scores
