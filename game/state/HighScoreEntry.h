// One flight's result as the world's result list stores it: score, flight time, speed and
// distance. The lists are kept in the settings store as JSON text whose member names and order
// are fixed ("Score", "Time", "Speed", "Distence"); changing them loses the players' results.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

struct HighScoreEntry {
    int Score = 0;               // the flight's score, truncated toward zero
    std::string Time = "00:00";  // "mm:ss" of the flight clock
    int Speed = 0;               // km/h as displayed, truncated toward zero
    float Distence = 0;          // whole metres flown, stored as a number

    // {"Score":..,"Time":..,"Speed":..,"Distence":..} in that order. A distance that is not
    // finite (which JSON cannot hold) is written as 0, so every list written reads back.
    nlohmann::ordered_json toJson() const;

    enum class Read { Ok, OutOfRange, WrongType };
    // Ok: `out` holds the entry (missing members keep their defaults). OutOfRange: a number
    // does not fit its member ("Score" 1e30, "Distence" 1e308); `badKey` names the member.
    // WrongType: `j` is not an entry object or a member has the wrong kind of value.
    static Read fromJson(const nlohmann::json& j, HighScoreEntry& out,
                         std::string* badKey = nullptr);

    bool operator==(const HighScoreEntry&) const = default;
};
