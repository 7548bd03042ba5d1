#include "game/world/TerrainSurface.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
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
    if (!shape_ || !shape_->contains(x, z)) return false;
    h = shape_->height(x, z);
    return true;
}

void TerrainSurface::build(std::shared_ptr<const world::TerrainShape> shape,
                           const world::SurfaceColors& colors, int quadsPerChunk, bool roof) {
    shape_ = std::move(shape);
    colors_ = colors;
    isRoof_ = roof;
    meshShape_ = shape_;
    if (roof) {
        // The chunks are cut from the heights turned upside down, under this object mirrored
        // in y, so they face down with the right normals.
        if (current_.get() == this) current_ = previous_;
        roof_ = this;
        std::vector<float> flipped = shape_->heights();
        for (float& v : flipped) v = -v;
        meshShape_ =
            std::make_shared<world::TerrainShape>(shape_->samples(), shape_->size(), flipped);
        transform().setLocalScale({1, -1, 1});
    } else {
        current_ = this;
    }
    chunker_ = std::make_unique<world::TerrainChunks>(*meshShape_, colors_, quadsPerChunk);
    material_ = std::make_shared<engine::Material>(engine::Material::Shader::Lit);
    material_->setColor("_Color", engine::Color(1, 1, 1, 1));
    material_->doubleSided = roof;
    const int n = chunker_->chunksPerSide();
    chunks_.clear();
    chunks_.reserve(static_cast<std::size_t>(n) * n);
    for (int cz = 0; cz < n; ++cz)
        for (int cx = 0; cx < n; ++cx) {
            engine::Object* o =
                engine().createObject("Chunk " + std::to_string(cx) + "," + std::to_string(cz));
            o->transform().setParent(&transform(), false);
            o->setLayer(object().layer());
            auto* r = o->addComponent<engine::MeshRenderer>();
            r->material = material_;
            r->castShadows = false;
            Chunk c{cx, cz};
            c.mesh = std::make_shared<engine::Mesh>();
            r->mesh = c.mesh;
            c.renderer = r;
            chunks_.push_back(std::move(c));
        }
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
                         shape_->spacing(), shape_->minHeight(), shape_->maxHeight());
    ground_ = col;
    // Built into the physics world now, while the scene loads, not in the flight's first step.
    if (engine::PhysicsWorld::exists()) engine::PhysicsWorld::current().sync();
}

void TerrainSurface::remesh(Chunk& c, int level) {
    world::ChunkGeometry g = chunker_->build(c.cx, c.cz, level);
    c.mesh->setVertices(std::move(g.positions));
    c.mesh->setNormals(std::move(g.normals));
    c.mesh->setColors(std::move(g.colors));
    c.mesh->setIndices(std::move(g.indices));
    c.level = level;
}

void TerrainSurface::updateLevels(bool all) {
    engine::Camera* cam = engine::Camera::main();
    engine::Vec3 eye = cam ? cam->transform().position() : transform().position();
    if (isRoof_) eye.y = -eye.y;  // the chunks' heights are the roof's turned over
    // Re-mesh the chunks whose level is furthest from what they should be first.
    std::vector<std::pair<int, std::size_t>> todo;
    for (std::size_t i = 0; i < chunks_.size(); ++i) {
        const int want = chunker_->levelFor(chunks_[i].cx, chunks_[i].cz, eye, fineDistance);
        if (want != chunks_[i].level)
            todo.push_back({-std::abs(want - chunks_[i].level) * 100 + want, i});
    }
    std::sort(todo.begin(), todo.end());
    const std::size_t budget =
        all ? todo.size() : static_cast<std::size_t>(std::max(rebuildsPerFrame, 1));
    for (std::size_t k = 0; k < todo.size() && k < budget; ++k) {
        Chunk& c = chunks_[todo[k].second];
        remesh(c, chunker_->levelFor(c.cx, c.cz, eye, fineDistance));
    }
}

void TerrainSurface::lateUpdate() {
    if (chunker_) updateLevels(false);
}

std::size_t TerrainSurface::trianglesDrawnEstimate() const {
    std::size_t t = 0;
    for (const auto& c : chunks_) t += c.mesh ? c.mesh->triangleCount() : 0;
    return t;
}
