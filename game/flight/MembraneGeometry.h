// The triangles of one wingsuit membrane: a sheet stretched over a ring of points (the joints
// and flutter points it hangs between), fanned around the ring's centre, with a front and a
// back face so it shows from above and below. SuitMembrane rebuilds it every frame.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

struct MembraneGeometry {
    std::vector<engine::Vec3> positions;
    std::vector<engine::Vec3> normals;
    std::vector<std::uint32_t> indices;  // front faces wind clockwise seen from the front

    // Rebuilds from the ring `ring` (at least 3 points, in order around the sheet); fewer
    // points give an empty sheet. Keeps the vectors' storage, so a steady ring allocates once.
    void build(const std::vector<engine::Vec3>& ring);
};
