// Turning directions, Euler round trips, blends, dates and random ranges.
#include <gtest/gtest.h>

#include "engine/core/DateTime.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"

namespace {

using engine::Vec3;

// Checks rotations, blends, dates and random numbers by value, with no engine running. Directions
// are tested by turning a known axis and comparing vectors here, where each component may be off
// by eps. Rotations are compared by the angle between them, since different Euler angles can
// describe the same turn. Dates must survive a trip through text and through seconds, and random
// ranges are sampled many times from a fixed seed.
void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Space, PositiveTurnsGoTheGamesWay) {
    expectNear(engine::euler(0, 90, 0) * engine::axis::forward, {1, 0, 0});   // right
    expectNear(engine::euler(90, 0, 0) * engine::axis::forward, {0, -1, 0});  // nose down
    expectNear(engine::euler(0, 0, 90) * engine::axis::right, {0, 1, 0});     // bank left
    // z first, then x, then y.
    const engine::Quat q = engine::euler(30, 40, 50);
    // The rightmost factor acts first, so the product reads backwards: 50 about forward, then 30
    // about right, then 40 about up.
    const engine::Quat manual = engine::angleAxis(40, engine::axis::up) *
                                engine::angleAxis(30, engine::axis::right) *
                                engine::angleAxis(50, engine::axis::forward);
    EXPECT_NEAR(engine::angleBetween(q, manual), 0.0f, 1e-3f);
}

class EulerRoundTrip : public ::testing::TestWithParam<Vec3> {};

// The angles need not come back as they went in: (120, 0, 0) is the same rotation as (60, 180,
// 180). So the numbers are only held to the range from 0 up to but not including 360, and the
// rotations are compared.
TEST_P(EulerRoundTrip, ReadsBackTheSameRotationInRange) {
    const Vec3 e = GetParam();
    const Vec3 back = engine::toEuler(engine::euler(e));
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(back[i], 0.0f);
        EXPECT_LT(back[i], 360.0f);
    }
    EXPECT_NEAR(engine::angleBetween(engine::euler(back), engine::euler(e)), 0.0f, 0.05f);
}

// At a pitch of 90 or -90 the turns about y and z share one axis, so their split is not unique.
INSTANTIATE_TEST_SUITE_P(Angles, EulerRoundTrip,
                         ::testing::Values(Vec3(0, 0, 0), Vec3(10, 20, 30), Vec3(-10, -20, -30),
                                           Vec3(89, 45, 0), Vec3(90, 30, 0), Vec3(-90, 0, 15),
                                           Vec3(45, 180, 270), Vec3(359.5f, 0.5f, 359.9f),
                                           Vec3(120, 0, 0)),
                         [](const ::testing::TestParamInfo<Vec3>& i) {
                             return "case" + std::to_string(i.index);
                         });

TEST(Space, ToEulerGivesPlainValuesWhereTheyExist) {
    expectNear(engine::toEuler(engine::euler(10, 20, 30)), {10, 20, 30}, 1e-3f);
    // Negative angles return one full turn higher: -10 + 360 = 350.
    expectNear(engine::toEuler(engine::euler(-10, -20, -30)), {350, 340, 330}, 1e-3f);
}

TEST(Space, LookRotationAndBlendsClamp) {
    expectNear(engine::lookRotation({1, 0, 0}) * engine::axis::forward, {1, 0, 0});
    // Straight up is the awkward direction, as it runs along the world's up axis.
    expectNear(engine::lookRotation({0, 1, 0}) * engine::axis::forward, {0, 1, 0});
    // The factor 1.5 is cut to 1, giving 10 and not 15.
    EXPECT_FLOAT_EQ(engine::lerp(0.0f, 10.0f, 1.5f), 10.0f);
    EXPECT_FLOAT_EQ(engine::lerp(0.0f, 10.0f, -1.0f), 0.0f);
    const engine::Quat a = engine::euler(0, 0, 0), b = engine::euler(0, 90, 0);
    EXPECT_NEAR(engine::angleBetween(engine::slerp(a, b, 2.0f), b), 0.0f, 1e-3f);
    EXPECT_NEAR(engine::angleBetween(engine::nlerp(a, b, -1.0f), a), 0.0f, 1e-3f);
    EXPECT_NEAR(engine::angleBetween(engine::slerp(a, b, 0.5f), engine::euler(0, 45, 0)), 0, 1e-2f);
}

TEST(Calendar, TextRoundTripsToTheSecond) {
    const engine::DateTime d{2024, 2, 29, 23, 59, 58};
    EXPECT_EQ(d.toString(), "2024-02-29 23:59:58");
    EXPECT_EQ(engine::DateTime::parse(d.toString()), d);
    const auto now = engine::DateTime::now();
    EXPECT_EQ(engine::DateTime::parse(now.toString()), now);
    // 2024 is a leap year, so the two seconds carry from 29 February through minute, hour, day and
    // month to 1 March.
    EXPECT_EQ(d.addSeconds(2), (engine::DateTime{2024, 3, 1, 0, 0, 0}));
    EXPECT_EQ(engine::DateTime::fromSeconds(d.toSeconds()), d);
    for (const char* bad : {"", "2023-02-29 00:00:00", "2024-13-01 00:00:00", "2024-01-01T00:00:00",
                            "2024-01-01 24:00:00", "24-01-01 00:00:00", "2024-01-01 00:00:0x"})
        EXPECT_FALSE(engine::DateTime::parse(bad)) << bad;
}

TEST(RandomRanges, StayInsideTheirBounds) {
    engine::random::seed(7);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = engine::random::range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3) << "the integer range excludes its maximum";
        sawLow |= v == 0;
        // With 3 excluded, 2 is the highest possible value; both ends must turn up within the 2000
        // draws.
        sawHigh |= v == 2;
        const float f = engine::random::range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        // Unlike the integer range, the float range may return its maximum.
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // An integer range with equal ends gives that value back, although its maximum is otherwise
    // excluded.
    EXPECT_EQ(engine::random::range(5, 5), 5);
}

}  // namespace
