// The shape of a world's landscape: generated heights on a square grid, from a handful of
// parameters (size, height range, ridges, hills, the peak the aviator jumps from). Both the
// terrain's meshes and its heightfield collider are made from one TerrainShape.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace world {

struct TerrainParams {
    float size = 24000.0f;  // side of the square in units, centred on the origin (x and z)
    int samples = 1025;     // heights per side (2^n + 1)
    float minHeight = 0.0f, maxHeight = 3000.0f;
    std::uint32_t seed = 1;

    // Broad relief: ridged ranges and rolling hills, warped so ranges bend like real ones.
    float ridgeScale = 5000.0f;  // wavelength of the ranges, units
    float ridgeWeight = 0.6f;
    int ridgeOctaves = 6;
    float hillScale = 9000.0f;
    float hillWeight = 0.3f;
    int hillOctaves = 5;
    float warp = 1200.0f;    // how far the domain warp bends the ranges, units
    float sharpness = 1.3f;  // >1 deepens valleys and sharpens crests
    float terraces = 0.0f;   // >0 steps the heights into mesas (fraction of range per step)
    float floor = 0.0f;      // heights below this fraction of the range are flattened (lakes, sand)

    // The massif the flight starts on: heights rise towards it.
    engine::Vec2 peak{0.0f, 0.0f};  // x, z
    float peakHeight = 1.0f;        // fraction of the range at the summit
    float peakRadius = 2200.0f;
    float massifRadius = 9000.0f;  // beyond this the land settles to low ground
    float lowland = 0.25f;         // relief kept far from the massif (fraction)
};

class TerrainShape {
  public:
    // Generates the heights (about a second for 2049 x 2049 on one core).
    static TerrainShape generate(const TerrainParams& params);
    // A flat or hand-fed shape, for tests and tools.
    TerrainShape(int samples, float size, std::vector<float> heights);
    // A copy has heights of its own (flattening it leaves the original alone).
    TerrainShape(const TerrainShape& other);
    TerrainShape& operator=(const TerrainShape& other);
    TerrainShape(TerrainShape&&) noexcept = default;
    TerrainShape& operator=(TerrainShape&&) noexcept = default;

    int samples() const { return samples_; }
    float size() const { return size_; }
    float spacing() const { return size_ / static_cast<float>(samples_ - 1); }
    float minHeight() const { return minH_; }
    float maxHeight() const { return maxH_; }
    const std::vector<float>& heights() const { return *heights_; }
    // The same heights as a shared block, for the collider to read in place (no copy): it
    // lives as long as its longest holder.
    std::shared_ptr<const std::vector<float>> sharedHeights() const { return heights_; }
    // Row-major, z rows of x samples; (0, 0) is the corner at (-size/2, -size/2).
    float at(int ix, int iz) const;
    // World x, z → height by bilinear interpolation (clamped at the edges).
    float height(float x, float z) const;
    // Upward surface normal at x, z.
    engine::Vec3 normal(float x, float z) const;
    // Whether x, z lies on the grid.
    bool contains(float x, float z) const;
    // Sets a disc to height `h` and cuts higher ground around it down towards `h` (blended out
    // to `radius + blend`); lower ground around it is left alone.
    void flatten(float x, float z, float radius, float blend, float h);
    // Changes the heights in place (`change` gets them all, row-major) and works the range out
    // again: for edits to a whole grid without a copy of it. Holders of sharedHeights() see
    // the change.
    void reshape(const std::function<void(std::vector<float>&)>& change);
    // The same grid upside down (every height negated), with the same openings: a cave's roof
    // as its meshes are cut, facing down. Made on every core, in `grid` when it is given (a
    // spare buffer of this size; its values are not read); the range follows from this one's
    // without a scan.
    TerrainShape upsideDown(std::vector<float> grid = {}) const;

    // Holes through a surface (openings in a cave's roof): one flag per sample, row-major like
    // the heights. A grid cell with an open corner is not drawn and not there to touch.
    void setOpenings(std::vector<std::uint8_t> open);
    bool hasOpenings() const { return open_ != nullptr; }
    bool openAt(int ix, int iz) const {
        return open_ && (*open_)[static_cast<std::size_t>(iz) * samples_ + ix] != 0;
    }
    // Whether world x, z falls in a cell with an open corner.
    bool isOpen(float x, float z) const;
    // The same openings as `other` (a shape of the same grid), shared.
    void shareOpenings(const TerrainShape& other) { open_ = other.open_; }

  private:
    int samples_;
    float size_;
    std::shared_ptr<std::vector<float>> heights_;
    std::shared_ptr<const std::vector<std::uint8_t>> open_;
    float minH_ = 0, maxH_ = 0;
    void updateRange();
    // Heights whose range the caller knows already.
    TerrainShape(int samples, float size, std::vector<float> heights, float lowest, float highest);
};

// Colours of the ground by height and slope (snow on high gentle slopes, rock on steep ones,
// the bands below).
struct SurfaceColors {
    struct Band {
        float height01;  // upper end of the band, fraction of the height range
        engine::Color color;
    };
    std::vector<Band> bands;  // ascending
    engine::Color rock{0.42f, 0.40f, 0.38f, 1.0f};
    float rockSlope = 0.72f;  // normal.y below this is rock
    engine::Color snow{0.95f, 0.96f, 1.0f, 1.0f};
    float snowLine = 0.7f;       // fraction of the range
    float snowMaxSlope = 0.55f;  // snow holds where normal.y is above this

    engine::Color at(float height01, const engine::Vec3& normal, float variation) const;
};

// Runs rows(begin, end) over bands of [0, n) on every core (in place where the platform has no
// worker threads) and returns when all are done. The rows must not depend on each other.
void forRowBands(int n, const std::function<void(int, int)>& rows);

}  // namespace world
