// The one reset of the process-wide state: every class-wide value and override a case can leave
// behind is back to what a fresh process had, so no case sees another's leftovers.
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/core/DateTime.h"
#include "game/ProcessState.h"
#include "game/input/FixedTouchField.h"
#include "game/input/InputManager.h"
#include "game/settings/Device.h"
#include "game/state/GameManager.h"
#include "game/state/HighScoerTable.h"

namespace {

// What the reset must restore, read the same way before and after.
struct Snapshot {
    float speed, distance, horizontal, touchX, volume;
    bool flightStartRecorded, tilt, keyboard;
    int year;
    bool operator==(const Snapshot&) const = default;
};

Snapshot take() {
    return {GameManager::currentSpeed,       GameManager::instance().totoalDistance,
            InputManager::horizontal,        FixedTouchField::TouchDist.x,
            engine::AudioListener::volume(), HighScoerTable::recordedFlightStart.has_value(),
            device::tiltSensorsPresent(),    device::keyboardOrMousePresent(),
            engine::DateTime::now().year};
}

TEST(ProcessState, ResetPutsEveryLeftoverBack) {
    game::resetProcessState();
    const Snapshot fresh = take();

    GameManager::currentSpeed = 180;
    GameManager::instance().totoalDistance = 900;
    InputManager::horizontal = 1;
    FixedTouchField::TouchDist = {40, 0};
    engine::AudioListener::setVolume(fresh.volume > 0.5f ? 0.1f : 0.9f);
    HighScoerTable::recordedFlightStart = 12.0f;
    device::overrideTiltSensors(!fresh.tilt);
    device::overrideKeyboardOrMouse(!fresh.keyboard);
    engine::setFixedNow(engine::DateTime{1999, 5, 5, 12, 0, 0});
    ASSERT_NE(take(), fresh) << "every value above was changed";

    game::resetProcessState();
    const Snapshot after = take();
    EXPECT_EQ(after.speed, fresh.speed);
    EXPECT_EQ(after.distance, fresh.distance);
    EXPECT_EQ(after.horizontal, fresh.horizontal);
    EXPECT_EQ(after.touchX, fresh.touchX);
    EXPECT_EQ(after.volume, fresh.volume);
    EXPECT_EQ(after.flightStartRecorded, fresh.flightStartRecorded);
    EXPECT_EQ(after.tilt, fresh.tilt);
    EXPECT_EQ(after.keyboard, fresh.keyboard);
    EXPECT_EQ(after.year, fresh.year);
}

}  // namespace
