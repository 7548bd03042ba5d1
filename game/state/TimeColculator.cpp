/*
 * Keeps a four-hour countdown in the settings store, measured from the first run. start stamps
 * that run once, has Colculator work out the seconds left from the stamp, and then lets TimeUpData
 * lower them once a second. Since each start computes afresh, the time between two sessions counts
 * as well.
 */
#include "game/state/TimeColculator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "game/settings/SettingsKeys.h"
#include "game/settings/Store.h"
#include "game/state/GameManager.h"

namespace {
constexpr int kUnlockSeconds = 4 * 60 * 60;
}

void TimeColculator::start() {
    InsertTime();
    if (!Colculator()) return;  // no readable first run: no countdown this time
    TimeUpData();
}

void TimeColculator::InsertTime() {
    // The flag is set only after the stamp has been flushed, so a stop in between leads to a new
    // stamp, not to a flag without one.
    if (store::getInt(keys::constatnInt, 0) != 0) return;
    store::setString(keys::insertTimeData, engine::DateTime::now().toString());
    store::flush();
    insertTime = 1;
    store::setInt(keys::constatnInt, 1);
    store::flush();
}

bool TimeColculator::Colculator() {
    const std::string text = store::getString(keys::insertTimeData, "");
    const auto first = engine::DateTime::parse(text);
    if (!first) {
        engine::log::warning("countdown: the stored first run '" + text + "' (" +
                             keys::insertTimeData +
                             ") cannot be read; the countdown stays as "
                             "it is");
        return false;
    }
    timeSpan = std::chrono::duration<double>(
        static_cast<double>(engine::DateTime::now().toSeconds() - first->toSeconds()));
    const auto elapsed =
        static_cast<long long>(std::nearbyint(timeSpan.count()));  // halves to even
    // An hour after the first run this is 14400 - 3600 = 10800; past the end it is negative.
    long long left = kUnlockSeconds - elapsed;
    // 0 is what an unset countdown reads as (it would start again at 19200): exactly at the
    // end, store the first second past it instead.
    if (left == 0) left = -1;
    // A clock moved by many decades could exceed int, so the value is limited before the cast.
    left = std::clamp<long long>(left, std::numeric_limits<int>::min(),
                                 std::numeric_limits<int>::max());
    store::setInt(keys::time, static_cast<int>(left));
    store::flush();
    return true;
}

void TimeColculator::TimeUpData() {
    const int t = GameManager::instance().GetTime();
    // A negative time ends the chain, as no further call is scheduled.
    if (t < 0) return;
    // At 1 nothing is stored, because 0 would read as unset.
    if (t != 1) {
        store::setInt(keys::time, t - 1);
        store::flush();
    }
    invoke("TimeUpData", 1.0f);
}
