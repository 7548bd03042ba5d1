// Scene files made as variants of another ("extends"): the base's objects, with the
// variant's entries replacing those of the same id and the others added; a missing base is
// a clear error.
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "engine/core/Log.h"

using coretest::ScratchContent;

namespace {

// Writes four scenes to a scratch folder, loads them by name through one engine and looks objects
// up to see which entries won. A successful load replaces the scene before it, so the lookups
// after Deeper speak of Deeper alone. The failing load comes last, because the final check needs
// Deeper to be still active.
TEST(SceneVariants, ReplaceEntriesByIdAndAddTheRest) {
    ScratchContent content("variants");
    coretest::registerTestTypes();
    // Orphan is listed although it cannot load, so its failure comes from its base: Nowhere is
    // neither listed nor written.
    content.sceneList({"Base", "Variant", "Deeper", "Orphan"});
    content.write("Scenes/Base.json", R"({"objects": [
        {"name": "World", "id": "world", "position": [1, 0, 0]},
        {"name": "Camera", "id": "camera"},
        {"name": "Pages"}]})");
    content.write("Scenes/Variant.json", R"({"extends": "Base", "objects": [
        {"name": "Other world", "id": "world", "position": [2, 0, 0]},
        {"name": "Snow"}]})");
    // Variant leaves the camera entry alone, so this replacement has to reach through two levels
    // to an object of Base.
    content.write("Scenes/Deeper.json", R"({"extends": "Variant", "objects": [
        {"name": "Night camera", "id": "camera"}]})");
    content.write("Scenes/Orphan.json", R"({"extends": "Nowhere", "objects": []})");
    engine::Engine e(content.path());

    ASSERT_TRUE(e.scenes().loadScene("Variant"));
    EXPECT_EQ(e.find("World"), nullptr) << "replaced by the entry of the same id";
    ASSERT_NE(e.find("Other world"), nullptr);
    EXPECT_EQ(e.find("Other world")->transform().position().x, 2);
    EXPECT_NE(e.find("Camera"), nullptr) << "kept from the base";
    EXPECT_NE(e.find("Pages"), nullptr);
    EXPECT_NE(e.find("Snow"), nullptr) << "added";

    // A variant of a variant.
    ASSERT_TRUE(e.scenes().loadScene("Deeper"));
    EXPECT_NE(e.find("Other world"), nullptr);
    EXPECT_NE(e.find("Night camera"), nullptr);
    EXPECT_EQ(e.find("Camera"), nullptr);

    // Capture starts before the load, or the error would not be among the captured messages.
    engine::log::startCapture();
    EXPECT_FALSE(e.scenes().loadScene("Orphan"));
    bool named = false;
    for (const auto& l : engine::log::captured())
        named = named || l.message.find("'Nowhere'") != std::string::npos;
    EXPECT_TRUE(named) << "the missing base is named";
    engine::log::stopCapture();
    EXPECT_EQ(e.scenes().activeSceneName(), "Deeper") << "nothing was lost";
}

}  // namespace
