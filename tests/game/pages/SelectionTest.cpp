// World and suit selection: which worlds and suits open at which cumulative score, Winter's
// countdown, browsing with wrap-around, the backdrop and the shared suit materials going back
// to the stored choice when the page closes, and what choosing stores.
#include <array>
#include <cmath>
#include <functional>

#include "PagesTestSupport.h"
#include "engine/render/SceneAtmosphere.h"
#include "game/flight/SuitWearer.h"
#include "game/settings/PlayerModel.h"
#include "game/settings/SettingsKeys.h"
#include "game/ui/MenuBackdropCamera.h"
#include "game/ui/MenuWorldPlate.h"
#include "game/ui/PageArrows.h"
#include "game/ui/SuitControllerScript.h"
#include "game/ui/WorldControllerScript.h"
#include "game/world/TriggerInput.h"
#include "game/world/WorldPreview.h"

namespace {

using engine::Object;

// PlayerModel is a single instance for the whole process, so a suit set in one test would carry
// into the next. It is reset on both sides of each test.
class Selection : public pagestest::Fresh {
  protected:
    void SetUp() override {
        Fresh::SetUp();
        PlayerModel::resetForTests();
    }
    void TearDown() override {
        Fresh::TearDown();
        PlayerModel::resetForTests();
    }
    // A bare object whose active state is all that the tests look at.
    Object* flag(const std::string& name, Object* parent) { return child(name, parent); }
};

// ---- worlds -----------------------------------------------------------------------------------

class Worlds : public Selection {
  protected:
    // The page is made inactive, so that prices, labels and models are in place before the
    // controller wakes; open() then activates it.
    void SetUp() override {
        Selection::SetUp();
        page = child("World chooser", nullptr, false);
        c = page->addComponent<WorldControllerScript>();
        c->skylandsPrice = 3000;
        c->forestPrice = 8000;
        c->desertPrice = 15000;
        c->cavePrice = 25000;
        c->selectButton = flag("Select", page);
        c->maxValue = flag("Open", page);
        lock = flag("Lock", page);
        c->LockWorldPage = lock;
        // The lock panel's labels serve two purposes. For a score-locked world worldUntilScore
        // holds the score needed and ScoreMap the score reached; for Winter they hold the seconds
        // and the minutes.
        c->worldUntilScore = label("Need", lock);
        c->ScoreMap = label("Have", lock);
        c->slash = label("Slash", lock);
        c->ScoreMap1 = label("Hours", lock);
        c->slash1 = label("Colon", lock);
        c->woldName = label("Headline", lock);
        c->OpenScorText = label("Line", lock);
        c->currentWorldName = label("Name", page);
        // Mountains and Skylands have a model with its own sky and fog; the others none yet.
        for (int i = 0; i < 6; ++i) {
            // Entries are pushed in enum order because the tests use the world's number as an
            // index. The fog distances carry that number, such as 102 and 1002 for Skylands, so a
            // check can tell whose fog is in use.
            WorldControllerScript::WorldsModel m;
            m.type = static_cast<GameWorlds>(i);
            if (i == 0 || i == 2) {
                Object* model = child(i == 0 ? "Mountains model" : "Skylands model");
                model->addComponent<engine::SceneAtmosphere>();
                // Mountains is the world chosen when nothing is stored, so its model is the one
                // that starts visible.
                model->setActive(i == 0);
                m.model = model;
                m.shkbox = std::make_shared<engine::Material>(engine::Material::Shader::Sky);
                m.fog = {{0.1f * static_cast<float>(i), 0.5f, 0.5f, 1},
                         100.0f + static_cast<float>(i),
                         1000.0f + static_cast<float>(i)};
            }
            c->worlds.push_back(m);
        }
    }
    // The score is set before activation, so the status drawn as the page wakes already uses it.
    void open(int score) {
        GameManager::scoreSumMax = score;
        page->setActive(true);
        frame();
    }
    // This steps to the right and relies on the wrap to reach a lower number. When the world is
    // already shown it does nothing, not even a redraw, so a test that changes the score calls
    // WorldStatus afterwards.
    void browseTo(GameWorlds w) {
        while (c->localSelectedWorld != static_cast<int>(w)) c->setWorld(1);
    }
    // locked and unlocked are not opposites: a page with one of the three objects left in the
    // wrong state fails both.
    bool locked() const {
        return lock->activeSelf() && !c->selectButton->activeSelf() && !c->maxValue->activeSelf();
    }
    bool unlocked() const {
        return !lock->activeSelf() && c->selectButton->activeSelf() && c->maxValue->activeSelf();
    }
    std::string text(const engine::Handle<engine::ui::Text>& t) const { return t->text; }
    Object* page = nullptr;
    Object* lock = nullptr;
    WorldControllerScript* c = nullptr;
};

TEST_F(Worlds, ScoreLockedWorldsOpenWhenTheSumReachesTheirThreshold) {
    // Browsing passes Winter, and a stored countdown keeps that from starting a new one.
    store::setInt(keys::time, 5000);
    open(0);
    const struct {
        GameWorlds world;
        int price;
    } worlds[] = {{GameWorlds::Skylands, 3000},
                  {GameWorlds::Forest, 8000},
                  {GameWorlds::Desert, 15000},
                  {GameWorlds::Cave, 25000}};
    // The scores lie on both sides of the limit: for Skylands 2999 is locked and 3000 is open, so
    // the comparison includes the price itself.
    for (const auto& w : worlds)
        for (int score : {0, w.price - 1, w.price, w.price + 1}) {
            SCOPED_TRACE(nameOf(w.world) + " at " + std::to_string(score));
            GameManager::scoreSumMax = score;
            browseTo(w.world);
            c->WorldStatus();
            // The last argument is the countdown, which has no say for a world that opens by
            // score.
            EXPECT_EQ(c->isOpen(w.world, score, 5000), score >= w.price);
            if (score < w.price) {
                EXPECT_TRUE(locked());
                EXPECT_EQ(text(c->worldUntilScore), "   " + std::to_string(w.price));
                EXPECT_EQ(text(c->ScoreMap), "    " + std::to_string(score));
                EXPECT_EQ(text(c->slash), "/");
                // The hours and the second colon belong to Winter's clock, and must be hidden here
                // because the panel is shared.
                EXPECT_FALSE(c->ScoreMap1->object().activeSelf());
                EXPECT_FALSE(c->slash1->object().activeSelf());
                EXPECT_EQ(text(c->woldName), " Unlock new level");
                EXPECT_EQ(text(c->OpenScorText), "Get more score to open");
            } else {
                EXPECT_TRUE(unlocked());
            }
        }
    // Mountains is open with nothing banked.
    GameManager::scoreSumMax = 0;
    // One step to the right from Cave, where the loop ended.
    browseTo(GameWorlds::Mountains);
    c->WorldStatus();
    EXPECT_TRUE(unlocked());
}

// The clock shows one second less than the stored number: 14400 becomes 14399 s, which is
// 03:59:59. Winter opens when the shown time is down to 1 s, so a stored 3 is locked and a stored
// 2 is open.
TEST_F(Worlds, WinterShowsItsCountdownUntilItHasRunDown) {
    const struct {
        int stored;
        bool open;
        const char *hours, *minutes, *seconds;
    } cases[] = {
        {14400, false, "   03", "             59", "     59"},
        {3, false, "   00", "             00", "     02"},
        {2, true, "   00", "             00", "     01"},
    };
    // This score is past every price, so Winter staying locked shows that score does not open it.
    open(100000);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.stored);
        store::setInt(keys::time, k.stored);
        browseTo(GameWorlds::Winter);
        // The status is worked out a second time after browseTo, and the clock still reads the
        // same: drawing it takes nothing off the stored time.
        c->WorldStatus();
        EXPECT_EQ(k.open, unlocked());
        EXPECT_EQ(!k.open, locked());
        EXPECT_EQ(text(c->ScoreMap1), k.hours);
        EXPECT_EQ(text(c->ScoreMap), k.minutes);
        EXPECT_EQ(text(c->worldUntilScore), k.seconds);
        EXPECT_EQ(text(c->slash), "       :");
        EXPECT_EQ(text(c->slash1), "   :");
        EXPECT_EQ(text(c->woldName), " Unlock in");
        EXPECT_TRUE(c->isInvoking("counrDawnTime")) << "refreshed every second";
        // Leaving Winter matters for the next case, since browseTo would otherwise find the world
        // already shown and not enter it afresh.
        c->setWorld(1);
    }
    // The page refreshes the time every second of its own accord.
    store::setInt(keys::time, 100);
    browseTo(GameWorlds::Winter);
    // 100 - 1 = 99 s is 1 min 39 s.
    EXPECT_EQ(text(c->worldUntilScore), "     39");
    store::setInt(keys::time, 99);
    // The store is changed by hand and nothing is called, so the new text can only come from the
    // page's own scheduled refresh.
    frames(50);
    EXPECT_EQ(text(c->worldUntilScore), "     38");
    EXPECT_EQ(text(c->ScoreMap), "             01");
    // Past the end the world stays open for good and nothing is scheduled.
    c->setWorld(1);
    // More frames than the refresh needs: the call still pending runs out, finds another world
    // shown and does not schedule itself again.
    frames(60);
    EXPECT_FALSE(c->isInvoking("counrDawnTime")) << "the chain ends once Winter is left";
    // A negative time counts as run down. Unlike the stored 2 above, which is open but still
    // scheduled, it leaves no refresh behind.
    store::setInt(keys::time, -5);
    browseTo(GameWorlds::Winter);
    EXPECT_TRUE(unlocked());
    EXPECT_FALSE(c->isInvoking("counrDawnTime"));
    EXPECT_TRUE(c->isOpen(GameWorlds::Winter, 0, -5));
    EXPECT_FALSE(c->isOpen(GameWorlds::Winter, 0, 3));
}

TEST_F(Worlds, AnUnsetCountdownStartsAt19200WhenWinterIsShown) {
    open(0);
    browseTo(GameWorlds::Winter);
    // The start value is written to the store and not just shown. The clock then reads 19199 s,
    // which is 05:19:59.
    EXPECT_EQ(store::getInt(keys::time, 0), 19200);
    EXPECT_EQ(text(c->ScoreMap1), "   05");
    EXPECT_TRUE(locked());
}

TEST_F(Worlds, BrowsingWrapsAndLeavingPutsTheStoredWorldBack) {
    store::setInt(keys::time, 5000);
    open(0);
    ASSERT_EQ(c->localSelectedWorld, 0);
    EXPECT_EQ(text(c->currentWorldName), "Mountains");
    // Left from number 0 goes to the last world, number 5.
    c->onLeftArrow();
    EXPECT_EQ(c->localSelectedWorld, static_cast<int>(GameWorlds::Cave));
    EXPECT_EQ(text(c->currentWorldName), "Cave");
    c->onRightArrow();
    EXPECT_EQ(c->localSelectedWorld, 0) << "right from Cave wraps to Mountains";

    Object* mountains = c->worlds[0].model.get();
    Object* skylands = c->worlds[2].model.get();
    browseTo(GameWorlds::Skylands);
    EXPECT_TRUE(skylands->activeSelf());
    EXPECT_FALSE(mountains->activeSelf());
    // The sky and the fog are checked through the atmosphere in force, because showing the model
    // alone would not prove that its settings were applied.
    engine::SceneAtmosphere* atm = engine::SceneAtmosphere::current();
    ASSERT_TRUE(atm);
    EXPECT_EQ(atm->skyMaterial, c->worlds[2].shkbox);
    EXPECT_EQ(atm->fogEnd, 1002.0f);
    EXPECT_EQ(atm->fogStart, 102.0f);

    // Forest has no model yet: the backdrop falls back to Mountains.
    c->setWorld(1);
    EXPECT_TRUE(mountains->activeSelf());
    EXPECT_FALSE(skylands->activeSelf());
    EXPECT_EQ(text(c->currentWorldName), "Forest");

    // From Forest this goes through Desert, Cave, Mountains and Winter, so the wrap and the
    // fallback models are crossed on the way.
    browseTo(GameWorlds::Skylands);
    // Closing goes back to the stored world, still Mountains because nothing was chosen. The
    // atmosphere is asked for again afterwards, as another one may be current once the models have
    // changed over.
    page->setActive(false);  // leaving without choosing
    EXPECT_TRUE(mountains->activeSelf());
    EXPECT_FALSE(skylands->activeSelf());
    atm = engine::SceneAtmosphere::current();
    ASSERT_TRUE(atm);
    EXPECT_EQ(atm->skyMaterial, c->worlds[0].shkbox);
    EXPECT_EQ(atm->fogEnd, 1000.0f);
    EXPECT_EQ(text(c->currentWorldName), "Skylands") << "the label keeps the browsed name";
    EXPECT_EQ(GameSettings::instance().currentGameWorldType(), GameWorlds::Mountains);
}

TEST_F(Worlds, OnlyAnOpenWorldCanBeChosenAndTheChoiceIsStoredAtOnce) {
    store::setInt(keys::time, 5000);
    // One point short of Skylands' price.
    open(2999);
    browseTo(GameWorlds::Skylands);
    // The handler is called although its button is hidden, so the refusal has to come from the
    // handler's own check.
    c->onSelectWorld();
    EXPECT_EQ(GameSettings::instance().currentGameWorldType(), GameWorlds::Mountains)
        << "locked: nothing chosen";
    browseTo(GameWorlds::Winter);
    c->onSelectWorld();
    EXPECT_EQ(GameSettings::instance().currentGameWorldType(), GameWorlds::Mountains);

    GameManager::scoreSumMax = 3000;
    // Browsing away and back is what makes the page look at the new score.
    browseTo(GameWorlds::Skylands);
    c->onSelectWorld();
    EXPECT_EQ(GameSettings::instance().currentGameWorldType(), GameWorlds::Skylands);
    // The choice is stored as the world's number. The default of -1 would show a choice that was
    // never written.
    EXPECT_EQ(store::getInt(keys::currentWorldType, -1), 2);

    // Opening the page again starts on the chosen world.
    page->setActive(false);
    EXPECT_TRUE(c->worlds[2].model->activeSelf()) << "the backdrop stays on the choice";
    page->setActive(true);
    // No frame has run since activation: the page takes up the stored choice as it wakes.
    EXPECT_EQ(c->localSelectedWorld, 2);
    EXPECT_EQ(text(c->currentWorldName), "Skylands");
}

// Several lists can exist, and the one registered last answers through GameManager. The page's own
// list wakes with the page, after the menu's, and so takes over.
TEST_F(Worlds, TheBrowsedWorldsBestResultShowsOnThePagesList) {
    Object* t = child("Best", page);
    auto* table = t->addComponent<HighScoerTable>();
    table->recordsFlight = false;
    table->distenceText = label("Distance", t);
    c->highScoerTable = table;
    // A second list elsewhere in the menu that registered last.
    Object* other = child("Menu best", nullptr, false);
    auto* menuTable = other->addComponent<HighScoerTable>();
    // Set while the object is still inactive, so that the list does not record a flight as it
    // wakes.
    menuTable->recordsFlight = false;
    other->setActive(true);
    ASSERT_EQ(GameManager::highScoerTable.get(), menuTable);

    store::setInt(keys::time, 5000);
    store::setString(
        "MountainScores",
        R"({"mountainsScoreEntriesList":[{"Score":190,"Time":"00:10","Speed":150,"Distence":1000.0}]})");
    store::setString(
        "desertScores",
        R"({"desertScoreEntriesList":[{"Score":19,"Time":"00:02","Speed":90,"Distence":100.0},{"Score":380,"Time":"00:20","Speed":160,"Distence":2000.0}]})");
    open(0);
    EXPECT_EQ(GameManager::highScoerTable.get(), table) << "the page's list answers";
    EXPECT_EQ(table->distenceText->text, "1000 m");
    browseTo(GameWorlds::Desert);
    // Desert's two records are stored lowest first, and the list shows the one with the higher
    // score, 380 at 2000 m.
    EXPECT_EQ(table->distenceText->text, "2000 m");
    // A recorded flight would have added an entry with a score of 0, because no flight took place.
    EXPECT_EQ(store::getString("MountainScores").find("\"Score\":0"), std::string::npos)
        << "showing records nothing";
}

// ---- suits ------------------------------------------------------------------------------------

class Suits : public Selection {
  protected:
    // Each suit gets a solid texture of its own colour, from blue at 0 to red at 11, so both the
    // texture worn and the average colour identify the suit.
    void SetUp() override {
        Selection::SetUp();
        page = child("Suit chooser", nullptr, false);
        c = page->addComponent<SuitControllerScript>();
        for (int i = 0; i < 12; ++i)
            c->suits.push_back(engine::Texture::solid(
                {static_cast<float>(i) / 11.0f, 0.5f, 1.0f - static_cast<float>(i) / 11.0f, 1}));
        c->suitMat = std::make_shared<engine::Material>();
        c->helmetMat = std::make_shared<engine::Material>();
        c->wingMat = std::make_shared<engine::Material>();
        figure = child("Figure");
        c->suitsSkin = figure;
        c->selectButton = child("Select", page);
        lock = child("Lock", page);
        c->LockWorldPage = lock;
        c->worldUntilScore = label("Need", lock);
        c->ScoreMap = label("Have", lock);
        c->suitName = label("Name", page);
        c->suitCountText = label("Count", page);
    }
    void open(int score) {
        GameManager::scoreSumMax = score;
        page->setActive(true);
        frame();
    }
    // Textures are compared as objects, not by their pixels, and suit and helmet must agree. The
    // wings are left out because they take a colour instead of a texture.
    bool wears(int suit) const {
        const auto& t = c->suits[static_cast<std::size_t>(suit)];
        return c->suitMat->mainTexture == t && c->helmetMat->mainTexture == t;
    }
    Object* page = nullptr;
    Object* figure = nullptr;
    Object* lock = nullptr;
    SuitControllerScript* c = nullptr;
};

TEST_F(Suits, EachSuitOpensAtItsThresholdAndSportsAndBumpAlways) {
    open(0);
    // The thresholds are in suit order and do not rise steadily: suit 5 opens at 7000, before suit
    // 3 at 8000. A price of -1 marks a suit that needs no score.
    const std::array<int, 12> price{-1,    3000,  6000,  8000,  10000, 7000,
                                    14000, 20000, 23400, 30000, 40000, -1};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(c->threshold(i), price[static_cast<std::size_t>(i)]) << i;
        // For a suit without a threshold p becomes 0, and the score of -1 that p - 1 then gives is
        // skipped below.
        const int p = std::max(price[static_cast<std::size_t>(i)], 0);
        for (int score : {0, p - 1, p, p + 1}) {
            if (score < 0) continue;
            SCOPED_TRACE(nameOf(static_cast<Suit>(i)) + " at " + std::to_string(score));
            GameManager::scoreSumMax = score;
            c->suitStatus(i);
            const bool open = price[static_cast<std::size_t>(i)] < 0 || score >= p;
            EXPECT_EQ(lock->activeSelf(), !open);
            EXPECT_EQ(c->selectButton->activeSelf(), open);
            if (!open) {
                EXPECT_EQ(c->worldUntilScore->text, "   " + std::to_string(p));
                EXPECT_EQ(c->ScoreMap->text, "    " + std::to_string(score));
            }
        }
    }
    // At 3000 Blaze is open and Commuter shows what it needs; Valento opens before Military.
    GameManager::scoreSumMax = 3000;
    c->changeSuitTexture(1);
    EXPECT_FALSE(lock->activeSelf());
    c->changeSuitTexture(2);
    EXPECT_TRUE(lock->activeSelf());
    EXPECT_EQ(c->worldUntilScore->text, "   6000");
    EXPECT_EQ(c->ScoreMap->text, "    3000");
    // At 7000 the suit at index 5 has just reached its price, while index 3 is still 1000 short.
    GameManager::scoreSumMax = 7000;
    c->changeSuitTexture(5);
    EXPECT_FALSE(lock->activeSelf());
    c->changeSuitTexture(3);
    EXPECT_TRUE(lock->activeSelf());
}

TEST_F(Suits, BrowsingWrapsCountsAndDressesBothMaterials) {
    open(0);
    EXPECT_TRUE(figure->activeSelf()) << "shown while the page is open";
    EXPECT_EQ(c->suitNumber, 0) << "nothing stored: Sports";
    EXPECT_EQ(c->suitName->text, "Sports");
    // The count starts from one while suitNumber starts from zero.
    EXPECT_EQ(c->suitCountText->text, "1/12");
    EXPECT_TRUE(wears(0));
    c->onLeftArrow();
    EXPECT_EQ(c->suitNumber, 11);
    EXPECT_EQ(c->suitName->text, "Bump");
    EXPECT_EQ(c->suitCountText->text, "12/12");
    EXPECT_TRUE(wears(11));
    // The expected colour is computed by the same function from the suit's own texture, so this
    // checks which texture was used and not how the average is made.
    EXPECT_EQ(c->wingMat->color(), suits::averageColor(c->suits[11].get()))
        << "the wings take the suit's colour";
    c->onRightArrow();
    EXPECT_EQ(c->suitNumber, 0) << "right from Bump wraps to Sports";
    c->onRightArrow();
    c->onRightArrow();
    EXPECT_EQ(c->suitName->text, "Commuter");
    EXPECT_EQ(c->suitCountText->text, "3/12");
}

TEST_F(Suits, ChoosingStoresTheSuitAndLeavingPutsTheStoredOneBack) {
    // The highest threshold is 40000, so every suit is open and the lock plays no part in this
    // test.
    open(50000);
    c->changeSuit(true);
    c->onSelectSuit();
    EXPECT_EQ(PlayerModel::instance().currentSuitType(), Suit::Blaze);
    EXPECT_EQ(store::getInt(keys::currentSuitType, -1), 1);
    // Five steps on from 1 gives 6. The materials already wear that suit while the store still
    // holds 1.
    for (int i = 0; i < 5; ++i) c->changeSuit(true);  // Predator, not chosen
    EXPECT_TRUE(wears(6));
    // The materials are shared beyond the page, so a suit tried on but not chosen must come off
    // them when the page closes.
    page->setActive(false);
    EXPECT_TRUE(wears(1)) << "the stored suit goes back on";
    EXPECT_FALSE(figure->activeSelf());
    page->setActive(true);
    frame();
    EXPECT_TRUE(wears(1));
}

// The number is used as an index into the suits, so 42 has to be caught before any lookup.
TEST_F(Suits, AStoredNumberOutsideTheTwelveShowsSports) {
    store::setInt(keys::currentSuitType, 42);
    open(0);
    EXPECT_EQ(c->suitNumber, 0);
    EXPECT_TRUE(wears(0));
}

// Each skin is reduced to its average colour and each pair is compared once, 66 pairs for twelve
// suits.
TEST_F(Selection, TheTwelveSkinsAreInTheTreeAndLookApartFromAfar) {
    std::vector<engine::Color> means;
    for (int i = 0; i < suits::kCount; ++i) {
        const std::string path = suits::texturePath(static_cast<Suit>(i));
        auto t = e->resources().load<engine::Texture>(path);
        ASSERT_TRUE(t) << path;
        EXPECT_GE(t->width(), 128) << path;
        means.push_back(suits::averageColor(t.get()));
    }
    for (std::size_t a = 0; a < means.size(); ++a)
        for (std::size_t b = a + 1; b < means.size(); ++b) {
            const engine::Color d = means[a] - means[b];
            // This is the straight-line distance in red, green and blue with alpha left out. A
            // difference of 0.04 in each channel gives about 0.069 and would fail.
            EXPECT_GT(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 0.07f)
                << nameOf(static_cast<Suit>(a)) << " and " << nameOf(static_cast<Suit>(b))
                << " look alike from afar";
        }
    EXPECT_EQ(suits::texturePath(static_cast<Suit>(12)), "");
}

TEST_F(Selection, TheAviatorPutsOnTheStoredSuit) {
    PlayerModel::instance().setCurrentSuitType(Suit::Moonchase);
    // The object is inactive until its materials are set, since the suit is put on as it wakes,
    // with no frame run.
    Object* o = child("Aviator", nullptr, false);
    auto* w = o->addComponent<SuitWearer>();
    w->suitMat = std::make_shared<engine::Material>();
    w->helmetMat = std::make_shared<engine::Material>();
    // The material starts out dark, so the white expected below shows that the wearer resets the
    // tint as well as the texture.
    w->suitMat->setColor("_Color", {0.1f, 0.1f, 0.1f, 1});
    o->setActive(true);
    auto moon = e->resources().load<engine::Texture>("Textures/Suits/Moonchase");
    ASSERT_TRUE(moon);
    // Loading the same path again gives the same texture object, which this comparison depends on.
    EXPECT_EQ(w->suitMat->mainTexture, moon);
    EXPECT_EQ(w->helmetMat->mainTexture, moon);
    EXPECT_EQ(w->suitMat->color(), engine::Color(1, 1, 1, 1)) << "the skin shows untinted";
}

// ---- the main menu's plate and the desktop arrows ---------------------------------------------

TEST_F(Selection, TheMenuPlateShowsTheChosenWorldAndItsBestWithoutRecordingAFlight) {
    // 123 is a number the stored record does not contain, so finding it at the end would mean that
    // the plate had saved the old flight.
    GameManager::totalScore = 123;  // a flight's score still in the record
    GameSettings::instance().setCurrentGameWorldType(GameWorlds::Desert);
    store::setString(
        "desertScores",
        R"({"desertScoreEntriesList":[{"Score":380,"Time":"00:20","Speed":160,"Distence":2000.0}]})");
    Object* plate = child("Plate", nullptr, false);
    auto* p = plate->addComponent<MenuWorldPlate>();
    p->worldName = label("Name", plate);
    Object* t = child("Best", plate);
    auto* table = t->addComponent<HighScoerTable>();
    table->recordsFlight = false;
    table->scoreText = label("Score", t);
    p->highScoerTable = table;
    // Waking the plate must both name the world and fill the list, as no frame runs before the
    // checks.
    plate->setActive(true);
    EXPECT_EQ(p->worldName->text, "DESERT");
    EXPECT_EQ(table->scoreText->text, "380");
    EXPECT_EQ(store::getString("desertScores").find("123"), std::string::npos);
}

// A reading of 0.6 makes a step and then blocks further ones until the stick is back near rest.
// 0.4 is not low enough for that, 0.2 is, so 0.6, 0.4, 0.6, 0.2, 0.7 gives two steps. Crossing
// straight to the other side counts as a new push.
TEST(PageArrowsSteps, OnePushOneStepWhateverTheDevice) {
    const struct {
        std::vector<float> readings;
        std::vector<int> steps;
    } cases[] = {
        {{0, 1, 1, 1, 0}, {0, 1, 0, 0, 0}},                 // a held key steps once
        {{1, 0, 1}, {1, 0, 1}},                             // pushed again
        {{-1, -1, 0, -1}, {-1, 0, 0, -1}},                  // left
        {{0.6f, 0.4f, 0.6f, 0.2f, 0.7f}, {1, 0, 0, 0, 1}},  // a stick must come back to rest
        {{1, -1}, {1, -1}},                                 // straight across
        {{0.3f, -0.4f, 0}, {0, 0, 0}},                      // inside the dead band
    };
    for (const auto& k : cases) {
        // Each case has its own object, because step remembers the last push.
        PageArrows a;
        std::vector<int> got;
        for (float r : k.readings) got.push_back(a.step(r));
        EXPECT_EQ(got, k.steps);
    }
}

}  // namespace

namespace {

// The shipped menu: one world entry per world in order, the thresholds rising and agreeing
// with the player data's price list, and the twelve suit skins in suit order.
TEST_F(Selection, TheMenuSceneAuthorsEveryWorldAndSuitInOrder) {
    auto scene = e->resources().load<engine::JsonAsset>("Scenes/Menu");
    ASSERT_TRUE(scene);
    // These point into the JSON held by scene, so scene has to live as long as they are used.
    const engine::Json* world = nullptr;
    const engine::Json* suit = nullptr;
    // The walk is held in a std::function because the lambda calls itself for the children. It
    // goes to every depth, so the controllers may sit anywhere in the scene.
    std::function<void(const engine::Json&)> walk = [&](const engine::Json& o) {
        if (o.contains("components"))
            for (const auto& c : o["components"]) {
                if (c.value("type", "") == "WorldControllerScript") world = &c;
                if (c.value("type", "") == "SuitControllerScript") suit = &c;
            }
        if (o.contains("children"))
            for (const auto& k : o["children"]) walk(k);
    };
    for (const auto& o : scene->json["objects"]) walk(o);
    // Without this check, a controller missing from the scene would lead to a null pointer being
    // read below.
    ASSERT_TRUE(world && suit);

    const auto& entries = (*world)["worlds"];
    ASSERT_EQ(entries.size(), 6u);
    // Order matters because the page uses a world's number as its index into this list.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(entries[static_cast<std::size_t>(i)]["type"], nameOf(static_cast<GameWorlds>(i)));
    // The scene and the player data each hold their own copy of the prices, and the loop further
    // down ties them together. A price changed in one place must be changed in the other.
    const int prices[] = {(*world)["skylandsPrice"], (*world)["forestPrice"],
                          (*world)["desertPrice"], (*world)["cavePrice"]};
    for (int i = 1; i < 4; ++i) EXPECT_LT(prices[i - 1], prices[i]) << "unlocks one after another";
    const GameWorlds scored[] = {GameWorlds::Skylands, GameWorlds::Forest, GameWorlds::Desert,
                                 GameWorlds::Cave};
    for (int i = 0; i < 4; ++i) {
        // A world absent from the price list leaves -1, which fails with its name instead of
        // passing unnoticed.
        int listed = -1;
        for (const WorldsPrice& p : PlayerModel::instance().getWorldPrice())
            if (p.gameWorld == scored[i]) listed = p.price;
        EXPECT_EQ(listed, prices[i]) << nameOf(scored[i]);
    }

    const auto& skins = (*suit)["suits"];
    ASSERT_EQ(skins.size(), static_cast<std::size_t>(suits::kCount));
    // The scene lists paths, and these must match the ones the suit number leads to, or the menu
    // and the flight would show different skins for one choice.
    for (int i = 0; i < suits::kCount; ++i)
        EXPECT_EQ(skins[static_cast<std::size_t>(i)], suits::texturePath(static_cast<Suit>(i)));
}

}  // namespace

namespace {

TEST_F(Worlds, AWorldNotBuiltYetIsComingSoonAndCannotBeChosen) {
    // The run-down countdown and the score of 100000 would open Winter and Forest, so the lock
    // seen here can come from nothing but the missing content.
    store::setInt(keys::time, -1);
    c->worlds[0].world = "Worlds/Mountains";  // in the tree, with its scene
    c->worlds[3].world = "Worlds/NoSuchWorld";
    c->worlds[1].world = "Worlds/NoSuchWinter";
    open(100000);
    c->WorldStatus();
    EXPECT_TRUE(unlocked()) << "Mountains is built";
    for (GameWorlds w : {GameWorlds::Forest, GameWorlds::Winter}) {
        SCOPED_TRACE(nameOf(w));
        browseTo(w);
        EXPECT_TRUE(locked());
        EXPECT_EQ(text(c->woldName), " Coming soon");
        EXPECT_EQ(text(c->worldUntilScore), "");
        // As with a locked world, the choice is refused by the handler itself.
        c->onSelectWorld();
        EXPECT_EQ(GameSettings::instance().currentGameWorldType(), GameWorlds::Mountains);
    }
    // The fixture gives Skylands no content name, and an entry like that is judged by score alone.
    browseTo(GameWorlds::Skylands);  // names no content: nothing to check against
    EXPECT_TRUE(unlocked());
}

}  // namespace

namespace {

TEST_F(Worlds, TheBackdropCameraCirclesTheJumpOffOfTheWorldShown) {
    store::setInt(keys::time, 5000);
    Object* camObj = child("Backdrop camera");
    auto* cam = camObj->addComponent<MenuBackdropCamera>();
    // With no turning the camera stays at its start angle, so its place can be worked out exactly.
    cam->degreesPerSecond = 0;
    cam->followWorld = true;
    c->backdropCamera = cam;
    // The preview starts inactive and is given its settings first, because its layout is built
    // when it is first shown.
    Object* model = child("Skylands preview", nullptr, false);
    auto* preview = model->addComponent<WorldPreview>();
    preview->world = GameWorlds::Skylands;
    preview->samples = 65;
    preview->landmarks = 0;
    // This replaces the plain model that the fixture gave to Skylands, and has to happen before
    // the page opens.
    c->worlds[2].model = model;
    open(100000);
    browseTo(GameWorlds::Skylands);
    ASSERT_TRUE(preview->layout()) << "the light model is built when it is first shown";
    // The camera circles the jump-off point shifted by its own center. The expected place comes
    // from positionAt, so the test checks which point is circled and not the shape of the circle.
    const engine::Vec3 want =
        cam->positionAt(preview->layout()->plan.jumpOff + cam->center, cam->startAngle);
    EXPECT_LT(glm::length(camObj->transform().position() - want), 0.01f);
}

}  // namespace
