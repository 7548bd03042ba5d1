/*
 * Computes a square terrain once in awake and gives it to both the renderer and the physics.
 * heightAt is the one height formula; awake samples it into a row-major grid, builds the mesh and
 * its colours from that grid, and last moves the grid into the collider. What is drawn and what is
 * hit therefore share the same grid heights. A field changed after awake changes heightAt but
 * neither the mesh nor the collider.
 */
#include "game/flight/FlightRangeGround.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

float FlightRangeGround::heightAt(float x, float z) const {
    // Grows with the square of x: with the default valley, x = 1000 adds 60 units and x = 8000,
    // the edge of the square, adds 3840.
    const float sides = valley * x * x;
    const float rolls = roll * std::sin(x * 0.0011f + 0.7f) * std::sin(z * 0.0009f) +
                        0.4f * roll * std::sin(x * 0.0031f) * std::cos(z * 0.0023f + 1.3f);
    if (z <= cliffEdge) return cliffTop + 0.2f * rolls + sides * 0.3f;
    const float floor = footHeight - slope * (z - cliffEdge) + rolls + sides;
    // Together with the plateau return this also covers a cliffDrop of 0, so the division below is
    // not reached with a zero divisor.
    if (z >= cliffEdge + cliffDrop) return floor;
    // The cliff face: a steep smooth drop from the plateau to the valley floor.
    const float t = (z - cliffEdge) / cliffDrop;
    // Smoothstep has no slope at t = 0 and t = 1, so the face joins plateau and floor without a
    // crease; t = 0.25 gives s = 0.156.
    const float s = t * t * (3 - 2 * t);
    return cliffTop + 0.2f * rolls + sides * 0.3f +
           (floor - cliffTop - 0.2f * rolls - sides * 0.3f) * s;
}

void FlightRangeGround::awake() {
    // Two samples per side are the least that keep n - 1 from being 0; the default 257 over 16000
    // units gives a step of 62.5.
    const int n = std::max(samples, 2);
    const float step = size / static_cast<float>(n - 1);
    std::vector<float> heights(static_cast<std::size_t>(n) * n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            heights[static_cast<std::size_t>(r) * n + c] =
                heightAt(-size * 0.5f + c * step, -size * 0.5f + r * step);

    auto mesh = engine::Mesh::fromHeights(n, size, heights);
    // Colour by height (grass low, rock high), with woods and meadows in patches so that
    // speed and height read against the ground.
    float lo = heights[0], hi = heights[0];
    for (float h : heights) lo = std::min(lo, h), hi = std::max(hi, h);
    std::vector<engine::Color> colors;
    colors.reserve(heights.size());
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            const float x = -size * 0.5f + c * step, z = -size * 0.5f + r * step;
            const float h = heights[static_cast<std::size_t>(r) * n + c];
            // The power holds rock back to the heights: halfway up, t is about 0.35. Wholly flat
            // ground would divide by zero, so it gets 0.
            const float t = hi > lo ? std::pow((h - lo) / (hi - lo), 1.5f) : 0.0f;
            const float wood = std::sin(x * 0.0041f + 2.0f * std::sin(z * 0.0027f)) *
                               std::cos(z * 0.0052f + 1.5f * std::sin(x * 0.0019f));
            const float field = 0.5f + 0.5f * std::sin(x * 0.013f) * std::sin(z * 0.011f);
            engine::Color col = lowColor * (0.9f + 0.2f * field);
            // Woods fade in over wood 0.35 to 0.6, so their borders are soft.
            if (wood > 0.35f) col += (woodColor - col) * std::min(1.0f, (wood - 0.35f) * 4);
            // Blended after the woods, so the highest ground is pure highColor even inside a wood.
            col = col + (highColor - col) * t;
            col.w = 1;
            colors.push_back(col);
        }
    }
    mesh->setColors(std::move(colors));
    if (auto* r = getComponent<engine::MeshRenderer>())
        r->mesh = mesh;
    else
        engine::log::warning("flight range ground '" + name() + "' has no MeshRenderer");

    if (engine::HeightfieldCollider* hc = collider.get()) {
        // The collider's grid starts at its object's origin: put that on the grid's corner.
        hc->transform().setLocalPosition({-size * 0.5f, 0, -size * 0.5f});
        // The move empties heights, so the mesh and the colours have to be finished before it.
        hc->setHeights(n, n, std::move(heights), step);
    }
}

void FlightRangeGround::registerType() {
    engine::TypeRegistry::instance()
        .add<FlightRangeGround>("FlightRangeGround")
        .field("size", &FlightRangeGround::size)
        .field("samples", &FlightRangeGround::samples)
        .field("cliffTop", &FlightRangeGround::cliffTop)
        .field("cliffEdge", &FlightRangeGround::cliffEdge)
        .field("cliffDrop", &FlightRangeGround::cliffDrop)
        .field("footHeight", &FlightRangeGround::footHeight)
        .field("slope", &FlightRangeGround::slope)
        .field("valley", &FlightRangeGround::valley)
        .field("roll", &FlightRangeGround::roll)
        .field("lowColor", &FlightRangeGround::lowColor)
        .field("highColor", &FlightRangeGround::highColor)
        .field("woodColor", &FlightRangeGround::woodColor)
        .field("collider", &FlightRangeGround::collider);
}
