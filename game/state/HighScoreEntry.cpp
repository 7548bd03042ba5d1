#include "game/state/HighScoreEntry.h"

nlohmann::ordered_json HighScoreEntry::toJson() const {
    nlohmann::ordered_json j;
    j["Score"] = Score;
    j["Time"] = Time;
    j["Speed"] = Speed;
    j["Distence"] = Distence;
    return j;
}

bool HighScoreEntry::fromJson(const nlohmann::json& j, HighScoreEntry& out) {
    if (!j.is_object()) return false;
    HighScoreEntry e;
    auto number = [&](const char* name, auto& field) {
        if (!j.contains(name)) return true;
        const auto& v = j[name];
        if (!v.is_number()) return false;
        field = v.get<std::remove_reference_t<decltype(field)>>();
        return true;
    };
    if (!number("Score", e.Score) || !number("Speed", e.Speed) || !number("Distence", e.Distence))
        return false;
    if (j.contains("Time")) {
        if (!j["Time"].is_string()) return false;
        e.Time = j["Time"].get<std::string>();
    }
    out = std::move(e);
    return true;
}
