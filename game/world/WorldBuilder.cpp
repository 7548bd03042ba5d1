/*
 * Builds the whole scene of a world in one pass of awake: it loads the definition, takes the
 * ground that scenes of the same world share, copies the ground's plan, and then creates the
 * scene's objects as children of this component's transform. The later steps read def_ and plan_,
 * so both are filled before any of them runs. The terrain has to be built ahead of the parts,
 * because buildParts finds the floor and the roof through TerrainSurface's static accessors.
 * Moving the aviator and the objects carried with it comes last and needs only the plan.
 */
#include "game/world/WorldBuilder.h"

#include <random>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/LoadStages.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SceneAtmosphere.h"
#include "engine/render/Texture.h"
#include "game/scenes/WorldManagerScript.h"
#include "game/scenes/WorldPartScript.h"
#include "game/world/SharedTerrain.h"
#include "game/world/TerrainSurface.h"
#include "game/world/TriggerInput.h"
#include "game/world/WorldLayout.h"

// The builder whose awake ran last; scripts reach it, and through it the plan and definition, by
// current().
engine::Handle<WorldBuilder> WorldBuilder::current_;

// Clears the handle only while it still refers to this builder. If another scene's builder woke
// before this one is destroyed, the handle is already the newcomer's and must be left alone.
void WorldBuilder::onDestroy() {
    if (current_.get() == this) current_.reset();
}

void WorldBuilder::awake() {
    // Set before the load, so current() answers even when the definition fails; definition() is
    // then null and plan() is a default plan, which callers have to expect.
    current_ = this;
    def_ = engine().resources().load<world::WorldDefinition>(world);
    if (!def_) {
        engine::log::error("world '" + world + "' could not be loaded: the scene has no ground");
        return;
    }
    // Made once per process (started early by SharedTerrain::prefetch) and shared.
    {
        engine::LoadStageTimer timer("ground");
        ground_ = world::SharedTerrain::get(world, *def_);
    }
    // A copy, so the reference that plan() hands out lives as long as this builder and does not
    // depend on the shared ground.
    plan_ = ground_->plan;

    // The max keeps a negative answer from the name lookup out of setLayer; layer 0 is used then.
    const int terrainLayer = std::max(engine::layers::nameToLayer("Terrain"), 0);
    // Makes one child object with a TerrainSurface, for the floor or for a cave's roof. The roof
    // flag picks which detail distance applies, and only the floor is given the shared collider
    // bounds. These fields are assigned ahead of build so they are in place when it runs.
    auto addSurface = [&](const char* name, std::shared_ptr<const world::TerrainShape> shape,
                          const world::SurfaceColors& colors, bool roof,
                          std::shared_ptr<const world::TerrainShape> turned = nullptr) {
        engine::Object* o = engine().createObject(name);
        o->transform().setParent(&transform(), false);
        o->setLayer(terrainLayer);
        auto* surface = o->addComponent<TerrainSurface>();
        surface->fineDistance = roof ? def_->ceiling.fineDistance : def_->fineDistance;
        if (!roof) surface->colliderBounds = ground_->colliderBounds;
        surface->build(std::move(shape), colors, def_->quadsPerChunk, roof, std::move(turned));
        // Touching the ground (or a cave's roof) ends the flight.
        if (engine::Object* g = surface->groundObject())
            g->addComponent<TriggerInput>()->triggerType = TriggerType::GroundChecker;
    };
    {
        engine::LoadStageTimer timer("terrain");
        addSurface("Terrain", ground_->shape, def_->surface, false);
        if (ground_->roof)
            addSurface("Roof", ground_->roof, def_->ceiling.colors, true, ground_->roofTurned);
    }

    buildAtmosphere();
    buildOutcrop();
    buildZones();
    {
        engine::LoadStageTimer timer("coins");
        buildCoins();
    }
    {
        engine::LoadStageTimer timer("parts");
        buildParts();
    }

    if (aviator) {
        // Carried objects keep their offset in the aviator's own axes.
        const engine::Vec3 from = aviator->position();
        const engine::Quat fromRot = aviator->rotation();
        // Only the heading is kept: any pitch or roll the aviator had in the scene is dropped.
        const engine::Quat toRot = engine::euler(0, plan_.heading, 0);
        const engine::Vec3 stand = plan_.rim + engine::Vec3(0, standHeight, 0);
        for (auto& t : carry) {
            // An empty handle in the list is passed over; the others still move.
            if (!t) continue;
            // Undoing the old rotation turns the world offset into the aviator's own axes, and
            // toRot turns it back out. With an unturned aviator and a heading of 90, a camera at
            // (0, 0, -5) from it ends at (-5, 0, 0) from the new spot.
            const engine::Vec3 local = glm::inverse(fromRot) * (t->position() - from);
            t->setPosition(stand + toRot * local);
            // Read from right to left: the object's rotation, made relative to the old aviator,
            // then turned with the new one.
            t->setRotation(toRot * glm::inverse(fromRot) * t->rotation());
        }
        aviator->setPosition(stand);
        aviator->setRotation(toRot);
    }
}

// Puts the sun on a child object, whose rotation gives the light its direction, and the sky and
// fog settings on the builder's own object. The two are joined by the atm->sun pointer.
void WorldBuilder::buildAtmosphere() {
    const world::Atmosphere& a = def_->atmosphere;
    engine::Object* sunObj = engine().createObject("Sun");
    sunObj->transform().setParent(&transform(), false);
    sunObj->transform().setRotation(engine::lookRotation(a.sunDirection));
    auto* sun = sunObj->addComponent<engine::Light>();
    sun->color = a.sunColor;
    sun->intensity = a.sunIntensity;
    auto* atm = object().addComponent<engine::SceneAtmosphere>();
    atm->skyTopColor = a.skyTop;
    atm->skyHorizonColor = a.skyHorizon;
    atm->skyBottomColor = a.skyBottom;
    atm->ambientColor = a.ambient;
    atm->fogColor = a.fogColor;
    atm->fogStart = a.fogStart;
    atm->fogEnd = a.fogEnd;
    atm->sun = sun;
    // The alpha of the daylight colour is the switch. At 0 no panorama is made, skyMaterial is
    // left as it was, and the colours set above describe the sky alone.
    if (a.daylight.w > 0) {
        // The sky as a panorama: its usual gradient, brightening to daylight high up.
        constexpr int kRows = 128, kCols = 2;
        std::vector<std::uint8_t> rgba;
        rgba.reserve(kRows * kCols * 4);
        for (int row = 0; row < kRows; ++row) {
            // Bottom row first: looking straight down.
            const float y =
                std::sin((static_cast<float>(row) + 0.5f) / kRows * 3.1415927f - 1.5707964f);
            // Leaves the horizon colour quickly and settles towards the top or bottom: 0 at the
            // horizon, 0.75 at y = 0.5 and 1 straight up or down.
            const float t = std::abs(y) * (2 - std::abs(y));
            engine::Color c = glm::mix(a.skyHorizon, y >= 0 ? a.skyTop : a.skyBottom, t);
            if (y > 0) {
                // A smooth step over 0.25 of y. With daylightFrom at 0.45 the blend starts at y =
                // 0.45, is half way at 0.575 and is complete from 0.7 up.
                const float u = std::clamp((y - a.daylightFrom) / 0.25f, 0.0f, 1.0f);
                c = glm::mix(c, a.daylight, u * u * (3 - 2 * u));
            }
            for (int col = 0; col < kCols; ++col) {
                // The channels are clamped before the cast, because converting a float outside the
                // byte's range is undefined. The fourth byte is opaque whatever the blended alpha
                // was.
                for (int k = 0; k < 3; ++k)
                    rgba.push_back(static_cast<std::uint8_t>(std::clamp(c[k], 0.0f, 1.0f) * 255));
                rgba.push_back(255);
            }
        }
        auto sky = std::make_shared<engine::Material>(engine::Material::Shader::Unlit);
        sky->setMainTexture(engine::Texture::fromPixels(kCols, kRows, std::move(rgba)));
        atm->skyMaterial = sky;
    }
}

void WorldBuilder::buildOutcrop() {
    // A slab of rock from the ledge's front edge out to the rim the aviator stands on. It is no
    // ground (the fall from its tip goes past it; the ground below is the terrain): its
    // collider, on the world parts' layer, only keeps the views from looking through it.
    const engine::Vec3 from = plan_.edge, to = plan_.rim;
    const float length = glm::distance(from, to);
    // With edge and rim nearly together there is no spur to build, and the division by length
    // below would be unstable or by zero.
    if (length < 0.5f) return;
    constexpr float kBack = 3.0f, kThick = 3.5f, kWidth = 4.5f;
    engine::Object* o = engine().createObject("Outcrop");
    o->transform().setParent(&transform(), false);
    const engine::Vec3 dir = (to - from) / length;
    // The slab starts kBack behind the edge and ends at the rim, with its top at the height of the
    // line between them. For a length of 10 it is 13 long and centred 3.5 past the edge, so it
    // spans -3 to 10.
    o->transform().setPosition(from + dir * ((length - kBack) * 0.5f) +
                               engine::Vec3(0, -kThick * 0.5f, 0));
    o->transform().setRotation(engine::euler(0, plan_.heading, 0));
    o->transform().setLocalScale({kWidth, kThick, length + kBack});
    o->setLayer(std::max(engine::layers::nameToLayer("WorldPart"), 0));
    o->addComponent<engine::BoxCollider>();
    // Drawn as the boulder stretched along the slab (about 12 x 7 x 10 units, its middle 1.5 up),
    // so the jump-off reads as a spur of rock, not a box; the lumps rise a little round the feet.
    engine::Object* look = engine().createObject("Outcrop rock");
    look->transform().setParent(&o->transform(), false);
    // These factors work inside the slab's own scale: dividing by the rock's size fits it to the
    // slab, and 1.3 and 1.15 let it overhang in width and length.
    look->transform().setLocalScale({1.3f / 12.0f, 1.0f / 7.0f, 1.15f / 10.0f});
    // Brings the rock's middle down to the slab's, then 0.05 of the thickness lower, which is
    // 0.175 units.
    look->transform().setLocalPosition({0, -1.5f / 7.0f - 0.05f, 0});
    look->setLayer(o->layer());
    auto* r = look->addComponent<engine::MeshRenderer>();
    r->mesh = engine().resources().load<engine::Mesh>("Meshes/Rock");
    r->material = engine().resources().load<engine::Material>("Materials/VertexColored");
}

void WorldBuilder::buildZones() {
    const int layer = std::max(engine::layers::nameToLayer("Trigger"), 0);
    // One material serves all the posts. It stays null when zones are hidden, and the loop below
    // tests it instead of showZones.
    std::shared_ptr<engine::Material> mark;
    if (showZones) {
        mark = std::make_shared<engine::Material>(engine::Material::Shader::Unlit);
        mark->setColor("_Color", engine::Color(1.0f, 0.35f, 0.8f, 0.35f));
    }
    int n = 0;
    for (const auto& z : plan_.zones) {
        engine::Object* o = engine().createObject("Bonus zone " + std::to_string(++n));
        o->transform().setParent(&transform(), false);
        o->transform().setPosition(z.center);
        o->transform().setRotation(engine::euler(0, z.heading, 0));
        o->setLayer(layer);
        auto* box = o->addComponent<engine::BoxCollider>();
        box->size = z.size;
        box->isTrigger = true;
        o->addComponent<TriggerInput>()->triggerType = TriggerType::ExtremeBounsChecker;
        if (mark) {
            // Two thin posts either side of the zone's entry, like gates on a race line.
            for (float side : {-0.5f, 0.5f}) {
                engine::Object* post = engine().createObject("Post");
                post->transform().setParent(&o->transform(), false);
                // Local to the zone, whose object is turned but not scaled, so the offsets are
                // plain units: a zone 60 wide has its posts at -30 and 30, on its -z face.
                post->transform().setLocalPosition({side * z.size.x, 0, -z.size.z * 0.5f});
                post->transform().setLocalScale({1.5f, z.size.y * 0.5f, 1.5f});
                auto* r = post->addComponent<engine::MeshRenderer>();
                r->mesh = engine::Mesh::primitive("Cylinder");
                r->material = mark;
                r->castShadows = false;
            }
        }
    }
}

void WorldBuilder::buildCoins() {
    auto prefab = engine().resources().load<engine::JsonAsset>(coinPrefab);
    // Without the prefab the world is still built, only with no coins, so awake carries on to the
    // parts.
    if (!prefab) {
        engine::log::error("world '" + world + "': missing coin prefab '" + coinPrefab + "'");
        return;
    }
    engine::Object* coins = engine().createObject("Coins line");
    coins->transform().setParent(&transform(), false);
    for (const auto& line : plan_.coinLines)
        for (const auto& p : line) {
            engine::Object* c = engine().instantiate(*prefab, &coins->transform());
            if (c) c->transform().setPosition(p);
        }
}

// Creates placeholders from three sources in turn: islands, arches, then the scattered kinds. One
// index runs through them all, so part names and indices are unique within the world.
void WorldBuilder::buildParts() {
    auto* surface = TerrainSurface::current();
    // Parts are stood on the terrain's heights, so without a built surface there is nothing to
    // place them on.
    if (!surface || !surface->shape()) return;
    const world::TerrainShape& s = *surface->shape();
    engine::Object* partsRoot = engine().createObject("World parts");
    partsRoot->transform().setParent(&transform(), false);
    auto* streamer = partsRoot->addComponent<WorldManagerScript>();
    streamer->distenc = def_->streamingRadius;
    if (aviator) streamer->Player = &aviator->object();
    int index = 0;
    // A sky world's islands stream in like any part, each one sized and placed by the plan.
    for (const world::Island& is : plan_.islands) {
        engine::Object* p = engine().createObject("Part " + std::to_string(index));
        p->transform().setParent(&partsRoot->transform(), false);
        p->transform().setPosition(is.centre);
        p->transform().setLocalScale(engine::Vec3(is.radius));
        auto* part = p->addComponent<WorldPartScript>();
        part->index = index++;
        part->name = "Island";
    }
    for (const world::WorldPlan::Arch& a : plan_.arches) {
        engine::Object* p = engine().createObject("Part " + std::to_string(index));
        p->transform().setParent(&partsRoot->transform(), false);
        p->transform().setPosition(a.foot);
        p->transform().setRotation(engine::euler(0, a.heading, 0));
        p->transform().setLocalScale(engine::Vec3(a.scale));
        auto* part = p->addComponent<WorldPartScript>();
        part->index = index++;
        part->name = "Arch";
    }
    const TerrainSurface* roof = TerrainSurface::roof();
    // A fixed seed repeats the same layout on each load. All kinds share this one sequence, so
    // adding a draw, or changing a kind's rules or count, also moves the parts of the kinds after
    // it.
    std::mt19937 rng(def_->partsSeed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // Keeps scattered parts off the outer 2 percent of the terrain: a size of 8000 gives spots
    // from -3920 to 3920.
    const float half = s.size() * 0.5f * 0.98f;
    // At least 1, so a flat terrain does not divide by zero in h01.
    const float range = std::max(s.maxHeight() - s.minHeight(), 1.0f);
    for (const world::PartKind& k : def_->parts) {
        const std::string prefix = "WorldParts/worldPart";
        // A prefab under the usual prefix is known by its ending, so "WorldParts/worldPart3"
        // becomes "3"; any other path is kept whole.
        const std::string name =
            k.prefab.rfind(prefix, 0) == 0 ? k.prefab.substr(prefix.size()) : k.prefab;
        // One part for each opening, with no random draws, so these kinds do not disturb the
        // layout of the others.
        if (k.placement == "opening") {
            for (const world::WorldPlan::Opening& o : plan_.openings) {
                // An opening beyond the terrain's edge has no floor to ask for, so its own height
                // is used.
                const float floorH = s.contains(o.centre.x, o.centre.z)
                                         ? s.height(o.centre.x, o.centre.z)
                                         : o.centre.y;
                engine::Object* p = engine().createObject("Part " + std::to_string(index));
                p->transform().setParent(&partsRoot->transform(), false);
                p->transform().setPosition({o.centre.x, floorH, o.centre.z});
                p->transform().setLocalScale(engine::Vec3(o.radius * k.maxScale));
                auto* part = p->addComponent<WorldPartScript>();
                part->index = index++;
                part->name = name;
            }
            continue;
        }
        int placed = 0;
        // Up to 20 tries for each part wanted: a count of 100 stops after 2000 tries. Kinds with
        // strict rules may therefore end up with fewer than their count.
        for (int attempt = 0; attempt < k.count * 20 && placed < k.count; ++attempt) {
            float x = (unit(rng) * 2 - 1) * half, z = (unit(rng) * 2 - 1) * half;
            if (k.nearLine > 0 && !plan_.line.empty()) {
                // Picks a point of the line by truncating: with 11 points a draw of 0.55 gives
                // 5.5, hence point 5.
                const engine::Vec3& on = plan_.line[static_cast<std::size_t>(
                    unit(rng) * static_cast<float>(plan_.line.size() - 1))];
                // The square root spreads spots evenly over the disc; without it they would crowd
                // at its middle. A quarter of the draws fall within half the radius, as that is a
                // quarter of the area.
                const float a = unit(rng) * 6.2831853f, r = std::sqrt(unit(rng)) * k.nearLine;
                x = on.x + std::cos(a) * r;
                z = on.z + std::sin(a) * r;
                // Needed only here: the disc can reach past the terrain, while the plain spot
                // above lies within half.
                if (!s.contains(x, z)) continue;
            }
            const float h = s.height(x, z);
            // Height as a fraction of the terrain's range: 300 on a terrain from -200 to 800 is
            // 0.5.
            const float h01 = (h - s.minHeight()) / range;
            if (h01 < k.minHeight01 || h01 > k.maxHeight01) continue;
            // 0 on level ground, rising towards 1 on a vertical face; a maxSlope of 0.6 allows
            // about 66 degrees.
            if (1.0f - s.normal(x, z).y > k.maxSlope) continue;
            // Keep the ledge clear, and the line where the kind asks for it.
            const float clear = 80 + k.clearOfLine;
            // Measured flat, ignoring height, from both the jump-off and the rim. A kind with
            // clearOfLine 50 keeps 130 units from each.
            if (glm::distance(engine::Vec2(x, z), engine::Vec2(plan_.jumpOff.x, plan_.jumpOff.z)) <
                    clear ||
                glm::distance(engine::Vec2(x, z), engine::Vec2(plan_.rim.x, plan_.rim.z)) < clear)
                continue;
            // Testing clearOfLine first spares other kinds the walk along the whole line.
            if (k.clearOfLine > 0 && distanceToLine({x, z}) < k.clearOfLine) continue;
            float y = h - k.sink;
            if (k.placement != "ground") {
                float top = 0;
                // Roof parts and columns need a roof over this spot, at least 30 units above the
                // floor; otherwise the try is spent. A roof part is then raised by sink, into the
                // rock overhead, where a column keeps its floor height.
                if (!roof || !roof->heightAt(x, z, top) || top < h + 30) continue;
                // Roof parts hang from it; columns stand on the floor (and reach the roof).
                if (k.placement == "roof") y = top + k.sink;
            }
            engine::Object* p = engine().createObject("Part " + std::to_string(index));
            p->transform().setParent(&partsRoot->transform(), false);
            p->transform().setPosition({x, y, z});
            p->transform().setRotation(engine::euler(0, unit(rng) * 360, 0));
            const float sc = k.minScale + (k.maxScale - k.minScale) * unit(rng);
            p->transform().setLocalScale({sc, sc, sc});
            auto* part = p->addComponent<WorldPartScript>();
            part->index = index++;
            part->name = name;  // registers itself with the streamer on its first frame
            ++placed;
        }
    }
}

// Takes the smallest distance to the line's segments, seen from above.
float WorldBuilder::distanceToLine(engine::Vec2 p) const {
    float best = 1e30f;
    // Written as i + 1 < size so an empty line does not wrap the unsigned count; with fewer than
    // two points the loop is skipped and 1e30 comes back.
    for (std::size_t i = 0; i + 1 < plan_.line.size(); ++i) {
        const engine::Vec2 a{plan_.line[i].x, plan_.line[i].z},
            b{plan_.line[i + 1].x, plan_.line[i + 1].z};
        const engine::Vec2 ab = b - a;
        // How far along the segment the nearest point lies, held between its ends. For a segment
        // from (0, 0) to (10, 0), p = (4, 3) gives 0.4 and distance 3, while (13, 4) is held at 1
        // and gives 5. The 1e-6 covers two equal points.
        const float t =
            std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
        best = std::min(best, glm::distance(p, a + ab * t));
    }
    return best;
}
