// Cuts a TerrainShape into square chunks and builds each chunk's triangles at a chosen level of
// detail (every sample, every 2nd, 4th, ...), with skirts along the edges so neighbouring
// chunks at different levels never show a crack. The terrain component picks a level per chunk
// from its distance to the camera, so far terrain costs little.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "game/world/TerrainShape.h"

namespace world {

struct ChunkGeometry {
    std::vector<engine::Vec3> positions;
    std::vector<engine::Vec3> normals;
    std::vector<engine::Color> colors;
    std::vector<std::uint32_t> indices;  // triangles, clockwise seen from above
};

// What meets one side of a region: the neighbour's stride along it, in `count` equal
// segments from the side's low end. Where the neighbour is coarser the region's edge
// follows the neighbour's straight edge; where it is finer the region adds the neighbour's
// points to its own edge. The two then share every vertex along the side, and no crack can
// open between them. A side with nothing known (count 0: the world's edge, a neighbour
// not built) gets a skirt, a strip hanging below it, instead.
struct ChunkSide {
    int count = 0;
    std::array<int, 16> stride{};
    bool operator==(const ChunkSide&) const = default;
};

class TerrainChunks {
  public:
    // quadsPerChunk: samples per chunk side minus one (a power of two dividing samples - 1).
    TerrainChunks(const TerrainShape& shape, const SurfaceColors& colors, int quadsPerChunk);

    int chunksPerSide() const { return perSide_; }
    int quadsPerChunk() const { return quads_; }
    int maxLevel() const;  // the coarsest level: one quad per chunk side... at most 5
    // Centre of chunk (cx, cz) in world x, z, and its half side in units.
    engine::Vec2 chunkCenter(int cx, int cz) const;
    float chunkHalfSize() const;
    // Lowest and highest ground in a chunk (for culling).
    float chunkMinHeight(int cx, int cz) const;
    float chunkMaxHeight(int cx, int cz) const;
    // Level of detail for a chunk seen from `eye`: 0 within `fineDistance`, one level coarser
    // each time the distance doubles.
    int levelFor(int cx, int cz, engine::Vec3 eye, float fineDistance) const;
    using Side = ChunkSide;
    using Sides = std::array<ChunkSide, 4>;  // low z, high z, low x, high x
    static Side sideOf(int stride) { return {1, {stride}}; }

    // Triangles of a chunk at a level (stride 2^level samples), meeting `sides`.
    ChunkGeometry build(int cx, int cz, int level, const Sides& sides = {}) const;

    // A chunk is cut into kParts x kParts squares that may each have their own level, so the
    // ground close by keeps every sample without the rest of a large chunk keeping them too.
    // Levels come packed four bits a part, part (px, pz) at bits 4 * (pz * kParts + px), px
    // along x and pz along z from the chunk's lowest corner.
    static constexpr int kParts = 4;
    using Levels = std::uint64_t;
    static Levels sameLevels(int level) {
        return 0x1111111111111111ull * static_cast<unsigned>(level);
    }
    static int partLevel(Levels levels, int part) {
        return static_cast<int>((levels >> (4 * part)) & 0xFu);
    }
    // Each part's level from its own box; parts that differ are held to the coarsest level a
    // part can have on its own (one quad a side).
    Levels partLevelsFor(int cx, int cz, engine::Vec3 eye, float fineDistance) const;
    // One mesh for the chunk: one region when its parts agree (as build), else each part at
    // its own level; parts meet one another as regions meet their sides.
    ChunkGeometry buildParts(int cx, int cz, Levels levels, const Sides& sides = {}) const;
    // What a neighbour meets along one side of a chunk built with `levels` (side 0 low z,
    // 1 high z, 2 low x, 3 high x): the stride of each part there, from the side's low end.
    Side sideFacing(Levels levels, int side) const;

    // Far away, blocks of kBlockSpan x kBlockSpan chunks are drawn as one mesh each (one draw
    // call in place of sixteen). 0 blocks when the chunks do not divide into them.
    static constexpr int kBlockSpan = 4;
    int blocksPerSide() const { return perSide_ % kBlockSpan == 0 ? perSide_ / kBlockSpan : 0; }
    // Like levelFor, for the block's box; levels go on past the chunks' coarsest (a far block
    // keeps a few quads a side).
    int blockLevelFor(int bx, int bz, engine::Vec3 eye, float fineDistance) const;
    int maxBlockLevel() const;
    ChunkGeometry buildBlock(int bx, int bz, int level, const Sides& sides = {}) const;

  private:
    ChunkGeometry buildRegion(int x0, int z0, int quads, int stride, const Sides& sides) const;
    int maxPartLevel() const;
    // The chunk is built as one region (its parts agree, or it does not divide into parts).
    bool builtWhole(Levels levels) const;
    // The stride part `part` is built with.
    int partStride(Levels levels, int part) const;
    int levelForBox(engine::Vec2 center, float half, float lo, float hi, engine::Vec3 eye,
                    float fineDistance, int maxLevel) const;

    const TerrainShape& shape_;
    const SurfaceColors& colors_;
    int quads_, perSide_;
    std::vector<float> minH_, maxH_;
    std::vector<float> blockMinH_, blockMaxH_;
};

}  // namespace world
