// The replay's orbiting view: behind the figure at its distance, and in front of a world part
// that stands between the two (the jump-off outcrop in a flight's first seconds) rather than
// inside it.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/cameras/ReplayCamera.h"

namespace {

TEST(ReplayCamera, SitsBehindTheFigureAndComesInFrontOfAWorldPartInTheWay) {
    engine::Engine e;
    engine::PhysicsWorld physics{e};
    engine::layers::define(13, "WorldPart");
    engine::Object* figure = e.createObject("Figure");
    figure->transform().setPosition({0, 100, 0});
    ReplayCamera* view = ReplayCamera::create(figure->transform());
    e.runFrame(20'000);
    const float clear = glm::distance(view->transform().position(), figure->transform().position());
    EXPECT_NEAR(clear, view->distance(), 1e-3) << "nothing in the way";

    // A slab across the line of sight, 4 units behind the figure.
    engine::Object* slab = e.createObject("Outcrop");
    slab->setLayer(13);
    const engine::Vec3 back =
        glm::normalize(view->transform().position() - figure->transform().position());
    slab->transform().setPosition(figure->transform().position() + back * 4.0f);
    slab->transform().lookAt(figure->transform().position(), engine::axis::up);
    slab->addComponent<engine::BoxCollider>()->size = {40, 40, 1};
    e.runFrame(20'000);
    e.runFrame(20'000);
    const float blocked =
        glm::distance(view->transform().position(), figure->transform().position());
    EXPECT_LT(blocked, 3.5f) << "in front of the slab, on the figure's side";
    EXPECT_GE(blocked, 1.0f);
    engine::layers::reset();
}

}  // namespace
