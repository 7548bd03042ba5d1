// The stored content the flight relies on: a pose for every pose name, each for the prefab's
// joint list; and the membrane sheet built over a ring of points.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "game/common/GameTypes.h"
#include "game/flight/JointPose.h"
#include "game/flight/MembraneGeometry.h"

TEST(FlightContent, EveryPoseNameHasAStoredPoseForThePrefabsJoints) {
    registerGameTypes();
    engine::Engine e;
    auto prefab = e.resources().require<engine::JsonAsset>("Prefabs/Aviator");
    const auto& comps = prefab->json["object"]["components"];
    std::size_t jointCount = 0;
    for (const auto& c : comps)
        if (c["type"] == "JointsPoseController") jointCount = c["Joints"].size();
    ASSERT_EQ(jointCount, 16u);
    for (int i = 0; i < kHandleOnAnimationCount; ++i) {
        const std::string name = nameOf(static_cast<HandleOnAnimation>(i));
        auto pose = e.resources().load<JointPose>("Poses/" + name);
        ASSERT_TRUE(pose) << name;
        EXPECT_EQ(pose->name, name);
        EXPECT_EQ(pose->positions.size(), jointCount) << name;
        EXPECT_EQ(pose->rotations.size(), jointCount) << name;
    }
}

TEST(Membrane, FanOverTheRingWithBothFaces) {
    MembraneGeometry m;
    // A ring in the x-z plane, clockwise seen from above (+y): its front faces up.
    m.build({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}});
    ASSERT_EQ(m.positions.size(), 10u);
    ASSERT_EQ(m.indices.size(), 24u);
    EXPECT_EQ(m.positions[0], engine::Vec3(0.5f, 0, 0.5f)) << "fanned around the centre";
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const auto& a = m.positions[m.indices[t]];
        const auto& b = m.positions[m.indices[t + 1]];
        const auto& c = m.positions[m.indices[t + 2]];
        const engine::Vec3 facing = glm::cross(b - a, c - a);
        EXPECT_GT(glm::dot(facing, m.normals[m.indices[t]]), 0) << "winding matches the normal";
    }
    EXPECT_EQ(m.normals[0], engine::Vec3(0, 1, 0));
    EXPECT_EQ(m.normals[5], engine::Vec3(0, -1, 0));

    m.build({{0, 0, 0}, {1, 0, 0}});
    EXPECT_TRUE(m.positions.empty()) << "two points make no sheet";
}
