/*
 * Keeps a browsed world (localSelectedWorld) apart from the stored one and redraws the page from
 * it. An arrow press changes the index, then showWorld swaps the backdrop and WorldStatus decides
 * between the open look, the score lock, Winter's countdown and the "Coming soon" panel. These
 * states share the same labels, so each overwrites what the one before left there, and the order
 * of the calls decides what is seen. Only onSelectWorld writes the stored world; disabling the
 * page puts the backdrop back to it.
 */
#include "game/ui/WorldControllerScript.h"

#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/render/SceneAtmosphere.h"
#include "game/settings/GameSettings.h"
#include "game/settings/PlayerModel.h"
#include "game/state/GameManager.h"
#include "game/state/HighScoerTable.h"
#include "game/ui/AbstractUIScript.h"
#include "game/ui/MenuBackdropCamera.h"
#include "game/world/SharedTerrain.h"
#include "game/world/WorldDefinition.h"
#include "game/world/WorldPreview.h"

engine::Handle<WorldControllerScript> WorldControllerScript::instance;

namespace {

// These helpers skip an unset or destroyed target, so a scene may leave out optional parts of the
// page without checks at each call.
void setActive(const engine::Handle<engine::Object>& o, bool on) {
    if (engine::Object* p = o.get()) p->setActive(on);
}
void setActive(const engine::Handle<engine::ui::Text>& t, bool on) {
    if (engine::ui::Text* p = t.get()) p->object().setActive(on);
}
void setText(const engine::Handle<engine::ui::Text>& t, const std::string& s) {
    if (engine::ui::Text* p = t.get()) p->setText(s);
}
// Pads to two digits but does not cut: 7 gives "07" and 100 gives "100". The buffer holds the
// longest int with its sign.
std::string twoDigits(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}
int storedWorld() {
    return static_cast<int>(GameManager::instance().getSelectedWorld());
}

}  // namespace

void WorldControllerScript::awake() {
    instance = this;
    fillFromContent();
}

void WorldControllerScript::onDestroy() {
    // A newer page may have registered itself in the meantime; its registration must survive this
    // one's end.
    if (instance.get() == this) instance.reset();
}

void WorldControllerScript::fillFromContent() {
    for (WorldsModel& w : worlds) {
        // Sky and fog are filled in separately, so an entry is skipped only when it names no
        // content or already has both. One with its own sky but a fog End of 0 still gets the
        // content's fog.
        if (w.world.empty() || (w.shkbox && w.fog.End > 0)) continue;
        auto& store = engine().resources();
        if (!store.locate(w.world, {".json"})) continue;  // not built yet: the fallback shows
        auto def = store.load<world::WorldDefinition>(w.world);
        if (!def) continue;
        const world::Atmosphere& a = def->atmosphere;
        if (!w.shkbox) {
            auto sky = std::make_shared<engine::Material>(engine::Material::Shader::Sky);
            sky->setColor("_TopColor", a.skyTop);
            sky->setColor("_HorizonColor", a.skyHorizon);
            sky->setColor("_BottomColor", a.skyBottom);
            w.shkbox = sky;
        }
        if (w.fog.End <= 0) w.fog = Fog{a.fogColor, a.fogStart, a.fogEnd};
    }
}

void WorldControllerScript::onEnable() {
    // The page's own list answers for the browsed world (the main menu has one as well).
    if (HighScoerTable* t = highScoerTable.get()) GameManager::highScoerTable = t;
    // Taken before the stored world's model is switched on, so currentActiveWorld is the model
    // found active on arrival.
    getCurrentWorld();
    activateSelectedWorld();
    // Each visit starts from the stored world, whatever was browsed last time. The score, name and
    // status calls below depend on this index.
    localSelectedWorld = storedWorld();
    GameManager::instance().getScore(static_cast<GameWorlds>(localSelectedWorld));
    setText(currentWorldName, nameOf(static_cast<GameWorlds>(localSelectedWorld)));
    WorldStatus();
}

void WorldControllerScript::start() {
    showWorld(static_cast<GameWorlds>(localSelectedWorld));
}

void WorldControllerScript::onDisable() {
    // Leaving without choosing: the backdrop goes back to the stored world.
    showWorld(static_cast<GameWorlds>(storedWorld()));
    // The countdown queues itself again each second, so leaving the page has to remove the pending
    // call.
    cancelInvoke("counrDawnTime");
}

void WorldControllerScript::update() {
    if (const int s = arrows_.poll(); s > 0)
        onRightArrow();
    else if (s < 0)
        onLeftArrow();
}

void WorldControllerScript::onRightArrow() {
    AbstractUIScript::playClick();
    setWorld(1);
}

void WorldControllerScript::onLeftArrow() {
    AbstractUIScript::playClick();
    setWorld(-1);
}

void WorldControllerScript::setWorld(int step) {
    const int n = static_cast<int>(worlds.size());
    // The index has to move before the calls below, which all read it. With six worlds, right from
    // 5 gives 6 and wraps to 0, and left from 0 gives -1 and wraps to 5. Only steps of one wrap.
    localSelectedWorld += step;
    if (step == -1 && localSelectedWorld < 0)
        localSelectedWorld = n - 1;
    else if (step == 1 && localSelectedWorld == n)
        localSelectedWorld = 0;
    showWorld(static_cast<GameWorlds>(localSelectedWorld));
    getCurrentWorldScore();
    WorldStatus();
}

void WorldControllerScript::showWorld(GameWorlds type) {
    // Price and name follow localSelectedWorld, not the type passed in. The two differ when
    // onDisable shows the stored world while another is browsed; onEnable sets the name afresh.
    checkPrice();
    setText(currentWorldName, nameOf(static_cast<GameWorlds>(localSelectedWorld)));
    // The entry to show: the world's own, or Mountains' while the world has no model yet.
    const WorldsModel* shown = nullptr;
    for (const WorldsModel& w : worlds)
        if (w.type == type && w.model) shown = &w;
    if (!shown)
        for (const WorldsModel& w : worlds)
            if (w.type == GameWorlds::Mountains && w.model) shown = &w;
    // Every other model goes off first, so a model two entries share stays on.
    for (const WorldsModel& w : worlds)
        if (w.model && (!shown || w.model.get() != shown->model.get())) w.model->setActive(false);
    // Neither the world nor Mountains has a model: by now every model is off, and the camera, sky
    // and fog stay as they were.
    if (!shown) return;
    shown->model->setActive(true);
    // A world's light model knows where its jump-off is; the camera circles it.
    if (MenuBackdropCamera* cam = backdropCamera.get())
        if (auto* preview = shown->model->getComponent<WorldPreview>())
            if (const world::WorldLayout* l = preview->layout())
                cam->follow(preview->transform().position() + l->plan.jumpOff);
    // The sky and fog go on the atmosphere that now renders (the shown model's own).
    if (engine::SceneAtmosphere* atm = engine::SceneAtmosphere::current()) {
        if (shown->shkbox) atm->skyMaterial = shown->shkbox;
        if (shown->fog.End > 0) {
            atm->fogColor = shown->fog.color;
            atm->fogStart = shown->fog.Start;
            atm->fogEnd = shown->fog.End;
        }
    }
}

// Copies the browsed world's listed price into currentWorldPrcie, or 0 if it is not listed. The
// result is always true and does not tell whether the world is open; that is decided by isOpen,
// which uses priceOf and the scene's price fields.
bool WorldControllerScript::checkPrice() {
    currentWorldPrcie = 0;
    for (const WorldsPrice& p : GameManager::instance().getPlayerModel().getWorldPrice())
        if (static_cast<int>(p.gameWorld) == localSelectedWorld) currentWorldPrcie = p.price;
    return true;
}

// Takes the first active model in list order and leaves the handle empty if none is active.
void WorldControllerScript::getCurrentWorld() {
    currentActiveWorld.reset();
    for (const WorldsModel& w : worlds)
        if (w.model && w.model->activeSelf()) {
            currentActiveWorld = w.model;
            return;
        }
}

void WorldControllerScript::getCurrentWorldScore() {
    GameManager::instance().getScore(static_cast<GameWorlds>(localSelectedWorld));
}

// Uses the stored world as an index into worlds, so the list must keep the GameWorlds order; the
// bounds check covers a list that is too short. Other models are left alone here, as showWorld
// turns them off.
void WorldControllerScript::activateSelectedWorld() {
    const int s = storedWorld();
    if (s >= 0 && s < static_cast<int>(worlds.size()))
        setActive(worlds[static_cast<std::size_t>(s)].model, true);
}

int WorldControllerScript::priceOf(GameWorlds world) const {
    switch (world) {
        case GameWorlds::Skylands:
            return skylandsPrice;
        case GameWorlds::Forest:
            return forestPrice;
        case GameWorlds::Desert:
            return desertPrice;
        case GameWorlds::Cave:
            return cavePrice;
        default:
            return 0;
    }
}

bool WorldControllerScript::isOpen(GameWorlds world, int scoreSum, int countdown) const {
    // The limit of 2 has to match the one in counrDawnTime. The page shows one second less than
    // the countdown, so Winter opens when the clock reads 00:00:01.
    if (world == GameWorlds::Winter) return countdown <= 2;  // run down, or gone negative
    // Reaching the price exactly is enough: a price of 500 is open at 500 and locked at 499.
    return priceOf(world) <= scoreSum;
}

void WorldControllerScript::onSelectWorld() {
    AbstractUIScript::playClick();
    checkPrice();
    if (GameManager::scoreSumMax < PlayerModel::maxScore()) return;
    // Only an open world can be chosen, whatever pressed the button.
    const auto w = static_cast<GameWorlds>(localSelectedWorld);
    if (!isOpen(w, GameManager::scoreSumMax, GameManager::instance().GetTime()) || !isBuilt(w))
        return;
    GameManager::instance().setSelectedWorld(w);
    // Its terrain is made while the player is still in the menu, ready for PLAY.
    world::prefetchWorldsOfScene(engine().resources(), nameOf(w));
    // Comes after the world is stored, so that the selected mark appears on it at once.
    WorldStatus();
}

void WorldControllerScript::WorldStatus() {
    const int s = GameManager::scoreSumMax;
    const auto w = static_cast<GameWorlds>(localSelectedWorld);
    // Starts from the open look; the branches below only have to change what a lock needs. Without
    // this, a lock panel from the world browsed before would stay up.
    setActive(LockWorldPage, false);
    setActive(selectButton, true);
    setActive(maxValue, true);
    // The reverse of the score test in isOpen, so the panel and onSelectWorld agree on a score
    // equal to the price.
    const bool scoreLocked =
        w != GameWorlds::Mountains && w != GameWorlds::Winter && priceOf(w) > s;
    if (scoreLocked) {
        setActive(LockWorldPage, true);
        setActive(selectButton, false);
        setActive(maxValue, false);
        setText(worldUntilScore, "   " + std::to_string(priceOf(w)));
        setText(ScoreMap, "    " + std::to_string(s));
        setText(slash, "/");
        // The score lock needs two numbers and one separator; the hours and their colon could
        // still be there from Winter's countdown.
        setActive(slash1, false);
        setActive(ScoreMap1, false);
        setText(woldName, " Unlock new level");
        setText(OpenScorText, "Get more score to open");
        counrDawnTime();
    } else if (w == GameWorlds::Winter) {
        engine::log::info("in Time");
        counrDawnTime();
    } else {
        // For worlds other than Winter the call ends right after GetTime(), which starts an unset
        // countdown. Winter's clock therefore runs even if the player never browses to it.
        counrDawnTime();
    }
    // Must follow the branches above, as they would write over the "Coming soon" texts and could
    // show the select button again.
    if (!isBuilt(w)) showNotBuilt();
    showSelectedMark();
}

bool WorldControllerScript::isBuilt(GameWorlds world) const {
    // A negative value becomes a huge index in this cast, so the range check below catches it too.
    const auto i = static_cast<std::size_t>(world);
    if (i >= worlds.size() || worlds[i].world.empty()) return true;  // nothing to check against
    auto& store = engine().resources();
    return store.locate(worlds[i].world, {".json"}) &&
           store.locate("Scenes/" + nameOf(world), {".json"});
}

void WorldControllerScript::showNotBuilt() {
    setActive(LockWorldPage, true);
    setActive(selectButton, false);
    setActive(maxValue, false);
    // Score numbers or countdown digits may have been written just before, so all five labels are
    // emptied under the new headline.
    for (const auto* t : {&worldUntilScore, &ScoreMap, &slash, &ScoreMap1, &slash1})
        setText(*t, "");
    setText(woldName, " Coming soon");
    setText(OpenScorText, "This world is still being built");
}

void WorldControllerScript::counrDawnTime() {
    const int t = GameManager::instance().GetTime();  // also starts an unset countdown
    // A negative time leaves the open look from WorldStatus in place. Each of these returns also
    // skips the invoke below, which ends the one-second cycle.
    if (t < 0 || localSelectedWorld != static_cast<int>(GameWorlds::Winter) ||
        !object().activeInHierarchy())
        return;
    // A countdown of 3725 gives r = 3724: 1 hour, 3724 / 60 - 60 = 2 minutes and 3724 % 60 = 4
    // seconds, shown as 01, 02 and 04.
    const int r = t - 1;
    const int hours = r / 3600, minutes = r / 60 - (r / 3600) * 60, seconds = r % 60;
    setActive(selectButton, false);
    setActive(LockWorldPage, true);
    setActive(maxValue, false);
    // Undoes the lock set just above once isOpen accepts Winter, so the button appears on the tick
    // at which a press is first accepted.
    if (t <= 2) {
        setActive(selectButton, true);
        setActive(LockWorldPage, false);
        setActive(maxValue, true);
    }
    engine::log::info(std::to_string(t <= 2 ? r : -10));
    // One refresh a second: a status refresh while Winter stays browsed replaces the pending one.
    cancelInvoke("counrDawnTime");
    invoke("counrDawnTime", 1.0f);
    // The score lock hides these two labels, and the countdown needs them for its hours.
    setActive(slash1, true);
    setActive(ScoreMap1, true);
    setText(ScoreMap1, "   " + twoDigits(hours));
    setText(ScoreMap, "             " + twoDigits(minutes));
    setText(worldUntilScore, "     " + twoDigits(seconds));
    setText(slash, "       :");
    setText(slash1, "   :");
    setText(woldName, " Unlock in");
    setText(OpenScorText, "Will open after time");
    // Each tick rewrites the labels and may show the select button, so an unbuilt Winter needs its
    // panel put back every time, not just in WorldStatus.
    if (!isBuilt(GameWorlds::Winter)) showNotBuilt();
}

void WorldControllerScript::showSelectedMark() {
    setActive(selectedMark, localSelectedWorld == storedWorld());
}

template <>
struct engine::FieldCodec<WorldControllerScript::Fog> {
    // A missing key keeps the member's default. A fog without "End" thus stays at 0, which lets
    // fillFromContent supply the content's fog.
    static void read(const Json& j, WorldControllerScript::Fog& out, LoadContext& ctx) {
        if (!j.is_object()) ctx.fail("expected a fog {color, Start, End}");
        if (j.contains("color")) FieldCodec<Vec4>::read(j["color"], out.color, ctx);
        if (j.contains("Start")) FieldCodec<float>::read(j["Start"], out.Start, ctx);
        if (j.contains("End")) FieldCodec<float>::read(j["End"], out.End, ctx);
    }
    static Json write(const WorldControllerScript::Fog& v, SaveContext&) {
        return {{"color", VecCodec<4>::write(v.color)}, {"Start", v.Start}, {"End", v.End}};
    }
};

template <>
struct engine::FieldCodec<WorldControllerScript::WorldsModel> {
    using M = WorldControllerScript::WorldsModel;
    // Every key is optional, but an entry without "type" stays Mountains, and showWorld would then
    // match it as that world.
    static void read(const Json& j, M& out, LoadContext& ctx) {
        if (!j.is_object()) ctx.fail("expected a world entry {type, model, shkbox, fog, world}");
        if (j.contains("type")) FieldCodec<GameWorlds>::read(j["type"], out.type, ctx);
        if (j.contains("model")) FieldCodec<Handle<Object>>::read(j["model"], out.model, ctx);
        if (j.contains("shkbox"))
            FieldCodec<std::shared_ptr<Material>>::read(j["shkbox"], out.shkbox, ctx);
        // Read and written back only so that loading and saving an entry does not lose it.
        if (j.contains("lighting")) FieldCodec<std::string>::read(j["lighting"], out.lighting, ctx);
        if (j.contains("fog")) FieldCodec<WorldControllerScript::Fog>::read(j["fog"], out.fog, ctx);
        if (j.contains("world")) FieldCodec<std::string>::read(j["world"], out.world, ctx);
    }
    static Json write(const M& v, SaveContext& ctx) {
        // Uses the same keys as read, so a saved entry loads again; a new member has to be added
        // to both.
        return {{"type", FieldCodec<GameWorlds>::write(v.type, ctx)},
                {"model", FieldCodec<Handle<Object>>::write(v.model, ctx)},
                {"shkbox", FieldCodec<std::shared_ptr<Material>>::write(v.shkbox, ctx)},
                {"lighting", v.lighting},
                {"fog", FieldCodec<WorldControllerScript::Fog>::write(v.fog, ctx)},
                {"world", v.world}};
    }
};

// The strings are the names scene data refers to, so their spelling has to stay even where it is
// odd. counrDawnTime is registered under the same string that invoke and cancelInvoke pass;
// renaming it means changing all of them together.
void WorldControllerScript::registerType() {
    engine::TypeRegistry::instance()
        .add<WorldControllerScript>("WorldControllerScript")
        .field("manuPage", &WorldControllerScript::manuPage)
        .field("maxValue", &WorldControllerScript::maxValue)
        .field("selectButton", &WorldControllerScript::selectButton)
        .field("LockWorldPage", &WorldControllerScript::LockWorldPage)
        .field("worldUntilScore", &WorldControllerScript::worldUntilScore)
        .field("ScoreMap", &WorldControllerScript::ScoreMap)
        .field("slash", &WorldControllerScript::slash)
        .field("ScoreMap1", &WorldControllerScript::ScoreMap1)
        .field("slash1", &WorldControllerScript::slash1)
        .field("woldName", &WorldControllerScript::woldName)
        .field("OpenScorText", &WorldControllerScript::OpenScorText)
        .field("worlds", &WorldControllerScript::worlds)
        .field("currentActiveWorld", &WorldControllerScript::currentActiveWorld)
        .field("currentWorldName", &WorldControllerScript::currentWorldName)
        .field("currentWodld", &WorldControllerScript::currentWodld)
        .field("localSelectedWorld", &WorldControllerScript::localSelectedWorld)
        .field("currentWorldPrcie", &WorldControllerScript::currentWorldPrcie)
        .field("skylandsPrice", &WorldControllerScript::skylandsPrice)
        .field("forestPrice", &WorldControllerScript::forestPrice)
        .field("desertPrice", &WorldControllerScript::desertPrice)
        .field("cavePrice", &WorldControllerScript::cavePrice)
        .field("highScoerTable", &WorldControllerScript::highScoerTable)
        .field("selectedMark", &WorldControllerScript::selectedMark)
        .field("backdropCamera", &WorldControllerScript::backdropCamera)
        .method("onRightArrow", &WorldControllerScript::onRightArrow)
        .method("onLeftArrow", &WorldControllerScript::onLeftArrow)
        .method("onSelectWorld", &WorldControllerScript::onSelectWorld)
        .method("counrDawnTime", &WorldControllerScript::counrDawnTime);
}
