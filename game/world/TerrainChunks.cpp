/*
 * Turns a height grid into triangle meshes for square regions: a chunk, a part of a chunk or a
 * block of chunks. The constructor records the height range of each chunk and block; the level
 * methods measure the eye's distance to those boxes and turn it into a level. The build methods
 * turn a level into a stride and all end in buildRegion, which lays the grid, joins its border to
 * the neighbours' strides and hangs skirts where none is given. Callers pass neighbours' strides
 * in, usually from sideFacing, so a mesh depends on the levels around it as well as its own.
 */
#include "game/world/TerrainChunks.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>

namespace world {

// Keeps references to the shape and colours, so both must outlive this object. The height ranges
// are read here only: if the shape's heights change later, new meshes follow them but the boxes
// used for levels do not. With 1025 samples and 32 quads there are 1024 / 32 = 32 chunks a side.
TerrainChunks::TerrainChunks(const TerrainShape& shape, const SurfaceColors& colors, int quads)
    : shape_(shape), colors_(colors), quads_(quads), perSide_((shape.samples() - 1) / quads) {
    // A remainder would leave the last rows and columns of samples outside every chunk.
    assert((shape.samples() - 1) % quads == 0 &&
           "TerrainChunks: quadsPerChunk must divide the terrain's samples - 1");
    minH_.resize(static_cast<std::size_t>(perSide_) * perSide_);
    maxH_.resize(minH_.size());
    // Each chunk's range over its samples (edges included), read along the rows in memory.
    const std::vector<float>& h = shape_.heights();
    const std::size_t n = static_cast<std::size_t>(shape_.samples());
    for (int cz = 0; cz < perSide_; ++cz)
        for (int cx = 0; cx < perSide_; ++cx) {
            float lo = 1e30f, hi = -1e30f;
            // The upper bound is included because neighbouring chunks share their border samples:
            // with 32 quads, chunk 0 reads samples 0 to 32 and chunk 1 reads 32 to 64.
            for (int z = cz * quads_; z <= (cz + 1) * quads_; ++z) {
                const float* row = h.data() + static_cast<std::size_t>(z) * n;
                for (int x = cx * quads_; x <= (cx + 1) * quads_; ++x) {
                    lo = std::min(lo, row[x]);
                    hi = std::max(hi, row[x]);
                }
            }
            minH_[static_cast<std::size_t>(cz) * perSide_ + cx] = lo;
            maxH_[static_cast<std::size_t>(cz) * perSide_ + cx] = hi;
        }
    // When the chunks do not divide into blocks this is 0, the arrays stay empty and the loop
    // below does not run.
    const int nb = blocksPerSide();
    blockMinH_.assign(static_cast<std::size_t>(nb) * nb, 1e30f);
    blockMaxH_.assign(blockMinH_.size(), -1e30f);
    for (int cz = 0; cz < nb * kBlockSpan; ++cz)
        for (int cx = 0; cx < nb * kBlockSpan; ++cx) {
            // Integer division maps a chunk to its block: with 8 blocks a side, chunk (5, 2) falls
            // in block 0 * 8 + 1 = 1.
            const auto b = static_cast<std::size_t>(cz / kBlockSpan) * nb + cx / kBlockSpan;
            blockMinH_[b] = std::min(blockMinH_[b], chunkMinHeight(cx, cz));
            blockMaxH_[b] = std::max(blockMaxH_[b], chunkMaxHeight(cx, cz));
        }
}

// Halves the quads for as long as two a side remain, up to level 5. 32 quads stop at level 4
// (stride 16), 128 at level 5 (stride 32).
int TerrainChunks::maxLevel() const {
    int level = 0;
    while ((quads_ >> (level + 1)) >= 2 && level < 5) ++level;
    return level;
}

// The terrain is centred on the origin, hence the -half. The result's y holds world z.
engine::Vec2 TerrainChunks::chunkCenter(int cx, int cz) const {
    const float half = shape_.size() * 0.5f, side = quads_ * shape_.spacing();
    return {-half + (cx + 0.5f) * side, -half + (cz + 0.5f) * side};
}

float TerrainChunks::chunkHalfSize() const {
    return quads_ * shape_.spacing() * 0.5f;
}

float TerrainChunks::chunkMinHeight(int cx, int cz) const {
    return minH_[static_cast<std::size_t>(cz) * perSide_ + cx];
}
float TerrainChunks::chunkMaxHeight(int cx, int cz) const {
    return maxH_[static_cast<std::size_t>(cz) * perSide_ + cx];
}

// The box is a square of half side h around c (c.y is world z) between heights lo and hi. The
// level rises once for each doubling of fine that the distance exceeds: with fine 100, a distance
// of 100 gives 0 and 250 passes 100 and 200, giving 2. An eye inside the box gets level 0.
int TerrainChunks::levelForBox(engine::Vec2 c, float h, float lo, float hi, engine::Vec3 eye,
                               float fine, int maxLevel) const {
    // Distance from the eye to the box (0 inside it).
    const float dx = std::max(std::abs(eye.x - c.x) - h, 0.0f);
    const float dz = std::max(std::abs(eye.z - c.y) - h, 0.0f);
    const float dy = std::max({lo - eye.y, eye.y - hi, 0.0f});
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    int level = 0;
    for (float reach = fine; d > reach && level < maxLevel; reach *= 2) ++level;
    return level;
}

int TerrainChunks::levelFor(int cx, int cz, engine::Vec3 eye, float fine) const {
    return levelForBox(chunkCenter(cx, cz), chunkHalfSize(), chunkMinHeight(cx, cz),
                       chunkMaxHeight(cx, cz), eye, fine, maxLevel());
}

// Keeps four quads a side where a chunk keeps two: chunks of 32 quads make a block of 128, which
// stops at level 5 (128 >> 5 = 4).
int TerrainChunks::maxBlockLevel() const {
    int level = 0;
    while (((quads_ * kBlockSpan) >> (level + 1)) >= 4 && level < 8) ++level;
    return level;
}

// Needs blocksPerSide() above 0, since the block ranges are empty otherwise.
int TerrainChunks::blockLevelFor(int bx, int bz, engine::Vec3 eye, float fine) const {
    const float side = quads_ * kBlockSpan * shape_.spacing(), half = shape_.size() * 0.5f;
    const engine::Vec2 c{-half + (bx + 0.5f) * side, -half + (bz + 0.5f) * side};
    const auto b = static_cast<std::size_t>(bz) * blocksPerSide() + bx;
    return levelForBox(c, side * 0.5f, blockMinH_[b], blockMaxH_[b], eye, fine, maxBlockLevel());
}

// The stride counts samples, as for a chunk, so the same level means the same triangle size in
// both.
ChunkGeometry TerrainChunks::buildBlock(int bx, int bz, int level, const Sides& sides) const {
    const int q = quads_ * kBlockSpan;
    return buildRegion(bx * q, bz * q, q, 1 << level, sides);
}

ChunkGeometry TerrainChunks::build(int cx, int cz, int level, const Sides& sides) const {
    return buildRegion(cx * quads_, cz * quads_, quads_, 1 << level, sides);
}

// A part may go down to a single quad: 32 quads make parts of 8, which reach level 3. The whole
// chunk's limit still applies.
int TerrainChunks::maxPartLevel() const {
    int level = 0;
    while (((quads_ / kParts) >> (level + 1)) >= 1) ++level;
    return std::min(level, maxLevel());
}

// Packs one level per part into four bits each, which is enough because maxLevel stops at 5. A
// chunk that cannot be cut evenly gets its single level copied into all parts.
TerrainChunks::Levels TerrainChunks::partLevelsFor(int cx, int cz, engine::Vec3 eye,
                                                   float fine) const {
    if (quads_ < kParts || quads_ % kParts != 0) return sameLevels(levelFor(cx, cz, eye, fine));
    const engine::Vec2 c = chunkCenter(cx, cz);
    const float side = chunkHalfSize() * 2.0f / kParts;
    std::array<int, kParts * kParts> lv{};
    bool same = true;
    for (int k = 0; k < kParts * kParts; ++k) {
        const int px = k % kParts, pz = k / kParts;
        const engine::Vec2 at{c.x - chunkHalfSize() + (px + 0.5f) * side,
                              c.y - chunkHalfSize() + (pz + 0.5f) * side};
        // The square is the part's own, but the height range is the whole chunk's. The distance
        // can therefore come out shorter than to the part's real ground, which errs towards finer
        // detail.
        lv[k] = levelForBox(at, side * 0.5f, chunkMinHeight(cx, cz), chunkMaxHeight(cx, cz), eye,
                            fine, maxLevel());
        same = same && lv[k] == lv[0];
    }
    // Parts that agree keep their level uncapped, because the chunk is then built as one region:
    // 32 quads can be at level 4 here, while mixed parts stop at 3.
    if (same) return sameLevels(lv[0]);
    // The cap can make differing levels equal, such as 3 and 4 both becoming 3; builtWhole then
    // sees them as one.
    Levels levels = 0;
    for (int k = 0; k < kParts * kParts; ++k)
        levels |= static_cast<Levels>(std::min(lv[k], maxPartLevel())) << (4 * k);
    return levels;
}

// Compares against part 0's level repeated in all sixteen places.
bool TerrainChunks::builtWhole(Levels levels) const {
    return levels == sameLevels(partLevel(levels, 0)) || quads_ < kParts || quads_ % kParts != 0;
}

// Both buildParts and sideFacing go through here, so the strides told to a neighbour are the ones
// the mesh is built with.
int TerrainChunks::partStride(Levels levels, int part) const {
    return builtWhole(levels) ? 1 << partLevel(levels, 0)
                              : 1 << std::min(partLevel(levels, part), maxPartLevel());
}

// Walks the four parts touching the side, from its low end. Side 3 (high x) fixes px at 3 and
// reads parts 3, 7, 11 and 15.
TerrainChunks::Side TerrainChunks::sideFacing(Levels levels, int side) const {
    Side s;
    s.count = kParts;
    for (int k = 0; k < kParts; ++k) {
        const int px = side == 2 ? 0 : side == 3 ? kParts - 1 : k;
        const int pz = side == 0 ? 0 : side == 1 ? kParts - 1 : k;
        s.stride[static_cast<std::size_t>(k)] = partStride(levels, pz * kParts + px);
    }
    return s;
}

// Builds the sixteen parts as regions of their own and appends them to one mesh. Parts do not
// share vertices; each brings its own copy of the border between them.
ChunkGeometry TerrainChunks::buildParts(int cx, int cz, Levels levels, const Sides& outer) const {
    if (builtWhole(levels)) return build(cx, cz, partLevel(levels, 0), outer);
    ChunkGeometry g;
    const int side = quads_ / kParts;
    auto strideAt = [&](int px, int pz) { return partStride(levels, pz * kParts + px); };
    for (int pz = 0; pz < kParts; ++pz)
        for (int px = 0; px < kParts; ++px) {
            const int stride = strideAt(px, pz);
            // Per side (low z, high z, low x, high x): the part beside it inside the chunk, or
            // the piece of what meets the chunk's own side that lies along this part.
            const std::array<std::array<int, 2>, 4> beside{
                {{px, pz - 1}, {px, pz + 1}, {px - 1, pz}, {px + 1, pz}}};
            Sides sides;
            for (int e = 0; e < 4; ++e) {
                const auto [nx, nz] = beside[static_cast<std::size_t>(e)];
                Side& to = sides[static_cast<std::size_t>(e)];
                if (nx >= 0 && nz >= 0 && nx < kParts && nz < kParts) {
                    to = sideOf(strideAt(nx, nz));
                    continue;
                }
                const Side& from = outer[static_cast<std::size_t>(e)];
                // Left empty, this side makes buildRegion hang a skirt under the part.
                if (from.count == 0) continue;
                // Sides 0 and 1 run along x, 2 and 3 along z. A neighbour with one segment gives
                // index 0 for every part; one with four gives each part the segment beside it.
                const int along = e < 2 ? px : pz;
                to = sideOf(from.stride[static_cast<std::size_t>(along * from.count / kParts)]);
            }
            ChunkGeometry part =
                buildRegion(cx * quads_ + px * side, cz * quads_ + pz * side, side, stride, sides);
            // The part's indices start at 0, so they are shifted past the vertices already in the
            // mesh; base must be read before the part is appended.
            const auto base = static_cast<std::uint32_t>(g.positions.size());
            g.positions.insert(g.positions.end(), part.positions.begin(), part.positions.end());
            g.normals.insert(g.normals.end(), part.normals.begin(), part.normals.end());
            g.colors.insert(g.colors.end(), part.colors.begin(), part.colors.end());
            g.indices.reserve(g.indices.size() + part.indices.size());
            for (std::uint32_t i : part.indices) g.indices.push_back(base + i);
        }
    return g;
}

// Works in three steps that depend on order: the n x n grid vertices first, so idx can compute
// their places; then the quads, which may append extra border points; then the skirts, which reuse
// the grid's edge vertices. The stride must divide quads.
ChunkGeometry TerrainChunks::buildRegion(int x0, int z0, int quads, int stride,
                                         const Sides& sides) const {
    ChunkGeometry g;
    const int n = quads / stride + 1;  // vertices per side
    const float half = shape_.size() * 0.5f, s = shape_.spacing();
    // The minimum keeps the colour's height fraction from dividing by zero on flat ground.
    const float range = std::max(shape_.maxHeight() - shape_.minHeight(), 1e-3f);
    g.positions.reserve(static_cast<std::size_t>(n) * n + 4 * n);
    // The neighbour's stride where side k meets the sample `pos` samples along it (0: none).
    auto strideBeside = [&](int k, int pos) {
        const Side& side = sides[static_cast<std::size_t>(k)];
        if (side.count == 0) return 0;
        // The far end would fall one past the last segment: with 32 quads and four segments, pos
        // 32 gives 4, held to 3.
        const int seg = std::min(side.count - 1, pos * side.count / quads);
        return side.stride[static_cast<std::size_t>(seg)];
    };
    // A height on the straight line between the samples `e` apart around grid point (gx, gz),
    // along x or z. The same sum on both sides of a shared edge, so the two meet exactly.
    auto onLine = [&](int gx, int gz, int e, bool alongX) {
        const int at = alongX ? gx : gz;
        // Counted from the terrain's origin, not the region's, so both sides of an edge choose the
        // same two samples: at 37 with e = 8, they are 32 and 40 and t is 5/8.
        const int a = at - at % e, b = a + e;
        if (a == at) return shape_.at(gx, gz);
        const float t = static_cast<float>(at - a) / static_cast<float>(e);
        const float ha = alongX ? shape_.at(a, gz) : shape_.at(gx, a);
        const float hb = alongX ? shape_.at(b, gz) : shape_.at(gx, b);
        return ha + (hb - ha) * t;
    };
    // Along a side shared with a coarser neighbour, the heights follow the neighbour's edge.
    auto heightAt = [&](int gx, int gz) {
        const int k = gz == z0           ? 0
                      : gz == z0 + quads ? 1
                      : gx == x0         ? 2
                      : gx == x0 + quads ? 3
                                         : -1;
        if (k < 0) return shape_.at(gx, gz);
        const int e = strideBeside(k, k < 2 ? gx - x0 : gz - z0);
        // Only a coarser neighbour bends this edge. A finer one is met later, by adding its points
        // to the border quads.
        return e > stride ? onLine(gx, gz, e, k < 2) : shape_.at(gx, gz);
    };
    auto push = [&](float x, float h, float z, float variation) {
        // The normal comes from the full-detail shape whatever the stride, so coarse meshes keep
        // finer shading than their triangles have.
        const engine::Vec3 nrm = shape_.normal(x, z);
        g.positions.push_back({x, h, z});
        g.normals.push_back(nrm);
        g.colors.push_back(colors_.at((h - shape_.minHeight()) / range, nrm, variation));
        return static_cast<std::uint32_t>(g.positions.size() - 1);
    };
    // A little per-sample variation keeps large slopes from looking flat.
    auto variationAt = [](int gx, int gz) {
        // Depends on the grid point alone, so a sample keeps its tint at every level and in every
        // region that shares it.
        const float hash =
            std::sin(static_cast<float>(gx) * 12.9898f + static_cast<float>(gz) * 78.233f) *
            43758.547f;
        return hash - std::floor(hash);
    };
    auto vertexAt = [&](int gx, int gz, float h) {
        return push(-half + gx * s, h, -half + gz * s, variationAt(gx, gz));
    };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // Row by row, x fastest, the order idx relies on.
            const int gx = x0 + i * stride, gz = z0 + j * stride;
            vertexAt(gx, gz, heightAt(gx, gz));
        }
    auto idx = [n](int i, int j) { return static_cast<std::uint32_t>(j * n + i); };
    // An opening leaves out every quad with an open corner (or, coarse, an open middle), and
    // the skirt beside it, so the hole stays a hole at every level.
    auto open = [&](int i, int j) { return shape_.openAt(x0 + i * stride, z0 + j * stride); };
    const bool holes = shape_.hasOpenings();
    auto openQuad = [&](int i, int j) {
        return open(i, j) || open(i + 1, j) || open(i, j + 1) || open(i + 1, j + 1) ||
               (stride > 1 &&
                shape_.openAt(x0 + i * stride + stride / 2, z0 + j * stride + stride / 2));
    };
    // Does the quad's stretch of side k meet a finer neighbour (whose points it must take)?
    auto finerBeside = [&](int k, int i, int j) {
        // Each sample step is tested because one quad can span several segments: at stride 16 a
        // quad runs past two 8-sample parts of a neighbour, and only one of them may be finer.
        const int from = k < 2 ? i * stride : j * stride;
        for (int p = from; p < from + stride; ++p)
            if (const int e = strideBeside(k, p); e > 0 && e < stride) return true;
        return false;
    };
    std::vector<std::uint32_t> ring;
    for (int j = 0; j + 1 < n; ++j)
        for (int i = 0; i + 1 < n; ++i) {
            if (holes && openQuad(i, j)) continue;
            const auto a = idx(i, j), b = idx(i + 1, j), c = idx(i, j + 1), d = idx(i + 1, j + 1);
            // In a region of one quad (n = 2) all four border tests hold, so up to four sides can
            // need extra points.
            const bool fan[4] = {j == 0 && finerBeside(0, i, j), j == n - 2 && finerBeside(1, i, j),
                                 i == 0 && finerBeside(2, i, j),
                                 i == n - 2 && finerBeside(3, i, j)};
            if (!fan[0] && !fan[1] && !fan[2] && !fan[3]) {
                // Seen from above (y up, z forward, x right) these turn clockwise.
                g.indices.insert(g.indices.end(), {a, c, b, b, c, d});
                continue;
            }
            // The quad takes the finer neighbour's points along that side, on its own straight
            // edge, and is drawn as a fan from the middle of its diagonal (b-c): the same
            // surface as its two triangles, now sharing every vertex with the neighbour.
            const int gx = x0 + i * stride, gz = z0 + j * stride;
            ring.clear();
            // Adds the start corner and the finer points strictly between the corners. The end
            // corner is left to the next call, so no vertex appears twice in the ring. With stride
            // 4 from 8 and e = 2, only 10 is added.
            auto along = [&](int k, std::uint32_t start, int fromX, int fromZ, int dx, int dz) {
                ring.push_back(start);
                if (!fan[k]) return;
                for (int p = 1; p < stride; ++p) {
                    const int px = fromX + dx * p, pz = fromZ + dz * p;
                    const int e = strideBeside(k, k < 2 ? px - x0 : pz - z0);
                    if (e <= 0 || e >= stride || (k < 2 ? px : pz) % e != 0) continue;
                    // The height lies on this quad's own edge, which is where the finer
                    // neighbour's heightAt puts the same point. The vertex goes after the grid, so
                    // idx stays valid.
                    ring.push_back(vertexAt(px, pz, onLine(px, pz, stride, k < 2)));
                }
            };
            // Clockwise seen from above: a, up the low-x side to c, along the high-z side to d,
            // down the high-x side to b, back along the low-z side to a.
            along(2, a, gx, gz, 0, 1);
            along(1, c, gx, gz + stride, 1, 0);
            along(3, d, gx + stride, gz + stride, 0, -1);
            along(0, b, gx + stride, gz, -1, 0);
            const engine::Vec3 pb = g.positions[b], pc = g.positions[c];
            const std::uint32_t m = push((pb.x + pc.x) * 0.5f, (pb.y + pc.y) * 0.5f,
                                         (pb.z + pc.z) * 0.5f, variationAt(gx, gz));
            // The modulo closes the fan from the last ring point back to a.
            for (std::size_t r = 0; r < ring.size(); ++r)
                g.indices.insert(g.indices.end(), {m, ring[r], ring[(r + 1) % ring.size()]});
        }
    // Skirts: a strip hanging below each side that meets nothing known.
    const float drop = stride * s * 0.75f + 2.0f;
    // Copies the edge's vertices downwards by drop and joins them to the originals; the copies
    // keep normal and colour, so the strip blends with the ground. The drop grows with the stride:
    // stride 4 at spacing 2 gives 4 * 2 * 0.75 + 2 = 8 units. flip reverses the winding so that
    // all four strips face the same way relative to the region.
    auto skirt = [&](auto edgeVertex, auto edgeOpen, bool flip) {
        std::uint32_t prevTop = 0, prevBottom = 0;
        bool prevOpen = false;
        for (int k = 0; k < n; ++k) {
            const std::uint32_t top = edgeVertex(k);
            const bool isOpen = holes && edgeOpen(k);
            const engine::Vec3 p = g.positions[top];
            g.positions.push_back({p.x, p.y - drop, p.z});
            g.normals.push_back(g.normals[top]);
            g.colors.push_back(g.colors[top]);
            const auto bottom = static_cast<std::uint32_t>(g.positions.size() - 1);
            // A piece needs both its ends closed. The previous vertices are still updated at an
            // opening, so the strip resumes beyond it.
            if (k > 0 && !isOpen && !prevOpen) {
                if (flip)
                    g.indices.insert(g.indices.end(),
                                     {prevTop, top, prevBottom, top, bottom, prevBottom});
                else
                    g.indices.insert(g.indices.end(),
                                     {prevTop, prevBottom, top, top, prevBottom, bottom});
            }
            prevTop = top;
            prevBottom = bottom;
            prevOpen = isOpen;
        }
    };
    // The flip values pair low z with high x and high z with low x, because the edges are walked
    // by rising index and not around the region.
    if (sides[0].count == 0)
        skirt([&](int k) { return idx(k, 0); }, [&](int k) { return open(k, 0); }, false);
    if (sides[1].count == 0)
        skirt([&](int k) { return idx(k, n - 1); }, [&](int k) { return open(k, n - 1); }, true);
    if (sides[2].count == 0)
        skirt([&](int k) { return idx(0, k); }, [&](int k) { return open(0, k); }, true);
    if (sides[3].count == 0)
        skirt([&](int k) { return idx(n - 1, k); }, [&](int k) { return open(n - 1, k); }, false);
    return g;
}

}  // namespace world
