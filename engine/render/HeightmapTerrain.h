// A generated hilly ground for test scenes and previews: rolling noise heights on a square
// grid, coloured by height and slope (grass, rock, snow), drawn by the MeshRenderer on the same
// object (one is added when missing). The game's worlds bring their own terrain; this one keeps
// the renderer's test scene and benchmarks self-contained.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace engine {

class HeightmapTerrain : public Component {
  public:
    float size = 2000.0f;        // side of the square, units, centred on the object
    int samples = 129;           // heights per side
    float height = 250.0f;       // highest hill, units
    float featureSize = 500.0f;  // wavelength of the broadest hills, units
    int seed = 1;
    Color lowColor{0.32f, 0.45f, 0.22f, 1};
    Color highColor{0.45f, 0.42f, 0.36f, 1};
    Color peakColor{0.92f, 0.93f, 0.96f, 1};
    // A level pad (a landing field, a test stage): within flatRadius of flatCenter (x, z,
    // relative to the object) the ground is flatHeight, blending out over as much again.
    Vec2 flatCenter{0, 0};
    float flatRadius = 0;
    float flatHeight = 0;

    // Ground height at world x, z (bilinear); false outside the square.
    bool heightAt(float x, float z, float& h) const;
    Vec3 normalAt(float x, float z) const;
    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }

    static const std::vector<HeightmapTerrain*>& allEnabled();

  protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

  private:
    void build();
    std::vector<float> heights_;
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
