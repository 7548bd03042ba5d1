// The camera's frame conversions: inverse to each other, scale ignored.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "game/world/VectorOperator.h"

TEST(VectorOperator, LocalAndWorldPositionsAreInverseForAnyTurn) {
    engine::Engine e;
    auto* parent = e.createObject("aviator");
    parent->transform().setPosition({10, 20, 30});
    parent->transform().setLocalScale({3, 3, 3});
    for (const engine::Vec3 angles :
         {engine::Vec3(0, 0, 0), engine::Vec3(0, 90, 0), engine::Vec3(30, -60, 45)}) {
        parent->transform().setRotation(engine::euler(angles));
        const engine::Vec3 world{1, -2, 7};
        const engine::Vec3 local = VectorOperator::getLocalPosition(parent->transform(), world);
        const engine::Vec3 back = VectorOperator::getWordPosition(parent->transform(), local);
        EXPECT_NEAR(glm::distance(back, world), 0, 1e-3f);
        EXPECT_NEAR(glm::length(local), glm::distance(world, engine::Vec3(10, 20, 30)), 1e-3f)
            << "scale is ignored";
    }
    parent->transform().setRotation(engine::euler(0, 90, 0));
    // Turned right: a point 5 units along world +x lies 5 units straight ahead.
    const engine::Vec3 l = VectorOperator::getLocalPosition(parent->transform(), {15, 20, 30});
    EXPECT_NEAR(l.z, 5, 1e-4f);
    EXPECT_NEAR(l.x, 0, 1e-4f);
}
