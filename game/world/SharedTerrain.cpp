/*
 * Keeps generated grounds in one store for the process, each entry a shared future found by key
 * and checked against a copy of its inputs. Both prefetch and get go through entryFor under the
 * store's mutex; prefetch can start the work early, while get copies the future, lets the lock go
 * and only then waits. Entries pushed out while a worker still runs move to a retired list, so
 * dropping them does not block. prefetchWorldsOfScene reads a scene's JSON ahead of its load to
 * learn which worlds to start.
 */
#include "game/world/SharedTerrain.h"

#include "game/world/WorldLayout.h"

#include <algorithm>
#include <future>
#include <list>
#include <mutex>
#include <tuple>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Threads.h"

namespace world {
namespace {

// Whether two definitions make the same ground. Every field that shapes the heights or the
// plan takes part; a new field must join the list (the sizes below catch one forgotten).
auto terrainFields(const TerrainParams& p) {
    // The tuple holds references, so comparing copies nothing, but it must not outlive the
    // parameters it was made from.
    return std::tie(p.size, p.samples, p.minHeight, p.maxHeight, p.seed, p.ridgeScale,
                    p.ridgeWeight, p.ridgeOctaves, p.hillScale, p.hillWeight, p.hillOctaves, p.warp,
                    p.sharpness, p.terraces, p.floor, p.peak, p.peakHeight, p.peakRadius,
                    p.massifRadius, p.lowland);
}
auto planFields(const PlanParams& p) {
    return std::tie(p.ledgeDistance, p.ledgeRadius, p.cliffDrop, p.cliffSlope, p.cliffWidth,
                    p.cliffMeander, p.valleyFloor, p.valleyRelief, p.rimDrop, p.glideRatio,
                    p.headings, p.spread, p.zoneClearance, p.zoneSize, p.zoneSpacing, p.zoneReach,
                    p.maxZones, p.coinClearance, p.coinSpacing, p.coinsPerLine, p.coinLineSpacing,
                    p.maxCoinLines);
}
static_assert(sizeof(TerrainParams) == 21 * 4,
              "TerrainParams changed: add the new field to terrainFields() in SharedTerrain.cpp");
static_assert(sizeof(PlanParams) == 24 * 4,
              "PlanParams changed: add the new field to planFields() in SharedTerrain.cpp");

// The size checks above cover terrain and plan only, so a new roof or island field has to be added
// to its list by hand.
auto roofFields(const CeilingParams& c) {
    return std::tie(c.enabled, c.blur, c.headroom, c.headroomVariation, c.variationScale,
                    c.ledgeHeadroom, c.seed, c.openings, c.openingRadius, c.openingDepth,
                    c.openingStart, c.openingSpan);
}
auto islandFields(const IslandParams& i) {
    return std::tie(i.enabled, i.count, i.chain, i.chainSpacing, i.minRadius, i.maxRadius,
                    i.jumpRadius, i.drop, i.spread, i.top, i.seed);
}

// A copy by value, so a definition edited in place later still differs from what was stored, and a
// worker never reads the caller's object.
struct Recipe {
    TerrainParams terrain;
    PlanParams plan;
    float peakSearch = 0;
    CeilingParams roof;
    IslandParams islands;
    bool operator==(const Recipe& o) const {
        return terrainFields(terrain) == terrainFields(o.terrain) &&
               planFields(plan) == planFields(o.plan) && peakSearch == o.peakSearch &&
               roofFields(roof) == roofFields(o.roof) &&
               islandFields(islands) == islandFields(o.islands);
    }
};

Recipe recipeOf(const WorldDefinition& d) {
    // Filled by position: the order must follow Recipe's members.
    return {d.terrain, d.plan, d.peakSearch, d.ceiling, d.islands};
}

struct Entry {
    std::string key;
    Recipe recipe;
    std::shared_future<std::shared_ptr<const WorldGround>> ground;
};

constexpr std::size_t kKept = 2;

struct Store {
    std::mutex mutex;
    std::list<Entry> entries;  // most recently used first
    // Grounds dropped while a worker was still making them. The last handle on a worker's
    // result waits for the worker when it goes, so they are let go only once made: dropping
    // one must not stall the frame that starts another world.
    std::vector<std::shared_future<std::shared_ptr<const WorldGround>>> retired;
};

bool running(const std::shared_future<std::shared_ptr<const WorldGround>>& f) {
    // A deferred future answers "deferred", not "timeout", so it counts as not running; it has no
    // thread that letting go would wait for.
    return f.valid() && f.wait_for(std::chrono::seconds(0)) == std::future_status::timeout;
}
Store& store() {
    static Store s;
    return s;
}

// Parts of the definition outside the recipe keep their defaults here. Anything new that the
// layout reads must therefore join Recipe, its comparison, recipeOf and this copy.
std::shared_ptr<const WorldGround> makeShared(const Recipe& r) {
    WorldDefinition d;
    d.terrain = r.terrain;
    d.plan = r.plan;
    d.peakSearch = r.peakSearch;
    d.ceiling = r.roof;
    d.islands = r.islands;
    return std::make_shared<const WorldGround>(SharedTerrain::make(d));
}

// Finds or starts the entry for key (under the lock); moves it to the front.
Entry& entryFor(Store& s, const std::string& key, const Recipe& recipe, bool async) {
    auto it = std::find_if(s.entries.begin(), s.entries.end(),
                           [&](const Entry& e) { return e.key == key; });
    if (it != s.entries.end() && !(it->recipe == recipe)) {
        // Retired before the erase: letting go of the last handle on a running worker would wait
        // for it with the mutex held.
        if (running(it->ground)) s.retired.push_back(it->ground);
        s.entries.erase(it);
        it = s.entries.end();
    }
    if (it == s.entries.end()) {
        // The task captures its own copy of the recipe, so it needs neither the caller's argument
        // nor this entry. Without async, or without worker threads, it is deferred and runs inside
        // the first get.
        Entry e{key, recipe, {}};
        e.ground =
            std::async(async && engine::kWorkerThreads ? std::launch::async : std::launch::deferred,
                       [recipe] { return makeShared(recipe); })
                .share();
        s.entries.push_front(std::move(e));
        // Older worlds go; a scene still holding one keeps its copy alive until it closes.
        std::erase_if(s.retired, [](const auto& f) { return !running(f); });
        // With B and A stored, asking for C gives C, B, A, and A goes from the back.
        while (s.entries.size() > kKept) {
            if (running(s.entries.back().ground)) s.retired.push_back(s.entries.back().ground);
            s.entries.pop_back();
        }
        return s.entries.front();
    }
    // Relinks the node without copying the entry or its future.
    s.entries.splice(s.entries.begin(), s.entries, it);
    return s.entries.front();
}

}  // namespace

WorldGround SharedTerrain::make(const WorldDefinition& d) {
    WorldGround g;
    WorldLayout layout = layoutWorld(d);
    g.plan = std::move(layout.plan);
    // Moved before the bounds are worked out below, since they read the heights through g.shape.
    g.shape = std::move(layout.ground);
    g.roof = std::move(layout.roof);
    if (g.roof)
        g.roofTurned =
            std::make_shared<const TerrainShape>(g.roof->upsideDown(std::move(layout.spare)));
    g.colliderBounds =
        engine::HeightfieldBounds::of(g.shape->samples(), g.shape->samples(), g.shape->heights());
    return g;
}

void SharedTerrain::prefetch(const std::string& key, std::shared_ptr<const WorldDefinition> def) {
    if (!def) return;
    Store& s = store();
    std::lock_guard lock(s.mutex);
    // The recipe is copied before this returns, so the definition need not live until the worker
    // is done.
    entryFor(s, key, recipeOf(*def), true);
}

std::shared_ptr<const WorldGround> SharedTerrain::get(const std::string& key,
                                                      const WorldDefinition& def) {
    std::shared_future<std::shared_ptr<const WorldGround>> ground;
    {
        Store& s = store();
        std::lock_guard lock(s.mutex);
        // Copying the future under the lock keeps the ground reachable even if another thread
        // drops the entry. The false matters only for a new entry; one already prefetched keeps
        // its worker.
        ground = entryFor(s, key, recipeOf(def), false).ground;
    }
    // Done with the mutex free, so other threads can use the store during a long wait. A failure
    // while making the ground is thrown from here.
    return ground.get();  // waits for a worker, or makes it here (deferred)
}

bool SharedTerrain::ready(const std::string& key) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    // A deferred entry also gives false, and stays so until some get makes it; polling this does
    // not start the work.
    for (const Entry& e : s.entries)
        if (e.key == key)
            return e.ground.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    return false;
}

// Takes both lists out under the lock and waits outside it, so other calls are not held up by the
// workers.
void SharedTerrain::clear() {
    std::list<Entry> old;
    std::vector<std::shared_future<std::shared_ptr<const WorldGround>>> retired;
    {
        Store& s = store();
        std::lock_guard lock(s.mutex);
        old.swap(s.entries);
        retired.swap(s.retired);
    }
    for (auto& f : retired) f.wait();
    // Waiting on a deferred future would run it, making a world only to throw it away, so those
    // are skipped.
    for (Entry& e : old)
        if (e.ground.valid() &&
            e.ground.wait_for(std::chrono::seconds(0)) != std::future_status::deferred)
            e.ground.wait();
}

void prefetchWorldsOfScene(engine::ResourceStore& store, const std::string& sceneName) {
    const auto file = store.locate("Scenes/" + sceneName, {".json"});
    if (!file) return;
    const auto text = engine::readTextFile(*file);
    if (!text) return;
    // The last argument turns parse exceptions off; broken JSON comes back as a discarded value,
    // tested next.
    const auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.contains("objects") || !doc["objects"].is_array()) return;
    for (const auto& o : doc["objects"]) {
        if (!o.is_object() || !o.contains("components") || !o["components"].is_array()) continue;
        for (const auto& c : o["components"]) {
            if (!c.is_object() || c.value("type", "") != "WorldBuilder") continue;
            // The path doubles as the store's key, so a later get finds this work only if it asks
            // with the same string.
            const std::string path = c.value("world", "Worlds/Mountains");
            // Caught per component, so one world that fails to load does not keep the others from
            // starting.
            try {
                if (auto def = store.load<WorldDefinition>(path))
                    SharedTerrain::prefetch(path, def);
            } catch (const engine::ContentError&) {
                // The scene's own load reports it, with the scene's context.
            }
        }
    }
}

}  // namespace world
