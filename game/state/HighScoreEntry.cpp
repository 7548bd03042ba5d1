/*
 * Turns one flight result into a JSON object and back. Reading fills a separate entry and hands it
 * over only when every member present was accepted, so the caller's entry is either replaced whole
 * or left untouched.
 */
#include "game/state/HighScoreEntry.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/NumberCast.h"
nlohmann::ordered_json HighScoreEntry::toJson() const {
    nlohmann::ordered_json j;
    j["Score"] = Score;
    j["Time"] = Time;
    j["Speed"] = Speed;
    if (std::isfinite(Distence)) {
        j["Distence"] = Distence;
    } else {
        engine::log::warning("flight results: a distance that is not a number is stored as 0");
        j["Distence"] = 0.0f;
    }
    return j;
}

HighScoreEntry::Read HighScoreEntry::fromJson(const nlohmann::json& j, HighScoreEntry& out,
                                              std::string* badKey) {
    if (!j.is_object()) return Read::WrongType;
    HighScoreEntry e;
    Read result = Read::Ok;
    // WrongType replaces OutOfRange whatever the order of the checks, while OutOfRange is set only
    // over Ok. badKey thus names the first number that does not fit: with "Score" 1e30 and
    // "Distence" 1e308 it is "Score".
    auto number = [&](const char* name, auto& field) {
        const auto it = j.find(name);
        if (it == j.end()) return;
        if (!it->is_number()) {
            result = Read::WrongType;
            return;
        }
        const auto v = engine::jsonNumber<std::remove_reference_t<decltype(field)>>(*it);
        if (!v) {
            if (result == Read::Ok) {
                result = Read::OutOfRange;
                if (badKey) *badKey = name;
            }
            return;
        }
        field = *v;
    };
    number("Score", e.Score);
    number("Speed", e.Speed);
    number("Distence", e.Distence);
    if (const auto it = j.find("Time"); it != j.end()) {
        if (!it->is_string())
            result = Read::WrongType;
        else
            e.Time = it->get<std::string>();
    }
    if (result == Read::Ok) out = std::move(e);
    return result;
}
