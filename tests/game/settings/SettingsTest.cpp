// The player's settings and data: defaults on a fresh device, which reads are kept in memory
// and which go to the store every time, on/off keys, quality levels, money and the install
// date, and what bad assets and bad stored values do.
#include <functional>

#include "engine/render/Renderer.h"
#include "game/settings/SettingsKeys.h"
#include "tests/game/state/StateTestSupport.h"

namespace {

// Starts and ends each test with clean process state, since the settings and player assets are
// singletons shared by the whole test program. A test creates an engine first, then reaches the
// assets through gs() and pm(), and compares what they answer with what the key store holds. Both
// helpers ask for the instance on each call instead of keeping it, so a test may reset an asset,
// or make its load fail, and go on.
class Settings : public ::testing::Test {
  protected:
    void SetUp() override { statetest::resetProcessState(); }
    void TearDown() override { statetest::resetProcessState(); }
    GameSettings& gs() { return GameSettings::instance(); }
    PlayerModel& pm() { return PlayerModel::instance(); }
};

// The authored asset's defaults, as the player meets them on a fresh desktop.
TEST_F(Settings, FreshDeviceReadsEveryDefault) {
    // The assets are loaded through the running engine's resources, so it has to exist before the
    // first gs() or pm().
    engine::Engine e;
    // Most checks compare with the asset's own field, so retuning the asset does not break them;
    // the literal figures, such as the 5000 of money, are pinned on purpose by this test.
    EXPECT_FLOAT_EQ(gs().sensitivity(), gs().defaultSencitivity);
    EXPECT_FLOAT_EQ(gs().defaultSencitivity, 1.0f);
    EXPECT_EQ(gs().controlType(), ControlType::Mouse) << "no tilt sensors: keys and mouse";
    EXPECT_EQ(gs().currentQuality(), gs().defaultQuality);
    EXPECT_EQ(gs().currentGameWorldType(), GameWorlds::Mountains);
    EXPECT_EQ(gs().gameSoundState(), gs().defaultGameSoundState);
    EXPECT_EQ(gs().musicState(), gs().defaultMusicState);
    EXPECT_EQ(gs().music(), gs().defaultMusic);
    EXPECT_EQ(gs().volumeState(), gs().defaultVolumeState);
    EXPECT_EQ(gs().volume(), gs().defaultVolume);
    EXPECT_EQ(gs().soundState(), gs().defaultSoundState);
    EXPECT_EQ(gs().sound(), gs().defaultSound);
    EXPECT_EQ(gs().menuScene, MainScenes::Menu);
    EXPECT_EQ(gs().gameScene, MainScenes::NewWorld);
    EXPECT_EQ(pm().currentSuitType(), Suit::Sports);
    EXPECT_EQ(pm().money(), 5000);
    EXPECT_EQ(PlayerModel::maxScore(), 0);
    ASSERT_EQ(pm().getWorldPrice().size(), 6u);
    EXPECT_EQ(pm().getWorldPrice()[2].gameWorld, GameWorlds::Skylands);
    // Reading defaults writes nothing.
    for (const char* k : {keys::sensitivity, keys::controlType, keys::quality,
                          keys::currentWorldType, keys::currentSuitType, keys::money})
        EXPECT_FALSE(store::hasKey(k)) << k;
    // Both ways to the player asset give the same one.
    EXPECT_EQ(&pm(), e.resources().load<PlayerModel>("Scriptables/PlayerModel").get());
    EXPECT_EQ(&GameSettings::instance(), &gs());
}

TEST_F(Settings, PhoneWithTiltSensorsDefaultsToTilt) {
    // Set before the first read: the control type is kept in memory once read, and a later
    // override would go unnoticed.
    device::overrideTiltSensors(true);
    engine::Engine e;
    EXPECT_EQ(gs().controlType(), ControlType::Gyroscope);
}

// The cached settings go to the store once per process; after that (and after a write) they
// answer from memory, whatever the store says.
struct CachedCase {
    // Shown in the trace of a failing check, to tell which row of the table it came from.
    const char* name;
    std::function<void()> storeA;  // puts value A in the store behind the asset's back
    std::function<void()> storeB;  // puts value B
    std::function<bool()> readsA;  // the property reads A
    std::function<bool()> readsB;  // the property reads B
    std::function<void()> writeB;  // writes B through the property
    std::function<bool()> storeHoldsB;
};

// Each row runs the same script with two values. For sensitivity: 0.75 is stored and read, 1.5 is
// stored behind the asset's back and 0.75 is still read; after the assets are reset, 1.5 is read.
TEST_F(Settings, CachedReadsGoToTheStoreOnceAndWritesUpdateBoth) {
    // A reference to the function, not to an object: each S() fetches the current instance, which
    // matters because the assets are reset halfway through a row.
    auto& S = GameSettings::instance;
    auto& P = PlayerModel::instance;
    // The float values 0.75 and 1.5 have exact binary forms, so the rows can compare with ==
    // without a tolerance.
    const std::vector<CachedCase> cases = {
        {"sensitivity", [] { store::setFloat(keys::sensitivity, 0.75f); },
         [] { store::setFloat(keys::sensitivity, 1.5f); },
         [&] { return S().sensitivity() == 0.75f; }, [&] { return S().sensitivity() == 1.5f; },
         [&] { S().setSensitivity(1.5f); },
         [] { return store::getFloat(keys::sensitivity) == 1.5f; }},
        {"controlType", [] { store::setInt(keys::controlType, 0); },
         [] { store::setInt(keys::controlType, 2); },
         [&] { return S().controlType() == ControlType::UI; },
         [&] { return S().controlType() == ControlType::Mouse; },
         [&] { S().setControlType(ControlType::Mouse); },
         [] { return store::getInt(keys::controlType) == 2; }},
        {"currentQuality", [] { store::setInt(keys::quality, 0); },
         [] { store::setInt(keys::quality, 4); },
         [&] { return S().currentQuality() == Quality::Low; },
         [&] { return S().currentQuality() == Quality::High; },
         [&] { S().setCurrentQuality(Quality::High); },
         [] { return store::getInt(keys::quality) == 4; }},
        {"currentGameWorldType", [] { store::setInt(keys::currentWorldType, 3); },
         [] { store::setInt(keys::currentWorldType, 5); },
         [&] { return S().currentGameWorldType() == GameWorlds::Forest; },
         [&] { return S().currentGameWorldType() == GameWorlds::Cave; },
         [&] { S().setCurrentGameWorldType(GameWorlds::Cave); },
         [] { return store::getInt(keys::currentWorldType) == 5; }},
        {"currentSuitType", [] { store::setInt(keys::currentSuitType, 7); },
         [] { store::setInt(keys::currentSuitType, 11); },
         [&] { return P().currentSuitType() == Suit::Beast; },
         [&] { return P().currentSuitType() == Suit::Bump; },
         [&] { P().setCurrentSuitType(Suit::Bump); },
         [] { return store::getInt(keys::currentSuitType) == 11; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the copy left in memory by the row before could answer the first read.
        statetest::resetProcessState();
        {
            // The block ends this engine's life before the second one of the row is created.
            engine::Engine e;
            c.storeA();
            EXPECT_TRUE(c.readsA()) << "the first read goes to the store";
            c.storeB();
            EXPECT_TRUE(c.readsA()) << "later reads answer from memory";
        }
        // The next run of the game reads the store again.
        GameSettings::resetForTests();
        // Drops the copies in memory but leaves the store alone, which still holds B, as after a
        // restart of the game.
        PlayerModel::resetForTests();
        engine::Engine e;
        EXPECT_TRUE(c.readsB());
        // Puts A back in the store first, so that finding B there afterwards can only come from
        // the write.
        c.storeA();
        c.writeB();
        EXPECT_TRUE(c.readsB()) << "a write updates the copy";
        EXPECT_TRUE(c.storeHoldsB()) << "and the store";
    }
}

// The device's abilities are weighed when the value is read. The same stored 1 gives the mouse
// without tilt sensors and tilt with them.
TEST_F(Settings, StoredTiltWithoutTiltSensorsSteersWithTheDevicesDefault) {
    struct Case {
        bool sensors;
        ControlType reads;
    };
    for (Case c : {Case{false, ControlType::Mouse}, Case{true, ControlType::Gyroscope}}) {
        SCOPED_TRACE(c.sensors ? "tilt sensors" : "no tilt sensors");
        statetest::resetProcessState();
        device::overrideTiltSensors(c.sensors);
        engine::Engine e;
        store::setInt(keys::controlType, static_cast<int>(ControlType::Gyroscope));
        EXPECT_EQ(gs().controlType(), c.reads);
        // The replacement must not be written back, or the choice would be lost for a device that
        // does have the sensors.
        EXPECT_EQ(store::getInt(keys::controlType), 1) << "the player's choice stays stored";
    }
}

TEST_F(Settings, UncachedReadsFollowTheStoreEveryTime) {
    engine::Engine e;
    // Two different values in a row tell a fresh read from a kept one: a copy in memory would
    // still answer 10 the second time.
    store::setInt(keys::music, 10);
    EXPECT_EQ(gs().music(), 10);
    store::setInt(keys::music, 20);
    EXPECT_EQ(gs().music(), 20);
    store::setInt(keys::volume, 33);
    EXPECT_EQ(gs().volume(), 33);
    store::setInt(keys::sound, 44);
    EXPECT_EQ(gs().sound(), 44);
    store::setInt(keys::gameSoundState, 1);
    // This key runs opposite to the on/off keys: 1 means off and 0 means on.
    EXPECT_EQ(gs().gameSoundState(), GameSoundState::off);
    store::setInt(keys::money, 12);
    EXPECT_EQ(pm().money(), 12);
    store::setInt(keys::maxScore, 900);
    EXPECT_EQ(PlayerModel::maxScore(), 900);
    // The writes store at once.
    gs().setMusic(55);
    gs().setVolume(66);
    gs().setSound(77);
    gs().setGameSoundState(GameSoundState::On);
    // The setter stores what it is given and does not compare: 5 replaces the 900 above. Keeping
    // the highest score is up to the caller.
    PlayerModel::setMaxScore(5);
    EXPECT_EQ(store::getInt(keys::music), 55);
    EXPECT_EQ(store::getInt(keys::volume), 66);
    EXPECT_EQ(store::getInt(keys::sound), 77);
    // The fallback of -1 tells a stored 0 from an absent key.
    EXPECT_EQ(store::getInt(keys::gameSoundState, -1), 0);
    EXPECT_EQ(store::getInt(keys::maxScore), 5);
}

// A stored sensitivity of exactly −1 is the "not read yet" mark, so it is read every time;
// being below the slider's range it reads as the slider's lowest value, never as a reversal.
TEST_F(Settings, StoredSensitivityOfMinusOneIsReadEveryTime) {
    engine::Engine e;
    store::setFloat(keys::sensitivity, -1.0f);
    EXPECT_FLOAT_EQ(gs().sensitivity(), 0.5f);
    // Reading 0.6 next shows that the 0.5 given out before was not kept in memory as the player's
    // value.
    store::setFloat(keys::sensitivity, 0.6f);
    EXPECT_FLOAT_EQ(gs().sensitivity(), 0.6f);
}

TEST_F(Settings, OnOffKeysReadAnyNonZeroAsOnAndStoreOneOrZero) {
    engine::Engine e;
    // Pairs each key with its getter and setter as member pointers, so the three settings go
    // through identical checks.
    struct OnOff {
        const char* key;
        bool (GameSettings::*read)();
        void (GameSettings::*write)(bool);
    };
    for (const OnOff& k :
         {OnOff{keys::musicState, &GameSettings::musicState, &GameSettings::setMusicState},
          OnOff{keys::volumeState, &GameSettings::volumeState, &GameSettings::setVolumeState},
          OnOff{keys::soundState, &GameSettings::soundState, &GameSettings::setSoundState}}) {
        SCOPED_TRACE(k.key);
        GameSettings& s = gs();
        // The rule is "not zero", so 2 and -3 count as on just as 1 does; the setters still write
        // nothing but 1 or 0.
        for (auto [stored, on] : {std::pair{2, true}, {1, true}, {-3, true}, {0, false}}) {
            store::setInt(k.key, stored);
            EXPECT_EQ((s.*k.read)(), on) << stored;
        }
        (s.*k.write)(true);
        // With -1 as the fallback, a write that did not happen cannot pass for a stored 0 or 1.
        EXPECT_EQ(store::getInt(k.key, -1), 1);
        (s.*k.write)(false);
        EXPECT_EQ(store::getInt(k.key, -1), 0);
        // Also leaves the key absent for the check after the loop, where the authored default has
        // to decide.
        store::deleteKey(k.key);
        EXPECT_TRUE((s.*k.read)()) << "absent: the authored default (on)";
    }
    // An authored "off" default reads as off on a fresh device.
    gs().defaultMusicState = false;
    // The default is looked up at the moment of reading, so changing the field on the live asset
    // takes effect at once.
    EXPECT_FALSE(gs().musicState());
}

TEST_F(Settings, SetQualityStoresTheValueAndSwitchesTheRenderer) {
    engine::Engine e;
    std::vector<int> levels;
    // Listens to the level requests, so the mapping can be checked without a graphics context.
    device::onRenderQualityLevel([&](int l) { levels.push_back(l); });
    // Stored numbers and renderer levels are different scales: 0, 2 and 4 in the store stand for
    // levels 0, 1 and 2. Passing the stored number straight on would ask for level 4 on High.
    const struct {
        Quality q;
        int stored;
        std::vector<int> levels;
    } cases[] = {{Quality::High, 4, {2}},
                 {Quality::Medium, 2, {1}},
                 {Quality::Low, 0, {0}},
                 {static_cast<Quality>(3), 3, {}}};  // no such level: the renderer is left alone
    for (const auto& c : cases) {
        // Emptied for each case, so an empty list for the value 3 means that no request was made.
        levels.clear();
        gs().setQuality(c.q);
        EXPECT_EQ(store::getInt(keys::quality, -1), c.stored);
        // Even 3 reads back here, because the setter puts the value in memory as given. Read
        // afresh from the store, a 3 gives the default instead.
        EXPECT_EQ(gs().currentQuality(), c.q);
        EXPECT_EQ(levels, c.levels) << c.stored;
    }
}

TEST_F(Settings, SetQualityReachesTheRenderer) {
    engine::Engine e;
    engine::RendererConfig config;
    // Headless and small: the test needs a context to hold a level, not a picture.
    config.headless = true;
    config.width = 64;
    config.height = 36;
    std::string error;
    auto renderer = engine::Renderer::create(config, error);
    // A machine without graphics skips the test; the mapping itself is covered by the test above.
    if (!renderer) GTEST_SKIP() << "no GL context here: " << error;
    // Nothing is connected by hand: creating the renderer is enough for it to receive the level,
    // so it must exist before this call.
    gs().setQuality(Quality::High);
    EXPECT_EQ(renderer->qualityLevel(), 2);
    gs().setQuality(Quality::Low);
    EXPECT_EQ(renderer->qualityLevel(), 0);
    gs().setQuality(static_cast<Quality>(1));
    // The level is still the 0 set by Low just before.
    EXPECT_EQ(renderer->qualityLevel(), 0) << "an unknown value leaves the level";
}

TEST_F(Settings, SpendMoneyNeedsEnoughAndChangesNothingOtherwise) {
    engine::Engine e;
    // One more than the default balance of 5000, so this is the smallest amount that is refused.
    EXPECT_FALSE(pm().spendMoney(5001));
    EXPECT_EQ(pm().money(), 5000);
    EXPECT_FALSE(store::hasKey(keys::money)) << "a refused purchase writes nothing";
    // The whole balance may be spent: the test is "at least the price", not "more than".
    EXPECT_TRUE(pm().spendMoney(5000));
    EXPECT_EQ(pm().money(), 0);
    // Something free can be bought with an empty purse, as 0 is covered by a balance of 0.
    EXPECT_TRUE(pm().spendMoney(0));
    EXPECT_FALSE(pm().spendMoney(1));
    EXPECT_EQ(pm().money(), 0);
    pm().earnMoney(250);
    EXPECT_EQ(pm().money(), 250);
    EXPECT_TRUE(pm().spendMoney(-50)) << "a negative count is not refused";
    EXPECT_EQ(pm().money(), 300);
    EXPECT_EQ(store::getInt(keys::money), 300);
}

TEST_F(Settings, InstallDateIsRecordedOnceAndKept) {
    engine::Engine e;
    const engine::DateTime first{2026, 3, 14, 9, 26, 53};
    // Pins the clock, so the recorded date can be compared to the second.
    engine::setFixedNow(first);
    EXPECT_FALSE(store::hasKey(keys::installDate));
    // The first call both records the date and returns it; reading is what creates the key.
    EXPECT_EQ(pm().getInstallDate(), first);
    EXPECT_EQ(store::getString(keys::installDate), first.toString());
    // Three days on, at 86400 seconds each. A date recorded again would come back as 17 March
    // instead of 14 March.
    engine::setFixedNow(first.addSeconds(86400 * 3));
    EXPECT_EQ(pm().getInstallDate(), first) << "later calls return the recorded date";
    // A stored text that cannot be read is replaced by now.
    store::setString(keys::installDate, "yesterday-ish");
    const engine::DateTime now = first.addSeconds(86400 * 3);
    EXPECT_EQ(pm().getInstallDate(), now);
    // The replacement is stored too, so the unreadable text is dealt with once and later calls
    // have a fixed date again.
    EXPECT_EQ(store::getString(keys::installDate), now.toString());
}

// A stored value that names no value of its kind reads as the default, with a warning, and
// is left in the store.
TEST_F(Settings, UnknownStoredValuesReadAsTheDefaultAndStayStored) {
    engine::Engine e;
    engine::log::startCapture();
    store::setInt(keys::controlType, 9);
    // 3 lies between the stored numbers of Medium (2) and High (4) and names neither, so a plain
    // range check would let it through.
    store::setInt(keys::quality, 3);
    store::setInt(keys::currentWorldType, -4);
    store::setInt(keys::currentSuitType, 12);
    EXPECT_EQ(gs().controlType(), ControlType::Mouse);
    EXPECT_EQ(gs().currentQuality(), gs().defaultQuality);
    EXPECT_EQ(gs().currentGameWorldType(), GameWorlds::Mountains);
    EXPECT_EQ(pm().currentSuitType(), Suit::Sports);
    // The store keeps what it held: falling back to a default is a matter of reading and must not
    // destroy the data.
    EXPECT_EQ(store::getInt(keys::controlType), 9);
    EXPECT_EQ(store::getInt(keys::currentSuitType), 12);
    int warnings = 0;
    for (const auto& l : engine::log::captured())
        if (l.level == engine::log::Level::Warning) ++warnings;
    // One warning for each of the four keys. The count takes in every warning captured, so an
    // unrelated one would fail the test too.
    EXPECT_EQ(warnings, 4);
    engine::log::stopCapture();
}

TEST_F(Settings, BadAssetFieldsAreNamedAndKeepTheirDefaults) {
    statetest::ScratchContent content("bad-asset");
    // Good and bad fields are mixed on purpose: each bad one has to fall back alone, without
    // costing the file its good values.
    content.write("Scriptables/GameSettings.json", R"({
        "defaultSencitivity": "fast", "defaultMusic": 40, "defaultQuality": "Ultra",
        "menuScene": 7, "defaultControlType": "UI" })");
    content.write("Scriptables/PlayerModel.json", R"({
        "defaultMoney": 1.5,
        "worldsPrices": [ {"gameWorld": "Cave", "price": 10}, {"gameWorld": "Moon", "price": 1},
                          {"gameWorld": "Winter"}, {"gameWorld": 1, "price": 20} ] })");
    engine::Engine e(content.path());
    engine::log::startCapture();
    // The asset is loaded by this first access, so the log capture has to be running already.
    GameSettings& s = gs();
    EXPECT_FLOAT_EQ(s.defaultSencitivity, 1.0f);
    EXPECT_EQ(s.defaultMusic, 40) << "good fields are read";
    // "Ultra" names no quality, so the built-in value stays.
    EXPECT_EQ(s.defaultQuality, Quality::Medium);
    EXPECT_EQ(s.menuScene, MainScenes::Menu);
    EXPECT_EQ(s.defaultControlType, ControlType::UI) << "a single value serves every device";
    PlayerModel& m = pm();
    // 1.5 is refused as a whole number rather than cut down to 1.
    EXPECT_EQ(m.defaultMoney, 5000);
    // Of the four entries two remain: "Moon" is no known world and the first Winter entry has no
    // price.
    ASSERT_EQ(m.worldsPrices.size(), 2u);
    EXPECT_EQ(m.worldsPrices[0].gameWorld, GameWorlds::Cave);
    // This is the fourth entry of the file, which gives the world as the number 1; names and
    // numbers are both accepted.
    EXPECT_EQ(m.worldsPrices[1].gameWorld, GameWorlds::Winter);
    EXPECT_EQ(m.worldsPrices[1].price, 20);
    const auto& lines = engine::log::captured();
    // Looks for a part of the message, so the checks pin the file and field named but not the rest
    // of the wording.
    auto logged = [&](const std::string& part) {
        for (const auto& l : lines)
            if (l.message.find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(logged("GameSettings.json: field 'defaultSencitivity'"));
    EXPECT_TRUE(logged("field 'defaultQuality'"));
    EXPECT_TRUE(logged("field 'menuScene'"));
    EXPECT_TRUE(logged("PlayerModel.json: field 'defaultMoney'"));
    // The index counts entries as they stand in the file, not in the shortened list, so the author
    // can find the bad one.
    EXPECT_TRUE(logged("worldsPrices[1]"));
    EXPECT_TRUE(logged("worldsPrices[2]"));
    engine::log::stopCapture();
}

TEST_F(Settings, MissingAssetIsReportedAndTriedAgain) {
    statetest::ScratchContent content("missing-asset");
    // Takes away the settings file alone, so that the load fails for this asset.
    std::filesystem::remove(std::filesystem::path(content.path()) / "Scriptables" /
                            "GameSettings.json");
    engine::Engine e(content.path());
    engine::log::startCapture();
    GameSettings& standIn = gs();
    EXPECT_EQ(standIn.menuScene, MainScenes::Menu) << "built-in defaults keep the game going";
    EXPECT_FALSE(GameSettings::privateInstance);
    // Written while the engine runs. The new value can be seen because the failed load was not
    // remembered either.
    content.write("Scriptables/GameSettings.json", R"({"defaultMusic": 12})");
    EXPECT_EQ(gs().defaultMusic, 12) << "the next access tries the store again";
    // Now that the load has succeeded the asset is kept, which ends the retries.
    EXPECT_TRUE(GameSettings::privateInstance);
    engine::log::stopCapture();
}

}  // namespace
