/*
 * Turns the collider components' fields into Bullet shapes. Each buildShape checks its fields
 * where bad values would matter, applies the object's scale and returns a new shape with the
 * offset of its centre, or logs the reason and returns nullptr. Each shapeKey flattens the same
 * fields to numbers, so that a change can be noticed by comparison. Compound, mesh and heightfield
 * shapes keep pointers into memory held by the component, which must therefore outlive the shape.
 * Heightfields can also take chunk bounds computed beforehand, and answer height queries without
 * going through Bullet.
 */
#include "engine/physics/Collider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

namespace {

Vec3 absScale(const Vec3& s) {
    return glm::abs(s);
}
float maxOf(float a, float b) {
    return a > b ? a : b;
}

// Only logs; the caller still has to return nullptr for the collider to end up without a shape.
void badShape(const Collider& c, const char* type, const std::string& why) {
    log::error(std::string("physics: ") + type + " on '" + c.object().name() + "': " + why +
               "; it collides with nothing");
}

// A sphere, or a capsule along axis d (0 x, 1 y, 2 z), under the object's scale `s` (absolute
// values): the radius takes the largest scale across, the length its own axis's.
btCollisionShape* scaledSphere(float radius, const Vec3& s) {
    // A negative radius counts as positive and a zero one becomes 0.001, so the sphere never
    // degenerates. Radius 0.5 under scale (1, 3, 2) gives 1.5.
    return new btSphereShape(std::max(1e-3f, std::abs(radius) * maxOf(s.x, maxOf(s.y, s.z))));
}
btCollisionShape* scaledCapsule(float radius, float height, int d, const Vec3& s) {
    // The remainders pick the two axes other than d: for d = 1 they are 2 and 0.
    const float across = maxOf(s[(d + 1) % 3], s[(d + 2) % 3]);
    const float r = std::max(1e-3f, std::abs(radius) * across);
    // Bullet's capsule height leaves out the caps, so both radii come off the full length. Height
    // 2 with radius 0.5 leaves a cylinder of 1; height 0.8 would leave -0.2 and is held at 0,
    // which makes a sphere.
    const float cylinder = std::max(0.0f, std::abs(height) * s[d] - 2 * r);
    if (d == 0) return new btCapsuleShapeX(r, cylinder);
    if (d == 2) return new btCapsuleShapeZ(r, cylinder);
    return new btCapsuleShape(r, cylinder);
}

// Bullet's heightfield with its chunk bounds taken from ones made ahead instead of worked out
// from the heights.
class PreparedHeightfield : public btHeightfieldTerrainShape {
  public:
    using btHeightfieldTerrainShape::btHeightfieldTerrainShape;
    // Fills in what buildAccelerator would have computed. The bounds must come from a grid of the
    // same size and the same heights, or queries would skip chunks that hold ground; buildShape
    // compares the sizes, but not the heights.
    void adopt(const HeightfieldBounds& b) {
        m_vboundsChunkSize = HeightfieldBounds::kChunk;
        m_vboundsGridWidth = b.across;
        m_vboundsGridLength = b.down;
        m_vboundsGrid.resize(b.across * b.down);
        for (int i = 0; i < b.across * b.down; ++i)
            m_vboundsGrid[i] =
                Range(b.low[static_cast<std::size_t>(i)], b.high[static_cast<std::size_t>(i)]);
    }
};

}  // namespace

std::shared_ptr<const HeightfieldBounds> HeightfieldBounds::of(int columns, int rows,
                                                               const std::vector<float>& heights) {
    auto b = std::make_shared<HeightfieldBounds>();
    // A grid that does not fit its heights gives empty bounds with columns and rows at 0.
    // buildShape then finds a size mismatch and has Bullet work the bounds out.
    if (columns < 1 || rows < 1 ||
        heights.size() != static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows))
        return b;
    b->columns = columns;
    b->rows = rows;
    // Rounded up, so a partial square at the end counts: 33 columns give (33 + 15) / 16 = 3
    // squares, the last one holding only column 32.
    b->across = (columns + kChunk - 1) / kChunk;
    b->down = (rows + kChunk - 1) / kChunk;
    const std::size_t squares = static_cast<std::size_t>(b->across) * b->down;
    b->low.assign(squares, 0.0f);
    b->high.assign(squares, 0.0f);
    for (int cz = 0; cz < b->down; ++cz) {
        // A band of squares, row after row of samples along memory.
        float* lo = b->low.data() + static_cast<std::size_t>(cz) * b->across;
        float* hi = b->high.data() + static_cast<std::size_t>(cz) * b->across;
        // z1 is included in the scan, so a band covers 17 rows of samples: the cells between rows
        // 15 and 16 reach up to row 16, which also starts the next band.
        const int z0 = cz * kChunk, z1 = std::min(rows - 1, z0 + kChunk);
        // Starts each square from one of its own samples. Starting from the 0 fill would leave low
        // at 0 for ground that lies wholly above it.
        for (int cx = 0; cx < b->across; ++cx)
            lo[cx] = hi[cx] = heights[static_cast<std::size_t>(z0) * columns + cx * kChunk];
        for (int z = z0; z <= z1; ++z) {
            const float* row = heights.data() + static_cast<std::size_t>(z) * columns;
            for (int cx = 0; cx < b->across; ++cx) {
                const int x0 = cx * kChunk, x1 = std::min(columns - 1, x0 + kChunk);
                float l = lo[cx], h = hi[cx];
                for (int x = x0; x <= x1; ++x) {
                    l = std::min(l, row[x]);
                    h = std::max(h, row[x]);
                }
                lo[cx] = l;
                hi[cx] = h;
            }
        }
    }
    return b;
}

void Collider::bounds(Vec3& mn, Vec3& mx) const {
    btVector3 a, b;
    if (standalone_) {
        // Uses the placement stored in the collision object, so a Transform moved since the last
        // sync does not show here yet.
        standalone_->getCollisionShape()->getAabb(standalone_->getWorldTransform(), a, b);
    } else if (part_ && shape_) {
        btRigidBody* rb = PhysicsAccess::body(*part_);
        const btTransform local = toBt(Vec3(0), Quat(1, 0, 0, 0));
        btTransform t = rb ? rb->getWorldTransform() : local;
        t = t * btTransform(btQuaternion::getIdentity(), toBt(offset_));
        shape_->getAabb(t, a, b);
    } else {
        mn = mx = transform().position();
        return;
    }
    mn = toGlm(a);
    mx = toGlm(b);
}

// ---- box, sphere, capsule -----------------------------------------------------------------

btCollisionShape* BoxCollider::buildShape(const Vec3& scale, Vec3& offset) {
    // Bullet takes half extents, and they must be positive: a mirrored scale is made absolute and
    // a flat side keeps 0.001.
    const Vec3 half = glm::max(glm::abs(size) * absScale(scale) * 0.5f, Vec3(1e-3f));
    // The signed scale is used here, so that a mirrored object carries its centre to the other
    // side.
    offset = center * scale;
    auto* s = new btBoxShape(toBt(half));
    // Bullet counts a box's margin inside its half extents, so a thin box needs a smaller one: a
    // smallest half extent of 0.1 gives 0.02, while 0.2 and above keep 0.04.
    s->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
    return s;
}

void BoxCollider::shapeKey(std::vector<double>& out) const {
    out.insert(out.end(), {center.x, center.y, center.z, size.x, size.y, size.z});
}

btCollisionShape* SphereCollider::buildShape(const Vec3& scale, Vec3& offset) {
    offset = center * scale;
    return scaledSphere(radius, absScale(scale));
}

void SphereCollider::shapeKey(std::vector<double>& out) const {
    out.insert(out.end(), {center.x, center.y, center.z, radius});
}

btCollisionShape* CapsuleCollider::buildShape(const Vec3& scale, Vec3& offset) {
    // Checked before the direction is used as an index into the scale.
    if (direction < 0 || direction > 2) {
        badShape(*this, "CapsuleCollider", "direction must be 0 (x), 1 (y) or 2 (z)");
        return nullptr;
    }
    offset = center * scale;
    return scaledCapsule(radius, height, direction, absScale(scale));
}

void CapsuleCollider::shapeKey(std::vector<double>& out) const {
    out.insert(out.end(), {center.x, center.y, center.z, radius, height, double(direction)});
}

// ---- compound -----------------------------------------------------------------------------

struct CompoundCollider::Children {
    std::vector<std::unique_ptr<btCollisionShape>> shapes;  // the compound's children
};

// Defined here, where Children is complete, because the unique_ptr to it cannot be destroyed in
// the header.
CompoundCollider::CompoundCollider() = default;
CompoundCollider::~CompoundCollider() = default;

btCollisionShape* CompoundCollider::buildShape(const Vec3& scale, Vec3& offset) {
    // The parts carry their own centres, so the compound's origin stays at the object's.
    offset = Vec3(0);
    if (parts.empty()) {
        badShape(*this, "CompoundCollider", "it has no parts");
        return nullptr;
    }
    // The compound built before this one is already gone: its children can go too.
    children_ = std::make_unique<Children>();
    children_->shapes.reserve(parts.size());
    const Vec3 s = absScale(scale);
    // The first argument turns on Bullet's tree over the children, so a query need not test them
    // one by one.
    auto* compound = new btCompoundShape(true, static_cast<int>(parts.size()));
    for (const Part& p : parts) {
        btCollisionShape* child =
            p.height > 0 ? scaledCapsule(p.radius, p.height, 1, s) : scaledSphere(p.radius, s);
        // btCompoundShape does not own its children, so children_ keeps them alive for as long as
        // the compound is in use.
        children_->shapes.emplace_back(child);
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), toBt(p.center * scale)),
                                child);
    }
    return compound;
}

void CompoundCollider::shapeKey(std::vector<double>& out) const {
    // Five numbers a part, so adding or removing a part changes the key's length as well.
    out.reserve(out.size() + parts.size() * 5);
    for (const Part& p : parts)
        out.insert(out.end(), {p.center.x, p.center.y, p.center.z, p.radius, p.height});
}

// ---- meshes -------------------------------------------------------------------------------

struct MeshCollider::MeshData {
    std::vector<float> vertices;  // scaled, xyz
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
};

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

btCollisionShape* MeshCollider::buildShape(const Vec3& scale, Vec3& offset) {
    offset = Vec3(0);
    if (positions.empty()) {
        badShape(*this, "MeshCollider", "the mesh has no positions");
        return nullptr;
    }
    // The same test as isConcave, so the shape built matches what that reports. The hull ignores
    // the indices and copies its points, so it needs no MeshData.
    if (convex || attachedRigidbody()) {
        auto* hull = new btConvexHullShape();
        // false puts off the box update for each point; recalcLocalAabb then does it once, and
        // without that call the hull would keep an outdated box.
        for (const Vec3& p : positions) hull->addPoint(toBt(p * scale), false);
        hull->recalcLocalAabb();
        return hull;
    }
    if (indices.empty() || indices.size() % 3 != 0) {
        badShape(*this, "MeshCollider",
                 "indices must come in threes (got " + std::to_string(indices.size()) + ")");
        return nullptr;
    }
    // Bullet reads vertices through these indices directly, so one past the end would read outside
    // the array.
    for (std::uint32_t i : indices)
        if (i >= positions.size()) {
            badShape(*this, "MeshCollider",
                     "index " + std::to_string(i) + " is past the " +
                         std::to_string(positions.size()) + " positions");
            return nullptr;
        }
    // Frees the arrays of the previous triangle build, so a shape still pointing at them must not
    // be used after this.
    data_ = std::make_unique<MeshData>();
    data_->vertices.reserve(positions.size() * 3);
    for (const Vec3& p : positions) {
        const Vec3 q = p * scale;
        data_->vertices.insert(data_->vertices.end(), {q.x, q.y, q.z});
    }
    data_->indices.assign(indices.begin(), indices.end());
    // Takes raw pointers, so both vectors must be filled before this and left unresized
    // afterwards.
    data_->array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(data_->indices.size() / 3), data_->indices.data(), 3 * sizeof(int),
        static_cast<int>(positions.size()), data_->vertices.data(), 3 * sizeof(float));
    return new btBvhTriangleMeshShape(data_->array.get(), true);
}

void MeshCollider::shapeKey(std::vector<double>& out) const {
    // Holds counts and addresses, not contents, to stay cheap on large meshes. An edit in place
    // leaves the key unchanged, which is why it needs refresh().
    out.insert(out.end(),
               {double(positions.size()), double(indices.size()),
                double(reinterpret_cast<std::uintptr_t>(positions.data())),
                double(reinterpret_cast<std::uintptr_t>(indices.data())), convex ? 1.0 : 0.0});
}

// ---- heightfields -------------------------------------------------------------------------

void HeightfieldCollider::setHeights(int gridColumns, int gridRows, std::vector<float> values,
                                     float sampleSpacing) {
    columns = gridColumns;
    rows = gridRows;
    heights = std::move(values);
    // values() prefers the shared block, so the new heights would be ignored if it stayed; the old
    // bounds and known range go with it.
    shared_.reset();
    bounds_.reset();
    rangeKnown_ = false;
    spacing = sampleSpacing;
    // An empty range makes buildShape take the limits from the data alone.
    minHeight = maxHeight = 0;
    refresh();
}

void HeightfieldCollider::setSharedHeights(int gridColumns, int gridRows,
                                           std::shared_ptr<const std::vector<float>> values,
                                           float sampleSpacing, float lowest, float highest,
                                           std::shared_ptr<const HeightfieldBounds> bounds) {
    columns = gridColumns;
    rows = gridRows;
    heights.clear();
    shared_ = std::move(values);
    bounds_ = std::move(bounds);
    // Limits in the wrong order, or NaN, fail this test, and buildShape then scans the heights
    // instead.
    rangeKnown_ = shared_ != nullptr && lowest <= highest;
    spacing = sampleSpacing;
    minHeight = lowest;
    maxHeight = highest;
    refresh();
}

float HeightfieldCollider::heightAt(float x, float z) const {
    const std::vector<float>& hs = values();
    if (columns < 1 || rows < 1 || hs.size() != std::size_t(columns) * std::size_t(rows) ||
        spacing <= 0)
        return 0;
    const float fx = std::clamp(x / spacing, 0.0f, float(columns - 1));
    const float fz = std::clamp(z / spacing, 0.0f, float(rows - 1));
    // Stops at the last cell, not the last sample: with 5 columns, fx = 4 gives i = 3 and u = 1. A
    // single column gives i = 0, and h() clamps the neighbour.
    const int i = std::min(int(fx), std::max(0, columns - 2));
    const int j = std::min(int(fz), std::max(0, rows - 2));
    auto h = [&](int c, int r) {
        c = std::clamp(c, 0, columns - 1);
        r = std::clamp(r, 0, rows - 1);
        return hs[std::size_t(r) * columns + c];
    };
    const float u = fx - i, v = fz - j;
    // The same two triangles per cell as the collision surface: split from (i+1, j) to (i, j+1).
    if (u + v <= 1) return h(i, j) + u * (h(i + 1, j) - h(i, j)) + v * (h(i, j + 1) - h(i, j));
    // The far triangle is measured back from (i+1, j+1). With heights 10 there, 2 at (i, j+1) and
    // 4 at (i+1, j), u = v = 0.75 gives 10 - 2 - 1.5 = 6.5.
    return h(i + 1, j + 1) + (1 - u) * (h(i, j + 1) - h(i + 1, j + 1)) +
           (1 - v) * (h(i + 1, j) - h(i + 1, j + 1));
}

btCollisionShape* HeightfieldCollider::buildShape(const Vec3& scale, Vec3& offset) {
    const std::vector<float>& hs = values();
    if (columns < 2 || rows < 2) {
        badShape(*this, "HeightfieldCollider",
                 "needs at least 2 x 2 samples (got " + std::to_string(columns) + " x " +
                     std::to_string(rows) + ")");
        return nullptr;
    }
    if (hs.size() != std::size_t(columns) * std::size_t(rows)) {
        badShape(*this, "HeightfieldCollider",
                 std::to_string(hs.size()) + " heights for a grid of " + std::to_string(columns) +
                     " x " + std::to_string(rows));
        return nullptr;
    }
    if (!(spacing > 0)) {
        badShape(*this, "HeightfieldCollider", "spacing must be positive");
        return nullptr;
    }
    float lo = hs.front(), hi = hs.front();
    if (rangeKnown_) {
        // The holder worked the range out when it made the hs.
        lo = minHeight;
        hi = maxHeight;
    } else {
        for (float h : hs) {
            // std::min and std::max would pass over a NaN without a trace, so it has to be looked
            // for. A known range skips this scan.
            if (!std::isfinite(h)) {
                badShape(*this, "HeightfieldCollider",
                         "the heights hold a value that is not a number");
                return nullptr;
            }
            lo = std::min(lo, h);
            hi = std::max(hi, h);
        }
    }
    // The fields can only widen the range, so limits set too tight do not cut the terrain off.
    if (!rangeKnown_ && minHeight < maxHeight) {
        lo = std::min(lo, minHeight);
        hi = std::max(hi, maxHeight);
    }
    // Flat ground would give a box of no height; at a constant 5 the range becomes 5 to 5.001.
    if (hi - lo < 1e-3f) hi = lo + 1e-3f;
    // Bullet reads the heights in place. The 1 makes y the up axis, and false keeps the diagonal
    // that heightAt assumes.
    auto* s = new PreparedHeightfield(columns, rows, hs.data(), lo, hi, 1, false);
    const Vec3 a = absScale(scale);
    // Bullet's grid has cells one unit wide, so the spacing goes into the horizontal scale only.
    s->setLocalScaling(btVector3(spacing * a.x, a.y, spacing * a.z));
    if (bounds_ && bounds_->columns == columns && bounds_->rows == rows)
        s->adopt(*bounds_);
    else
        s->buildAccelerator(HeightfieldBounds::kChunk);
    // Bullet centres a heightfield on its box, while sample (0, 0) belongs at the object's origin.
    // With 3 columns 2 apart and heights 0 to 10, the shift is 2 in x and 5 in y. lo and hi must
    // be the ones given to the constructor, since widening them moves the centre.
    offset =
        Vec3((columns - 1) * spacing * 0.5f, (lo + hi) * 0.5f, (rows - 1) * spacing * 0.5f) * scale;
    return s;
}

void HeightfieldCollider::shapeKey(std::vector<double>& out) const {
    // The heights enter by count and address only, so values edited in place need refresh().
    out.insert(out.end(), {double(columns), double(rows), spacing, minHeight, maxHeight,
                           double(values().size()),
                           double(reinterpret_cast<std::uintptr_t>(values().data()))});
}

}  // namespace engine
