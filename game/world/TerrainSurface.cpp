#include "game/world/TerrainSurface.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "game/world/RoofContact.h"

engine::Handle<TerrainSurface> TerrainSurface::current_;
engine::Handle<TerrainSurface> TerrainSurface::roof_;

void TerrainSurface::awake() {
    previous_ = current_;
    current_ = this;
}

void TerrainSurface::onDestroy() {
    if (current_.get() == this) current_.reset();
    if (roof_.get() == this) roof_.reset();
}

bool TerrainSurface::heightAt(float x, float z, float& h) const {
    if (!shape_ || !shape_->contains(x, z) || shape_->isOpen(x, z)) return false;
    h = shape_->height(x, z);
    return true;
}

std::shared_ptr<const world::TerrainShape> TerrainSurface::turnedOver(
    const world::TerrainShape& roof) {
    return std::make_shared<const world::TerrainShape>(roof.upsideDown());
}

void TerrainSurface::build(std::shared_ptr<const world::TerrainShape> shape,
                           const world::SurfaceColors& colors, int quadsPerChunk, bool roof,
                           std::shared_ptr<const world::TerrainShape> turned) {
    shape_ = std::move(shape);
    colors_ = colors;
    isRoof_ = roof;
    meshShape_ = shape_;
    if (roof) {
        // The chunks are cut from the heights turned upside down, under this object mirrored
        // in y, so they face down with the right normals.
        if (current_.get() == this) current_ = previous_;
        roof_ = this;
        meshShape_ = turned ? std::move(turned) : turnedOver(*shape_);
        transform().setLocalScale({1, -1, 1});
    } else {
        current_ = this;
    }
    chunker_ = std::make_unique<world::TerrainChunks>(*meshShape_, colors_, quadsPerChunk);
    material_ = std::make_shared<engine::Material>(engine::Material::Shader::Lit);
    material_->setColor("_Color", engine::Color(1, 1, 1, 1));
    material_->doubleSided = roof;
    const int n = chunker_->chunksPerSide();
    perSide_ = n;
    chunks_.clear();
    chunks_.reserve(static_cast<std::size_t>(n) * n);
    auto makeRenderer = [&](const std::string& name) {
        engine::Object* o = engine().createObject(name);
        o->transform().setParent(&transform(), false);
        o->setLayer(object().layer());
        auto* r = o->addComponent<engine::MeshRenderer>();
        r->material = material_;
        r->castShadows = false;
        r->mesh = std::make_shared<engine::Mesh>();
        return r;
    };
    for (int cz = 0; cz < n; ++cz)
        for (int cx = 0; cx < n; ++cx) {
            auto* r = makeRenderer("Chunk " + std::to_string(cx) + "," + std::to_string(cz));
            Chunk c{cx, cz};
            c.mesh = r->mesh;
            c.renderer = r;
            chunks_.push_back(std::move(c));
        }
    blocks_.clear();
    const int nb = chunker_->blocksPerSide();
    for (int bz = 0; bz < nb; ++bz)
        for (int bx = 0; bx < nb; ++bx) {
            auto* r = makeRenderer("Block " + std::to_string(bx) + "," + std::to_string(bz));
            r->setEnabled(false);
            Block b{bx, bz};
            b.mesh = r->mesh;
            b.renderer = r;
            blocks_.push_back(std::move(b));
        }
    lastEye_ = engine::Vec3(1e30f);
    updateLevels(true);
    if (roof) {
        // A heightfield collider meets what comes from above; the roof is met from below, so
        // it checks the aviator against its heights (RoofContact) instead.
        object().addComponent<RoofContact>()->roof = this;
        return;
    }
    // The collider: the same heights as one heightfield, whose first sample sits at the
    // object's origin, so its object stands at the shape's corner.
    engine::Object* col = engine().createObject("Ground");
    col->setLayer(object().layer());
    auto* hf = col->addComponent<engine::HeightfieldCollider>();
    const float half = shape_->size() * 0.5f;
    col->transform().setParent(&transform(), false);
    col->transform().setLocalPosition({-half, 0, -half});
    // The shape's own heights, read in place, with the range it already knows.
    hf->setSharedHeights(shape_->samples(), shape_->samples(), shape_->sharedHeights(),
                         shape_->spacing(), shape_->minHeight(), shape_->maxHeight(),
                         colliderBounds);
    ground_ = col;
    // Built into the physics world now, while the scene loads, not in the flight's first step.
    if (engine::PhysicsWorld::exists()) engine::PhysicsWorld::current().sync();
}

namespace {

using Levels = world::TerrainChunks::Levels;
constexpr int kPartCount = world::TerrainChunks::kParts * world::TerrainChunks::kParts;

// How far apart two packed part levels are: the largest step any part has to make (a chunk
// not built yet is far from everything).
int levelGap(Levels want, Levels have) {
    if (have == TerrainSurface::kUnbuilt) return 100;
    int gap = 0;
    for (int k = 0; k < kPartCount; ++k)
        gap = std::max(gap, std::abs(world::TerrainChunks::partLevel(want, k) -
                                     world::TerrainChunks::partLevel(have, k)));
    return gap;
}

int finest(Levels levels) {
    int lv = 15;
    for (int k = 0; k < kPartCount; ++k)
        lv = std::min(lv, world::TerrainChunks::partLevel(levels, k));
    return lv;
}

}  // namespace

void TerrainSurface::setLevels(Chunk& c, world::TerrainChunks::Levels levels) {
    c.levels = levels;
    c.stale = true;
}

namespace {

void fill(engine::Mesh& mesh, world::ChunkGeometry&& g) {
    mesh.setVertices(std::move(g.positions));
    mesh.setNormals(std::move(g.normals));
    mesh.setColors(std::move(g.colors));
    mesh.setIndices(std::move(g.indices));
}

}  // namespace

TerrainSurface::Block* TerrainSurface::mergedBlockOf(int cx, int cz) {
    constexpr int span = world::TerrainChunks::kBlockSpan;
    const int nb = chunker_->blocksPerSide();
    if (nb == 0) return nullptr;
    Block& b = blocks_[static_cast<std::size_t>(cz / span) * nb + cx / span];
    return b.level >= 0 ? &b : nullptr;
}

world::TerrainChunks::Side TerrainSurface::drawnSide(int cx, int cz, int side) {
    world::TerrainChunks::Side s;  // count 0: not built yet, like no neighbour
    if (const Block* b = mergedBlockOf(cx, cz)) {
        s.count = world::TerrainChunks::kParts;
        std::fill_n(s.stride.begin(), s.count, 1 << b->level);
    } else if (const Chunk& c = chunkAt(cx, cz); c.levels != kUnbuilt) {
        s = chunker_->sideFacing(c.levels, side);
    }
    return s;
}

world::TerrainChunks::Sides TerrainSurface::sidesFor(int cx, int cz) {
    // What each side meets: the neighbour's strides as it is drawn now, so that the two share
    // every vertex along it. The world's edge, or a neighbour not built yet, meets nothing
    // known (a skirt hangs there).
    world::TerrainChunks::Sides sides{};
    constexpr std::array<std::array<int, 2>, 4> step{{{0, -1}, {0, 1}, {-1, 0}, {1, 0}}};
    for (int side = 0; side < 4; ++side) {
        const int nx = cx + step[static_cast<std::size_t>(side)][0];
        const int nz = cz + step[static_cast<std::size_t>(side)][1];
        if (nx >= 0 && nz >= 0 && nx < perSide_ && nz < perSide_)
            sides[static_cast<std::size_t>(side)] = drawnSide(nx, nz, side ^ 1);
    }
    return sides;
}

world::TerrainChunks::Sides TerrainSurface::blockSidesFor(const Block& b) {
    // Along each side of the block, what meets each of its chunks there, one after another.
    constexpr int span = world::TerrainChunks::kBlockSpan, parts = world::TerrainChunks::kParts;
    static_assert(span * parts <= 16, "a side holds every part along a block");
    world::TerrainChunks::Sides sides{};
    for (int side = 0; side < 4; ++side) {
        auto& to = sides[static_cast<std::size_t>(side)];
        to.count = span * parts;
        for (int k = 0; k < span && to.count > 0; ++k) {
            const int cx = side == 2   ? b.bx * span
                           : side == 3 ? b.bx * span + span - 1
                                       : b.bx * span + k;
            const int cz = side == 0   ? b.bz * span
                           : side == 1 ? b.bz * span + span - 1
                                       : b.bz * span + k;
            const auto around = sidesFor(cx, cz);
            const auto& from = around[static_cast<std::size_t>(side)];
            if (from.count != parts) {
                to = {};
                break;
            }
            std::copy(from.stride.begin(), from.stride.begin() + parts,
                      to.stride.begin() + k * parts);
        }
    }
    return sides;
}

void TerrainSurface::rebuildChanged(const std::vector<std::size_t>& changed) {
    // What changed, and every chunk beside it: a neighbour's edge follows what it meets. All
    // of it is built in this frame, so no crack shows between a change and its neighbours.
    if (changed.empty()) return;
    std::vector<char> look(chunks_.size(), 0);
    auto mark = [&](int cx, int cz) {
        for (int dz = -1; dz <= 1; ++dz)
            for (int dx = -1; dx <= 1; ++dx)
                if ((dx == 0 || dz == 0) && cx + dx >= 0 && cz + dz >= 0 && cx + dx < perSide_ &&
                    cz + dz < perSide_)
                    look[static_cast<std::size_t>(cz + dz) * perSide_ + cx + dx] = 1;
    };
    for (std::size_t i : changed) mark(chunks_[i].cx, chunks_[i].cz);
    std::vector<char> blockSeen(blocks_.size(), 0);
    for (std::size_t i = 0; i < chunks_.size(); ++i) {
        if (!look[i]) continue;
        Chunk& c = chunks_[i];
        if (Block* b = mergedBlockOf(c.cx, c.cz)) {
            const auto bi = static_cast<std::size_t>(b - blocks_.data());
            if (blockSeen[bi]) continue;
            blockSeen[bi] = 1;
            const auto sides = blockSidesFor(*b);
            if (!b->stale && sides == b->sides) continue;
            b->sides = sides;
            b->stale = false;
            fill(*b->mesh, chunker_->buildBlock(b->bx, b->bz, b->level, sides));
            continue;
        }
        if (c.levels == kUnbuilt) continue;
        const auto sides = sidesFor(c.cx, c.cz);
        if (!c.stale && sides == c.sides) continue;
        c.sides = sides;
        c.stale = false;
        fill(*c.mesh, chunker_->buildParts(c.cx, c.cz, c.levels, sides));
        // In patches of 4 x 4 quads: where the aviator's shadow square reaches the ground, only
        // the patches under it are drawn with the shadow reads, not the whole 64-quad chunk.
        c.mesh->splitIntoPatches(16);
    }
}

void TerrainSurface::setBlockMerged(Block& b, int level, const engine::Vec3& eye) {
    constexpr int span = world::TerrainChunks::kBlockSpan;
    const bool wasMerged = b.level >= 0;
    if (level >= 0) {
        b.stale = true;
    } else {
        // Its chunks come back at the levels they should have now.
        for (int cz = b.bz * span; cz < (b.bz + 1) * span; ++cz)
            for (int cx = b.bx * span; cx < (b.bx + 1) * span; ++cx) {
                Chunk& c = chunkAt(cx, cz);
                const Levels want = chunker_->partLevelsFor(cx, cz, eye, fine_);
                if (want != c.levels) setLevels(c, want);
            }
    }
    b.level = level;
    if (wasMerged == (level >= 0)) return;
    if (b.renderer) b.renderer->setEnabled(level >= 0);
    for (int cz = b.bz * span; cz < (b.bz + 1) * span; ++cz)
        for (int cx = b.bx * span; cx < (b.bx + 1) * span; ++cx)
            if (Chunk& c = chunkAt(cx, cz); c.renderer) c.renderer->setEnabled(level < 0);
}

void TerrainSurface::updateLevels(bool all) {
    engine::Camera* cam = engine::Camera::main();
    engine::Vec3 eye = cam ? cam->transform().position() : transform().position();
    if (isRoof_) eye.y = -eye.y;  // the chunks' heights are the roof's turned over
    // A lower quality keeps every sample over a shorter distance.
    const engine::Renderer* renderer = engine::Renderer::current();
    const float fine = fineDistance * (renderer ? renderer->activeQuality().groundDetail : 1.0f);
    if (fine != fine_) all = true;  // the quality changed: every level is looked at again
    fine_ = fine;
    // Nothing to look at again until the eye has moved (or work was left over).
    if (!all && !pending_ && glm::distance(eye, lastEye_) < eyeStep) return;
    lastEye_ = eye;
    constexpr int span = world::TerrainChunks::kBlockSpan;
    const int nb = chunker_->blocksPerSide();
    // Jobs: re-mesh a chunk, or merge / re-mesh / split a block; the ones furthest from what
    // they should be first.
    struct Job {
        int priority;
        bool block;
        std::size_t index;
        int level;      // blocks: -1 splits
        Levels levels;  // chunks
    };
    std::vector<Job> todo;
    std::vector<char> merged(chunks_.size(), 0);
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        Block& b = blocks_[i];
        const int lv = chunker_->blockLevelFor(b.bx, b.bz, eye, fine_);
        const int want = lv >= mergeLevel ? lv : -1;
        if (want >= 0)
            for (int cz = b.bz * span; cz < (b.bz + 1) * span; ++cz)
                for (int cx = b.bx * span; cx < (b.bx + 1) * span; ++cx)
                    merged[static_cast<std::size_t>(cz) * perSide_ + cx] = 1;
        if (want == b.level) continue;
        // Splitting a block matters most (its chunks are needed close by).
        const int gap = want < 0 ? 1000 : std::abs(want - std::max(b.level, mergeLevel - 1));
        todo.push_back({-gap * 100, true, i, want, 0});
    }
    for (std::size_t i = 0; i < chunks_.size(); ++i) {
        if (merged[i] && nb > 0) continue;  // drawn by its block; brought up to date on a split
        const Chunk& c = chunks_[i];
        const Levels want = chunker_->partLevelsFor(c.cx, c.cz, eye, fine_);
        if (want != c.levels)
            todo.push_back({-levelGap(want, c.levels) * 100 + finest(want), false, i, 0, want});
    }
    std::sort(todo.begin(), todo.end(),
              [](const Job& a, const Job& b) { return a.priority < b.priority; });
    const std::size_t budget =
        all ? todo.size() : static_cast<std::size_t>(std::max(rebuildsPerFrame, 1));
    std::vector<std::size_t> changed;
    for (std::size_t k = 0; k < todo.size() && k < budget; ++k) {
        const Job& j = todo[k];
        if (j.block) {
            const Block& b = blocks_[j.index];
            setBlockMerged(blocks_[j.index], j.level, eye);
            for (int cz = b.bz * span; cz < (b.bz + 1) * span; ++cz)
                for (int cx = b.bx * span; cx < (b.bx + 1) * span; ++cx)
                    changed.push_back(static_cast<std::size_t>(cz) * perSide_ + cx);
        } else {
            setLevels(chunks_[j.index], j.levels);
            changed.push_back(j.index);
        }
    }
    rebuildChanged(changed);
    pending_ = todo.size() > budget;
}

int TerrainSurface::staleMeetings() {
    int n = 0;
    for (const Chunk& c : chunks_)
        if (c.levels != kUnbuilt && c.renderer && c.renderer->enabled())
            n += c.stale || c.sides != sidesFor(c.cx, c.cz);
    for (const Block& b : blocks_)
        if (b.level >= 0) n += b.stale || b.sides != blockSidesFor(b);
    return n;
}

std::size_t TerrainSurface::mergedBlockCount() const {
    return static_cast<std::size_t>(
        std::count_if(blocks_.begin(), blocks_.end(), [](const Block& b) { return b.level >= 0; }));
}

void TerrainSurface::lateUpdate() {
    if (chunker_) updateLevels(false);
}

std::size_t TerrainSurface::trianglesDrawnEstimate() const {
    std::size_t t = 0;
    for (const auto& c : chunks_)
        if (c.renderer && c.renderer->enabled()) t += c.mesh ? c.mesh->triangleCount() : 0;
    for (const auto& b : blocks_)
        if (b.level >= 0) t += b.mesh ? b.mesh->triangleCount() : 0;
    return t;
}
