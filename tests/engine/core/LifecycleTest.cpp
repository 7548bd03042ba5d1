#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace {

std::vector<std::string> gCalls;

class Recorder : public engine::Component {
public:
    std::string tag = "r";

protected:
    void awake() override { gCalls.push_back(tag + ".awake"); }
    void onEnable() override { gCalls.push_back(tag + ".enable"); }
    void start() override { gCalls.push_back(tag + ".start"); }
    void fixedUpdate() override { gCalls.push_back(tag + ".fixed"); }
    void update() override { gCalls.push_back(tag + ".update"); }
    void lateUpdate() override { gCalls.push_back(tag + ".late"); }
    void onDisable() override { gCalls.push_back(tag + ".disable"); }
    void onDestroy() override { gCalls.push_back(tag + ".destroy"); }
};

TEST(Lifecycle, OrderWithinOneFrame) {
    gCalls.clear();
    engine::Engine e;
    auto* o = e.createObject("A");
    o->addComponent<Recorder>();
    e.runFrame(20'000);
    const std::vector<std::string> want = {"r.awake", "r.enable", "r.start", "r.fixed",
                                           "r.update", "r.late"};
    EXPECT_EQ(gCalls, want);
}

}  // namespace
