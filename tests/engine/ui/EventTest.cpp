// Control events: scene-bound (persistent) listeners against run-time ones, fixed and passed
// arguments, and clear errors for bindings that name what does not exist.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/core/Log.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"

using namespace uitest;
using engine::ui::Button;
using engine::ui::Slider;
using Log = std::vector<std::string>;

namespace {

// Each test that needs a scene writes it to the scratch content first and then builds its own
// UiWorld on that path. The world is a local of the test body, so it is destroyed before the
// content directory it reads.
struct Events : ::testing::Test {
    ScratchContent content{"events"};
};

TEST_F(Events, RemovingListenersRemovesOnlyRunTimeOnes) {
    content.scenes({{"Controls", kControlsScene}});
    UiWorld w(content.path());
    ASSERT_TRUE(w.engine.scenes().loadScene("Controls"));
    auto* button = w.engine.find("Canvas/Play")->getComponent<Button>();
    // A reference to the probe's own log: the run-time lambdas below append to the same vector as
    // the scene-bound operations, so one comparison checks the order across both kinds.
    Log& log = probeLog(w.engine);
    int a = 0, b = 0;
    // Only this id is kept, because the first listener is removed singly; the second goes with
    // removeAllListeners.
    const int idA = button->onClick.addListener([&] {
        log.push_back("runtime a");
        ++a;
    });
    button->onClick.addListener([&] {
        log.push_back("runtime b");
        ++b;
    });
    EXPECT_EQ(button->onClick.persistentListenerCount(), 2u);

    button->press();
    EXPECT_EQ(log, (Log{"play", "index 7", "runtime a", "runtime b"}))
        << "scene-bound listeners first, each kind in the order added";

    button->onClick.removeListener(idA);
    // The log accumulates over presses, so it is emptied before each one to compare that press
    // alone.
    log.clear();
    button->press();
    EXPECT_EQ(log, (Log{"play", "index 7", "runtime b"}));

    button->onClick.removeAllListeners();
    log.clear();
    button->press();
    EXPECT_EQ(log, (Log{"play", "index 7"})) << "the scene's bindings stay";
    EXPECT_EQ(button->onClick.runtimeListenerCount(), 0u);
    EXPECT_EQ(button->onClick.persistentListenerCount(), 2u);
}

TEST_F(Events, ValueEventsPassTheirValueUnlessTheBindingFixesOne) {
    content.scenes({{"Controls", kControlsScene}});
    UiWorld w(content.path());
    ASSERT_TRUE(w.engine.scenes().loadScene("Controls"));
    Log& log = probeLog(w.engine);
    auto* slider = w.engine.find("Canvas/Volume")->getComponent<Slider>();
    std::vector<float> seen;
    slider->onValueChanged.addListener([&](float v) { seen.push_back(v); });
    // The slider rounds 42.4 to 42 before it fires, so both the scene binding and the run-time
    // listener receive the stored value, not the requested one.
    slider->setValue(42.4f);
    EXPECT_EQ(log, (Log{"value 42.000000"}));
    EXPECT_EQ(seen, (std::vector<float>{42.0f}));
}

TEST_F(Events, ListenersMayRemoveThemselvesWhileTheEventRuns) {
    engine::ui::Event<int> ev;
    std::vector<int> got;
    // Declared before the lambda and captured by reference, since the id exists only once
    // addListener returns; the listener reads it later, during invoke.
    int self = 0;
    self = ev.addListener([&](int v) {
        got.push_back(v);
        ev.removeListener(self);
    });
    ev.addListener([&](int v) { got.push_back(v * 10); });
    // The first call records 1, removes that listener and must still reach the second, which
    // records 10. The second call finds only the latter and records 20.
    ev.invoke(1);
    ev.invoke(2);
    EXPECT_EQ(got, (std::vector<int>{1, 10, 20}));
}

TEST_F(Events, ACopiedControlKeepsItsSceneBindings) {
    content.scenes({{"Controls", kControlsScene}});
    UiWorld w(content.path());
    ASSERT_TRUE(w.engine.scenes().loadScene("Controls"));
    engine::Object* play = w.engine.find("Canvas/Play");
    // Fails the test if it is ever called: only the copy is pressed, so a call would mean the
    // run-time listener was copied too.
    play->getComponent<Button>()->onClick.addListener([] { FAIL() << "run-time listeners stay"; });
    engine::Object* copy = w.engine.instantiate(*play, play->transform().parent());
    copy->getComponent<Button>()->press();
    EXPECT_EQ(probeLog(w.engine), (Log{"play", "index 7"}));
}

// One faulty onClick value. The name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores; mustMention is the text the first logged message has to
// contain.
struct BadBinding {
    const char* name;
    const char* what;
    const char* binding;
    const char* mustMention;
};

class BadBindings : public ::testing::TestWithParam<BadBinding> {};

TEST_P(BadBindings, AreContentErrorsNamingTheControl) {
    const BadBinding& c = GetParam();
    ScratchContent content("bad");
    // The binding is pasted in unquoted as the value of onClick, so it must be valid JSON itself.
    // The tail then closes the button, its component list, Go, the children, Canvas, the object
    // list and the root.
    content.scenes({{"Bad", std::string(R"({"objects": [
        {"name": "Probe", "id": "probe", "components": [{"type": "Probe"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
          {"name": "Go", "components": [{"type": "RectTransform"},
            {"type": "Button", "onClick": )") +
                                c.binding + "}]}]}]}"}});
    UiWorld w(content.path());
    // Capture begins after the world is built, so the first captured line comes from loading the
    // scene and not from start-up.
    engine::log::startCapture();
    w.engine.scenes().loadScene("Bad");
    const auto lines = engine::log::captured();
    engine::log::stopCapture();
    EXPECT_EQ(w.engine.find("Canvas/Go"), nullptr) << c.what << ": nothing of the scene is made";
    // Stops here on an empty list, because front() below needs at least one line.
    ASSERT_FALSE(lines.empty()) << c.what;
    EXPECT_NE(lines.front().message.find("Go"), std::string::npos) << lines.front().message;
    EXPECT_NE(lines.front().message.find(c.mustMention), std::string::npos)
        << c.what << ": " << lines.front().message;
}

INSTANTIATE_TEST_SUITE_P(
    Scene, BadBindings,
    ::testing::Values(
        BadBinding{"UnknownOperation", "unknown operation",
                   R"([{"target": "probe", "method": "onFly"}])", "onFly"},
        BadBinding{"MissingTarget", "missing target",
                   R"([{"target": "nobody", "method": "onPlay"}])", "nobody"},
        BadBinding{"UnknownType", "unknown type",
                   R"([{"target": "probe", "component": "Nope", "method": "onPlay"}])", "Nope"},
        BadBinding{"NoMethod", "no method", R"([{"target": "probe"}])", "method"},
        BadBinding{"NotAList", "not a list", R"({"target": "probe"})", "list"},
        BadBinding{"BadArgument", "bad argument",
                   R"([{"target": "probe", "method": "onIndex", "arg": [1]}])", "arg"}),
    [](const ::testing::TestParamInfo<BadBinding>& i) { return std::string(i.param.name); });

}  // namespace
