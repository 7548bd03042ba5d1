/*
 * Turns the placement of the authored points into a mesh in this object's local space, once on
 * creation and again in each lateUpdate.
 */
#include "game/flight/SuitMembrane.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/render/MeshRenderer.h"

void SuitMembrane::awake() {
    // Has to exist before rebuild(), which writes to mesh_ without a check.
    mesh_ = std::make_shared<engine::Mesh>();
    mesh_->markDynamic();
    if (auto* r = getComponent<engine::MeshRenderer>())
        r->mesh = mesh_;
    else
        engine::log::warning("suit membrane '" + name() + "' has no MeshRenderer to draw it");
    rebuild();
}

void SuitMembrane::lateUpdate() {
    rebuild();
}

void SuitMembrane::rebuild() {
    ring_.clear();
    const engine::Transform& self = transform();
    // Empty handles are skipped and the sheet closes over the remaining points; fewer than three
    // give empty geometry.
    for (const auto& p : points)
        if (p) ring_.push_back(self.inverseTransformPoint(p->position()));
    geometry_.build(ring_);
    mesh_->setVertices(geometry_.positions);
    mesh_->setNormals(geometry_.normals);
    mesh_->setIndices(geometry_.indices);
}

void SuitMembrane::registerType() {
    engine::TypeRegistry::instance()
        .add<SuitMembrane>("SuitMembrane")
        .field("points", &SuitMembrane::points);
}
