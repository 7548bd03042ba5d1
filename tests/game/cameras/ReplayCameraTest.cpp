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

// What may stand between the figure and the view: a world part (the jump-off outcrop) or the
// ground itself (the ridge behind the jump-off).
class ReplayCameraInTheWay : public ::testing::TestWithParam<const char*> {};

TEST_P(ReplayCameraInTheWay, SitsBehindTheFigureAndComesInFrontOfWhatIsInTheWay) {
    engine::Engine e;
    engine::PhysicsWorld physics{e};
    engine::layers::define(8, "Terrain");
    engine::layers::define(13, "WorldPart");
    engine::Object* figure = e.createObject("Figure");
    figure->transform().setPosition({0, 100, 0});
    ReplayCamera* view = ReplayCamera::create(figure->transform());
    e.runFrame(20'000);
    const float clear = glm::distance(view->transform().position(), figure->transform().position());
    EXPECT_NEAR(clear, view->distance(), 1e-3) << "nothing in the way";

    // A slab across the line of sight, 4 units behind the figure.
    engine::Object* slab = e.createObject("In the way");
    slab->setLayer(engine::layers::nameToLayer(GetParam()));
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

INSTANTIATE_TEST_SUITE_P(ReplayCamera, ReplayCameraInTheWay,
                         ::testing::Values("WorldPart", "Terrain"));

}  // namespace
