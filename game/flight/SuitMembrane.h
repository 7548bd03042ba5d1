// One membrane of the wingsuit (an arm wing or the leg wing): a sheet stretched between joints
// and flutter points of the aviator, rebuilt every frame after the pose blend so the suit
// follows the body and ripples with the flutter. Needs a MeshRenderer on its object; the mesh
// is its own (dynamic) and is made when the component is created.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Mesh.h"
#include "game/flight/MembraneGeometry.h"

class SuitMembrane : public engine::Component {
  public:
    // The ring of points the sheet hangs between, in order around its edge (authored).
    std::vector<engine::Handle<engine::Transform>> points;

    // Rebuilds the sheet from the points' present placement (lateUpdate does it every frame).
    void rebuild();
    const std::shared_ptr<engine::Mesh>& mesh() const { return mesh_; }

    static void registerType();

  protected:
    void awake() override;
    void lateUpdate() override;

  private:
    std::shared_ptr<engine::Mesh> mesh_;
    std::vector<engine::Vec3> ring_;
    MembraneGeometry geometry_;
};
