// Local date and time, to the second, with a text form that parses back exactly. The game
// stores first-run and install dates as this text in the settings store.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct DateTime {
    int year = 1970, month = 1, day = 1;  // calendar date, month and day from 1
    int hour = 0, minute = 0, second = 0;

    // The machine's local date and time now (or the fixed time set for tests).
    static DateTime now();
    // Text form "YYYY-MM-DD HH:MM:SS".
    std::string toString() const;
    // Parses the text form; nullopt for anything else (including impossible dates).
    static std::optional<DateTime> parse(std::string_view text);

    // Seconds since 1970-01-01 00:00:00 of this calendar reading (no time-zone shift), so the
    // difference of two readings is their distance in seconds.
    std::int64_t toSeconds() const;
    static DateTime fromSeconds(std::int64_t seconds);
    DateTime addSeconds(std::int64_t seconds) const { return fromSeconds(toSeconds() + seconds); }

    auto operator<=>(const DateTime&) const = default;
};

// Tests and deterministic runs pin "now"; nullopt returns to the real clock.
void setFixedNow(std::optional<DateTime> fixed);

}  // namespace engine
