// The flight test range's ground: a plateau ending in a cliff, and below it a long valley that
// falls gently away for kilometres, with low rolls so speed and height read against it. Built
// from a few numbers when the scene loads: a height grid drawn by the object's MeshRenderer
// and the same grid as the terrain collider of the `collider` object.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {
class HeightfieldCollider;
}

class FlightRangeGround : public engine::Component {
  public:
    float size = 16000.0f;       // side of the square, units, centred on the object
    int samples = 257;           // heights per side
    float cliffTop = 1500.0f;    // plateau height
    float cliffEdge = -6000.0f;  // z of the cliff's edge (the range runs towards +z)
    float cliffDrop = 180.0f;    // horizontal run of the cliff face
    float footHeight = 500.0f;   // ground height at the cliff's foot
    float slope = 0.045f;        // fall of the valley floor per unit of z
    float valley = 0.00006f;     // how fast the ground rises away from x = 0
    float roll = 35.0f;          // height of the rolls
    engine::Color lowColor{0.34f, 0.47f, 0.25f, 1};
    engine::Color highColor{0.55f, 0.52f, 0.44f, 1};
    engine::Color woodColor{0.16f, 0.3f, 0.15f, 1};
    engine::Handle<engine::HeightfieldCollider> collider;  // filled with the same heights

    // Ground height (units) at world-relative (x, z) of this object.
    float heightAt(float x, float z) const;

    static void registerType();

  protected:
    void awake() override;
};
