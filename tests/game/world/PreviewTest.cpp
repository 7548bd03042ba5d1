// The menu's preview of each world: a model of the world's own ground and landmarks under the
// preview's object, and the world's sky and fog on the scene, replaced when another world is
// shown.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SceneAtmosphere.h"
#include "game/common/GameTypes.h"
#include "game/scenes/WorldManagerScript.h"
#include "game/world/TriggerInput.h"
#include "game/world/WorldMeshes.h"
#include "game/world/WorldPreview.h"
#include "game/world/WorldTypes.h"

namespace {

std::size_t countObjects(const engine::Transform& t) {
    std::size_t n = 1;
    for (const auto* c : t.children()) n += countObjects(*c);
    return n;
}

TEST(WorldPreview, ShowsEachWorldsOwnGroundLandmarksSkyAndFog) {
    engine::Engine e(WINGSUIT_CONTENT_DIR);
    registerGameTypes();
    engine::registerRenderTypes();
    registerWorldTypes();
    world::addWorldMeshes(e.resources());
    auto* preview = e.createObject("Backdrop")->addComponent<WorldPreview>();
    ASSERT_NE(preview->model(), nullptr) << "Mountains is shown at first";
    const struct {
        GameWorlds world;
        bool islands, roof;
    } cases[] = {{GameWorlds::Winter, false, false}, {GameWorlds::Skylands, true, false},
                 {GameWorlds::Forest, false, false}, {GameWorlds::Desert, false, false},
                 {GameWorlds::Cave, false, true},    {GameWorlds::Mountains, false, false}};
    engine::Color lastFog{-1};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.world));
        ASSERT_TRUE(preview->show(c.world));
        EXPECT_EQ(preview->shown(), c.world);
        const auto def = WorldPreview::definitionOf(e, c.world);
        ASSERT_NE(def, nullptr);
        // One model at a time, with ground chunks (and islands or landmarks) in it.
        EXPECT_EQ(preview->transform().children().size(), 2u) << "the model and the sun";
        ASSERT_NE(preview->model(), nullptr);
        EXPECT_GT(countObjects(preview->model()->transform()), 10u);
        EXPECT_EQ(!preview->layout()->plan.islands.empty(), c.islands);
        EXPECT_EQ(preview->layout()->roof != nullptr, c.roof);
        // The sky and fog are the world's.
        const auto* atm = preview->getComponent<engine::SceneAtmosphere>();
        ASSERT_NE(atm, nullptr);
        EXPECT_EQ(atm->fogColor, def->atmosphere.fogColor);
        EXPECT_EQ(atm->fogStart, def->atmosphere.fogStart);
        EXPECT_EQ(atm->fogEnd, def->atmosphere.fogEnd);
        EXPECT_EQ(atm->skyTopColor, def->atmosphere.skyTop);
        EXPECT_EQ(preview->atmosphere().fogColor, def->atmosphere.fogColor);
        EXPECT_NE(atm->fogColor, lastFog) << "two worlds in a row with one fog";
        lastFog = atm->fogColor;
        e.runFrame(20'000);
    }
}

}  // namespace
