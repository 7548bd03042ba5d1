/*
 * Converts a calendar reading to and from its 19-character text and a count of seconds since 1970.
 * Both directions of the count go through a day number whose years begin in March, so toSeconds
 * and fromSeconds undo each other for valid readings. The optional behind fixedNow is the only
 * shared state; while set, it replaces the system clock.
 */
#include "engine/core/DateTime.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace engine {
namespace {

std::optional<DateTime>& fixedNow() {
    static std::optional<DateTime> f;
    return f;
}

// Days from civil, after Howard Hinnant's algorithm.
std::int64_t daysFromCivil(int y, int m, int d) {
    // January and February count as the last months of the previous year, which puts the leap day
    // at the year's end. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080,
    // so 584388 + 135080 - 719468 gives day 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

int daysInMonth(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

bool readInt(std::string_view s, std::size_t pos, std::size_t len, int& out) {
    if (pos + len > s.size()) return false;
    // Digits are checked first because from_chars would also accept a leading minus sign.
    for (std::size_t i = pos; i < pos + len; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    auto r = std::from_chars(s.data() + pos, s.data() + pos + len, out);
    return r.ec == std::errc();
}

}  // namespace

void setFixedNow(std::optional<DateTime> fixed) {
    fixedNow() = fixed;
}

DateTime DateTime::now() {
    if (fixedNow()) return *fixedNow();
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string DateTime::toString() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute,
                  second);
    return buf;
}

std::optional<DateTime> DateTime::parse(std::string_view s) {
    if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' ||
        s[16] != ':')
        return std::nullopt;
    DateTime d;
    if (!readInt(s, 0, 4, d.year) || !readInt(s, 5, 2, d.month) || !readInt(s, 8, 2, d.day) ||
        !readInt(s, 11, 2, d.hour) || !readInt(s, 14, 2, d.minute) || !readInt(s, 17, 2, d.second))
        return std::nullopt;
    // The month range must be tested before daysInMonth, which indexes its table with month - 1.
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > daysInMonth(d.year, d.month) ||
        d.hour > 23 || d.minute > 59 || d.second > 59)
        return std::nullopt;
    return d;
}

std::int64_t DateTime::toSeconds() const {
    return daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

DateTime DateTime::fromSeconds(std::int64_t secs) {
    // Rounds down for negative values too: -1 gives day -1 and rem 86399, which is 1969-12-31
    // 23:59:59.
    std::int64_t days = secs >= 0 ? secs / 86400 : (secs - 86399) / 86400;
    std::int64_t rem = secs - days * 86400;
    // Civil from days (Hinnant).
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    DateTime d;
    d.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    d.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    d.year = static_cast<int>(yoe + era * 400 + (d.month <= 2));
    d.hour = static_cast<int>(rem / 3600);
    d.minute = static_cast<int>(rem % 3600 / 60);
    d.second = static_cast<int>(rem % 60);
    return d;
}

}  // namespace engine
