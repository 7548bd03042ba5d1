/*
 * Puts a coarse model of one world under its own object: waking calls show(), which finds the
 * definition, swaps the old model for a new one and, if asked, sets the scene's sky, fog and sun.
 * The layout and ground meshes are worked out once per pair of world and sample count and shared
 * through a process-wide cache, while scene objects, islands and landmarks are made again on each
 * show. Landmarks are scattered beside the plan's line by a seeded generator. shown_ has to be set
 * before buildModel(), which uses it in the cache key.
 */
#include "game/world/WorldPreview.h"

#include <glm/gtc/matrix_transform.hpp>

#include <map>
#include <random>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SceneAtmosphere.h"
#include "game/world/TerrainChunks.h"

namespace {

// Both members are filled together, and a null layout marks an entry not built yet. Models draw
// these same meshes, so editing one in place would change it wherever it is shown.
struct Cached {
    std::shared_ptr<world::WorldLayout> layout;
    std::vector<std::shared_ptr<engine::Mesh>> ground;
};
// Keyed by world and sample count, so 129 and 257 samples of one world are separate entries. The
// definition is not part of the key: a later change to it does not reach ground already cached.
std::map<std::pair<int, int>, Cached>& cache() {
    static std::map<std::pair<int, int>, Cached> c;
    return c;
}

// A value without a registered name is treated as Mountains, so the caller gets a usable name in
// either case.
std::string nameOfWorld(GameWorlds w) {
    const std::string* n = engine::EnumNames<GameWorlds>::nameOf(w);
    return n ? *n : std::string("Mountains");
}

}  // namespace

std::shared_ptr<world::WorldDefinition> WorldPreview::definitionOf(engine::Engine& e,
                                                                   GameWorlds w) {
    return e.resources().load<world::WorldDefinition>("Worlds/" + nameOfWorld(w));
}

// With a null sun only the colours and fog are set, and the scene keeps the sun it had.
void WorldPreview::applyTo(const world::Atmosphere& a, engine::SceneAtmosphere& atm,
                           engine::Light* sun) {
    atm.skyTopColor = a.skyTop;
    atm.skyHorizonColor = a.skyHorizon;
    atm.skyBottomColor = a.skyBottom;
    atm.ambientColor = a.ambient;
    atm.fogColor = a.fogColor;
    atm.fogStart = a.fogStart;
    atm.fogEnd = a.fogEnd;
    if (sun) {
        sun->color = a.sunColor;
        sun->intensity = a.sunIntensity;
        sun->transform().setRotation(engine::lookRotation(a.sunDirection));
        atm.sun = sun;
    }
}

void WorldPreview::awake() {
    show(world);
}

// The definition is settled before anything is destroyed, so a false return leaves the old model
// and atmosphere in place. The public field world is read on waking only and does not follow later
// calls.
bool WorldPreview::show(GameWorlds w) {
    auto def = definitionOf(engine(), w);
    if (!def && w != GameWorlds::Mountains) {
        engine::log::warning("world preview: no definition for '" + nameOfWorld(w) +
                             "', showing Mountains");
        def = definitionOf(engine(), GameWorlds::Mountains);
    }
    if (!def) return false;
    if (model_) engine().destroy(model_.get());
    // When Mountains stands in, this still holds the world asked for, so shown() reports that one
    // and the layout is cached under it.
    shown_ = w;
    atmosphere_ = def->atmosphere;
    buildModel(*def);
    if (applyAtmosphere) {
        auto* atm = getComponent<engine::SceneAtmosphere>();
        if (!atm) atm = object().addComponent<engine::SceneAtmosphere>();
        engine::Light* sun = nullptr;
        // Looks at direct children only, and the last one with a light wins. A sun made below
        // becomes such a child, so the next show() reuses it.
        for (engine::Transform* c : transform().children())
            if (auto* l = c->object().getComponent<engine::Light>()) sun = l;
        if (!sun) {
            engine::Object* o = engine().createObject("Preview sun");
            o->transform().setParent(&transform(), false);
            sun = o->addComponent<engine::Light>();
        }
        applyTo(atmosphere_, *atm, sun);
    }
    return true;
}

void WorldPreview::buildModel(const world::WorldDefinition& def) {
    // Makes an empty entry on first use. The reference stays good because a std::map does not move
    // its elements.
    Cached& c = cache()[{static_cast<int>(shown_), samples}];
    if (!c.layout) {
        c.layout = std::make_shared<world::WorldLayout>(world::layoutWorld(def, samples));
        const world::TerrainShape& s = *c.layout->ground;
        // Keeps a chunk from being wider than the grid: 257 samples give min(64, 256) = 64 quads,
        // 33 samples give 32.
        const int quads = std::min(64, s.samples() - 1);
        world::TerrainChunks chunks(s, def.surface, quads);
        const engine::Vec3 eye = c.layout->plan.jumpOff;
        for (int cz = 0; cz < chunks.chunksPerSide(); ++cz)
            for (int cx = 0; cx < chunks.chunksPerSide(); ++cx) {
                // Fine around the flight, coarse at the edges.
                const int level = std::min(chunks.levelFor(cx, cz, eye, 5000.0f), 2);
                world::ChunkGeometry g = chunks.build(cx, cz, level);
                auto m = std::make_shared<engine::Mesh>();
                m->setVertices(std::move(g.positions));
                m->setNormals(std::move(g.normals));
                m->setColors(std::move(g.colors));
                m->setIndices(std::move(g.indices));
                c.ground.push_back(std::move(m));
            }
    }
    layout_ = c.layout;
    engine::Object* root = engine().createObject("Preview of " + def.name);
    root->transform().setParent(&transform(), false);
    model_ = root;
    auto ground = std::make_shared<engine::Material>(engine::Material::Shader::Lit);
    ground->setColor("_Color", engine::Color(1, 1, 1, 1));
    for (std::size_t i = 0; i < c.ground.size(); ++i) {
        engine::Object* o = engine().createObject("Ground " + std::to_string(i));
        o->transform().setParent(&root->transform(), false);
        auto* r = o->addComponent<engine::MeshRenderer>();
        r->mesh = c.ground[i];
        r->material = ground;
        r->castShadows = false;
    }
    const world::WorldPlan& plan = layout_->plan;
    auto vertexColored = engine().resources().load<engine::Material>("Materials/VertexColored");
    // Islands, coarsely.
    for (std::size_t i = 0; i < plan.islands.size(); ++i) {
        const world::Island& is = plan.islands[i];
        world::IslandGeometry g =
            world::islandGeometry(is.seed, 4, 18, engine::Color(0.36f, 0.6f, 0.27f, 1),
                                  engine::Color(0.52f, 0.47f, 0.42f, 1));
        auto m = std::make_shared<engine::Mesh>();
        m->setVertices(std::move(g.positions));
        m->setNormals(std::move(g.normals));
        m->setColors(std::move(g.colors));
        m->setIndices(std::move(g.indices));
        engine::Object* o = engine().createObject("Island " + std::to_string(i));
        o->transform().setParent(&root->transform(), false);
        o->transform().setLocalPosition(is.centre);
        // The geometry is in units of the island's radius: a vertex at (1, 0, 0) ends up one
        // radius from the centre.
        o->transform().setLocalScale(engine::Vec3(is.radius));
        auto* r = o->addComponent<engine::MeshRenderer>();
        r->mesh = m;
        r->material = vertexColored;
    }
    // A few of each kind of world part, along the flight line.
    if (plan.line.empty() || landmarks <= 0) return;
    // One generator serves all the kinds in turn and rejected tries draw from it too, so changing
    // one kind's limits also moves the landmarks of the kinds after it.
    std::mt19937 rng(def.partsSeed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const world::TerrainShape& s = *layout_->ground;
    for (const world::PartKind& k : def.parts) {
        if (k.placement == "roof") continue;  // the preview has no roof to hang them from
        auto prefab = engine().resources().load<engine::JsonAsset>(k.prefab);
        if (!prefab) continue;
        // The object may sit under an "object" key or be the whole document.
        const nlohmann::json& obj =
            prefab->json.contains("object") ? prefab->json["object"] : prefab->json;
        std::string meshPath, materialPath = "Materials/VertexColored";
        // If several components match, the last one's mesh is used. A component that names no
        // material keeps the one found so far.
        if (obj.contains("components"))
            for (const auto& comp : obj["components"])
                if (comp.value("type", "") == "InstancedMeshRenderer" ||
                    comp.value("type", "") == "MeshRenderer") {
                    meshPath = comp.value("mesh", "");
                    materialPath = comp.value("material", materialPath);
                }
        auto mesh = meshPath.empty() ? nullptr : engine().resources().load<engine::Mesh>(meshPath);
        if (!mesh) continue;
        engine::Object* o = engine().createObject("Landmarks " + k.prefab);
        o->transform().setParent(&root->transform(), false);
        auto* inst = o->addComponent<engine::InstancedMeshRenderer>();
        inst->mesh = mesh;
        inst->material = engine().resources().load<engine::Material>(materialPath);
        std::vector<engine::Mat4> m;
        // An even share in whole numbers: 60 landmarks over 7 kinds give 8 each. The cap of 30
        // tries per wanted instance ends the loop when few places fit, so a kind may get fewer.
        const int want = landmarks / std::max<int>(1, static_cast<int>(def.parts.size()));
        for (int tries = 0; static_cast<int>(m.size()) < want && tries < want * 30; ++tries) {
            const engine::Vec3 at = plan.line[static_cast<std::size_t>(
                unit(rng) * static_cast<float>(plan.line.size() - 1))];
            // The distance is from the picked point: a clearOfLine of 50 gives 130 to 1030 units.
            // Where the line bends, another stretch of it may be nearer.
            const float a = unit(rng) * 6.2831853f, r = k.clearOfLine + 80 + 900 * unit(rng);
            const float x = at.x + std::cos(a) * r, z = at.z + std::sin(a) * r;
            if (!s.contains(x, z)) continue;
            const float h = s.height(x, z);
            // Height as a fraction of the land's range: 700 between 200 and 1200 is 0.5. The floor
            // of 1 avoids dividing by zero on flat ground.
            const float h01 = (h - s.minHeight()) / std::max(s.maxHeight() - s.minHeight(), 1.0f);
            if (h01 < k.minHeight01 || h01 > k.maxHeight01) continue;
            // Seen from afar: larger than life.
            engine::Vec3 scale(2.5f * (k.minScale + (k.maxScale - k.minScale) * unit(rng)));
            if (k.placement == "column") {
                if (!layout_->roof) continue;
                const float top = layout_->roof->height(x, z);
                if (top <= h) continue;
                // Stretches a mesh one unit tall from sink below the ground to sink above the
                // roof: ground 100, roof 400 and sink 10 give a base at 90, a height of 320 and a
                // top at 410.
                scale.y = top - h + 2 * k.sink;
            }
            // Applied to a vertex from right to left: scale, then turn about up, then move, so the
            // stretch stays upright and the offset is not scaled.
            engine::Mat4 t = glm::translate(engine::Mat4(1), engine::Vec3(x, h - k.sink, z));
            t = t * glm::mat4_cast(engine::euler(0, unit(rng) * 360, 0));
            m.push_back(glm::scale(t, scale));
        }
        inst->setInstances(std::move(m));
    }
}
