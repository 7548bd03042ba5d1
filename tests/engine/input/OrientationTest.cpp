// The phone's orientation angles, as a browser reports them, turned into the tilt the game
// steers by: gravity along the screen's axes whichever way the screen is turned.
#include <gtest/gtest.h>

#include "engine/input/Orientation.h"

namespace {

struct Pose {
    const char* what;
    double beta, gamma, screenAngle;
    engine::Vec3 gravity;
};

TEST(Orientation, GravityAlongTheScreensAxes) {
    const Pose poses[] = {
        {"lying face up", 0, 0, 0, {0, 0, -1}},
        {"upright portrait", 90, 0, 0, {0, -1, 0}},
        {"portrait, right edge lowered", 0, 30, 0, {0.5f, 0, -0.8660254f}},
        {"portrait, top edge lowered", -30, 0, 0, {0, 0.5f, -0.8660254f}},
        // Landscape, turned a quarter to the left: the device's left edge is the bottom.
        {"upright landscape (left)", 0, -90, 90, {0, -1, 0}},
        {"landscape (left), rolled right", 30, -60, 90, {0.5f, -0.75f, -0.4330127f}},
        // Turned to the right: its right edge is the bottom.
        {"upright landscape (right)", 0, 90, 270, {0, -1, 0}},
        {"landscape (right), rolled right", -30, 60, 270, {0.5f, -0.75f, -0.4330127f}},
    };
    for (const Pose& p : poses) {
        const engine::Vec3 g = engine::orientationGravity(p.beta, p.gamma, p.screenAngle);
        EXPECT_NEAR(g.x, p.gravity.x, 1e-5f) << p.what;
        EXPECT_NEAR(g.y, p.gravity.y, 1e-5f) << p.what;
        EXPECT_NEAR(g.z, p.gravity.z, 1e-5f) << p.what;
        EXPECT_NEAR(glm::length(g), 1.0f, 1e-5f) << p.what;
    }
}

}  // namespace
