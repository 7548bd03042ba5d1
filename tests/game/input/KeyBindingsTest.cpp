// The keys of the flight's actions as the settings store keeps them: the defaults, a binding
// that swaps with the action that had the key, Escape kept for the pause, what a damaged store
// reads as (with one warning naming the key), and bindings read back after a restart.
#include <gtest/gtest.h>

#include "SteeringTestSupport.h"
#include "game/input/KeyBindings.h"
#include "game/settings/SettingsKeys.h"
#include "game/settings/Store.h"
#include "game/settings/StoredValue.h"

using engine::Key;

namespace {

class Bindings : public steeringtest::Fresh {
  protected:
    void SetUp() override {
        Fresh::SetUp();
        stored::forgetWarningsForTests();
    }
    static int warningsNaming(const std::string& key) {
        int n = 0;
        for (const auto& e : engine::log::captured())
            if (e.level == engine::log::Level::Warning &&
                e.message.find("'" + key + "'") != std::string::npos)
                ++n;
        return n;
    }
    // A restart: the keys kept in memory are forgotten, the store is read again.
    static void restart() {
        store::flush();
        KeyBindings::forgetForTests();
    }
};

TEST_F(Bindings, TheDefaultsAreTheUsualKeys) {
    const std::pair<KeyAction, Key> defaults[] = {
        {KeyAction::Dive, Key::W},  {KeyAction::Climb, Key::S},      {KeyAction::Left, Key::A},
        {KeyAction::Right, Key::D}, {KeyAction::Boost, Key::Space},  {KeyAction::Parachute, Key::P},
        {KeyAction::View, Key::C},  {KeyAction::Pause, Key::Escape}, {KeyAction::Retry, Key::R},
    };
    for (const auto& [action, key] : defaults)
        EXPECT_EQ(KeyBindings::key(action), key) << KeyBindings::spec(action).label;
    EXPECT_FALSE(store::hasKey(keys::keyDive)) << "reading writes nothing";
}

TEST_F(Bindings, ABindingIsStoredSwapsWithTheActionThatHadTheKeyAndSurvivesARestart) {
    EXPECT_TRUE(KeyBindings::bind(KeyAction::Dive, Key::I));
    EXPECT_TRUE(KeyBindings::bind(KeyAction::Left, Key::D));  // the right turn's key
    EXPECT_EQ(KeyBindings::key(KeyAction::Right), Key::A) << "takes the left turn's old key";
    restart();
    EXPECT_EQ(KeyBindings::key(KeyAction::Dive), Key::I);
    EXPECT_EQ(KeyBindings::key(KeyAction::Left), Key::D);
    EXPECT_EQ(KeyBindings::key(KeyAction::Right), Key::A);
    EXPECT_EQ(store::getString(keys::keyDive), "I");
    KeyBindings::resetToDefaults();
    restart();
    EXPECT_EQ(KeyBindings::key(KeyAction::Dive), Key::W);
    EXPECT_EQ(KeyBindings::key(KeyAction::Left), Key::A);
}

TEST_F(Bindings, EscapeStaysTheBackKey) {
    EXPECT_FALSE(KeyBindings::canBind(Key::Escape));
    EXPECT_FALSE(KeyBindings::bind(KeyAction::Dive, Key::Escape));
    EXPECT_FALSE(KeyBindings::bind(KeyAction::Dive, Key::None));
    EXPECT_EQ(KeyBindings::key(KeyAction::Dive), Key::W);
    // The pause may take another key; the action that had it does not get Escape in exchange.
    EXPECT_TRUE(KeyBindings::bind(KeyAction::Pause, Key::P));
    EXPECT_EQ(KeyBindings::key(KeyAction::Pause), Key::P);
    EXPECT_NE(KeyBindings::key(KeyAction::Parachute), Key::Escape);
    for (KeyAction a : KeyBindings::all()) {
        if (a != KeyAction::Pause) {
            EXPECT_NE(KeyBindings::key(a), Key::P);
        }
    }
}

TEST_F(Bindings, ADamagedStoreReadsAsTheDefaultsWithOneWarningPerKey) {
    struct Case {
        const char* storeKey;
        void (*write)(const char*);
        KeyAction action;
        Key expected;
    };
    const Case cases[] = {
        {keys::keyDive, [](const char* k) { store::setString(k, "Spcae"); }, KeyAction::Dive,
         Key::W},
        {keys::keyClimb, [](const char* k) { store::setInt(k, 7); }, KeyAction::Climb, Key::S},
        {keys::keyLeft, [](const char* k) { store::setString(k, "Escape"); }, KeyAction::Left,
         Key::A},
        {keys::keyRight, [](const char* k) { store::setString(k, "None"); }, KeyAction::Right,
         Key::D},
        // Two actions on one key: the later one keeps its default.
        {keys::keyView, [](const char* k) { store::setString(k, "space"); }, KeyAction::View,
         Key::C},
        {keys::keyRetry, [](const char* k) { store::setString(k, "f5"); }, KeyAction::Retry,
         Key::F5},
    };
    for (const Case& c : cases) c.write(c.storeKey);
    restart();
    for (const Case& c : cases) {
        EXPECT_EQ(KeyBindings::key(c.action), c.expected) << c.storeKey;
        EXPECT_EQ(warningsNaming(c.storeKey), c.expected == Key::F5 ? 0 : 1) << c.storeKey;
    }
    // Read every frame, warned once; the stored value stays until the player binds a key.
    for (int i = 0; i < 3; ++i) {
        KeyBindings::forgetForTests();
        KeyBindings::key(KeyAction::Dive);
    }
    EXPECT_EQ(warningsNaming(keys::keyDive), 1);
    EXPECT_EQ(store::getString(keys::keyDive), "Spcae");
}

}  // namespace
