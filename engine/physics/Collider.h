// Collision shapes on scene objects: boxes, spheres and capsules for bodies and zones, triangle
// meshes for rocks and ruins, heightfields for terrains. A collider on an object with a
// Rigidbody (or below one with no body of its own in between) moves with that body; a collider
// with no body is static. Switch one on and off with setEnabled; a trigger collider only
// reports entries (onTriggerEnter) and never pushes. Shapes follow the object's scale as it
// was when the collider was (re)built. Change a built collider through its setters (or write
// the fields and call refresh()): they mark it, and the next physics step or cast rebuilds only
// the marked colliders. Fields written directly before the collider's first step need neither.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class btCollisionShape;
class btCollisionObject;

namespace engine {

class Rigidbody;
class PhysicsWorld;
struct PhysicsAccess;

class Collider : public Component {
  public:
    ~Collider() override;

    // A trigger reports colliders entering it and lets them pass.
    bool isTrigger = false;
    void setIsTrigger(bool trigger) {
        isTrigger = trigger;
        markChanged();
    }

    // The body this collider moves with (own object first, then the parents); nullptr when it
    // is static. Bodies that are switched off do not count.
    Rigidbody* attachedRigidbody() const;
    // The object layer used for filtering (the object's layer).
    int layer() const { return object().layer(); }

    // World-space box around the collider as last placed in the physics world (empty box at
    // the object's position when it is off).
    void bounds(Vec3& min, Vec3& max) const;
    // Rebuilds the shape at the next step even when no field changed (after editing a mesh or
    // heights in place, or changing the object's scale).
    void refresh() {
        forceRebuild_ = true;
        markChanged();
    }

  protected:
    // The shape fields may have changed: the next sync compares them with the built shape.
    void markChanged() { changed_ = true; }
    void onEnable() override;
    void onDisable() override;

    // Makes the Bullet shape in the object's local axes with `scale` applied, and says where its
    // centre sits relative to the object's origin (scaled). nullptr: nothing to collide with
    // (the reason is logged).
    virtual btCollisionShape* buildShape(const Vec3& scale, Vec3& offset) = 0;
    // The fields that decide the shape, flattened; a change rebuilds it.
    virtual void shapeKey(std::vector<double>& out) const = 0;
    // Concave shapes (triangle meshes, heightfields) cannot move with a dynamic body.
    virtual bool isConcave() const { return false; }

  private:
    friend class PhysicsWorld;
    friend struct PhysicsAccess;
    PhysicsWorld* world_ = nullptr;
    btCollisionShape* shape_ = nullptr;        // owned
    btCollisionObject* standalone_ = nullptr;  // owned; set when not part of a body's compound
    Rigidbody* part_ = nullptr;                // body whose compound holds shape_
    Rigidbody* attached_ = nullptr;            // attachment as built
    std::vector<double> builtKey_;
    Vec3 builtScale_{1};
    Vec3 scaleSeen_{1};  // lossyScale() when the Transform had stamp scaleStamp_
    std::uint64_t scaleStamp_ = 0;
    bool builtTrigger_ = false;
    bool forceRebuild_ = false;
    bool changed_ = false;       // marked by a setter, refresh() or switching on
    bool toldUnmarked_ = false;  // a field was found written without marking (logged once)
    bool failed_ = false;        // the fields make no shape; retried when they change
    int builtLayer_ = 0;
    Vec3 offset_{0};  // shape centre relative to the object origin (scaled, local axes)
    Rigidbody* wanted_ = nullptr;        // attachedRigidbody() as last looked up
    std::uint64_t wantedEpoch_ = ~0ull;  // the world's body epoch of that lookup
    const Transform* wantedParent_ = nullptr;
    Vec3 lastPos_{0};  // placement of the standalone object as last synced
    Quat lastRot_{1, 0, 0, 0};
    std::uint64_t placedStamp_ = 0;  // the Transform's hierarchyStamp() at that placement
};

// A box: `center` in the object's local space, `size` its full extents (local units).
class BoxCollider : public Collider {
  public:
    Vec3 center{0};
    Vec3 size{1};

    void setCenter(const Vec3& c) {
        center = c;
        markChanged();
    }
    void setSize(const Vec3& s) {
        size = s;
        markChanged();
    }

  protected:
    btCollisionShape* buildShape(const Vec3& scale, Vec3& offset) override;
    void shapeKey(std::vector<double>& out) const override;
};

class SphereCollider : public Collider {
  public:
    Vec3 center{0};
    float radius = 0.5f;

    void setCenter(const Vec3& c) {
        center = c;
        markChanged();
    }
    void setRadius(float r) {
        radius = r;
        markChanged();
    }

  protected:
    btCollisionShape* buildShape(const Vec3& scale, Vec3& offset) override;
    void shapeKey(std::vector<double>& out) const override;
};

// A capsule along a local axis: direction 0 = x, 1 = y, 2 = z. `height` is the full length
// including both caps (at least 2 × radius).
class CapsuleCollider : public Collider {
  public:
    Vec3 center{0};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    void setCenter(const Vec3& c) {
        center = c;
        markChanged();
    }
    void setRadius(float r) {
        radius = r;
        markChanged();
    }
    void setHeight(float h) {
        height = h;
        markChanged();
    }
    void setDirection(int axis) {
        direction = axis;
        markChanged();
    }

  protected:
    btCollisionShape* buildShape(const Vec3& scale, Vec3& offset) override;
    void shapeKey(std::vector<double>& out) const override;
};

// A triangle mesh in the object's local space: `positions` and three `indices` per triangle.
// Static meshes collide as the triangles; on a dynamic body the mesh collides as its convex
// hull (set `convex` to ask for the hull on a static object too).
class MeshCollider : public Collider {
  public:
    MeshCollider();
    ~MeshCollider() override;
    std::vector<Vec3> positions;
    std::vector<std::uint32_t> indices;
    bool convex = false;

    void setMesh(std::vector<Vec3> meshPositions, std::vector<std::uint32_t> meshIndices) {
        positions = std::move(meshPositions);
        indices = std::move(meshIndices);
        refresh();
    }
    void setConvex(bool hull) {
        convex = hull;
        markChanged();
    }

  protected:
    btCollisionShape* buildShape(const Vec3& scale, Vec3& offset) override;
    void shapeKey(std::vector<double>& out) const override;
    bool isConcave() const override { return !convex && !attachedRigidbody(); }

  private:
    struct MeshData;
    std::unique_ptr<MeshData> data_;
};

// Many simple solids as one static collider: the trunks of a grove, the boulders of a field.
// However many parts it has, it is one object in the physics world, so a grove streaming in
// adds one entry to the broadphase instead of one per tree. Each part is a capsule upright
// along the local y axis (`height` tip to tip, at least 2 x radius), or a sphere when `height`
// is 0, at `center` in the object's local space. A contact names this collider whichever part
// was touched. For scenery: on a moving body it follows the body but is not swept.
class CompoundCollider : public Collider {
  public:
    struct Part {
        Vec3 center{0};
        float radius = 0.5f;
        float height = 0.0f;  // 0: a sphere
        bool operator==(const Part&) const = default;
    };
    CompoundCollider();
    ~CompoundCollider() override;
    std::vector<Part> parts;

    void setParts(std::vector<Part> p) {
        parts = std::move(p);
        markChanged();
    }

  protected:
    btCollisionShape* buildShape(const Vec3& scale, Vec3& offset) override;
    void shapeKey(std::vector<double>& out) const override;
    // Never merged into a body's own compound (a compound in a compound is not swept): it
    // stays an object of its own, as the concave shapes do.
    bool isConcave() const override { return true; }

  private:
    struct Children;
    std::unique_ptr<Children> children_;
};

// The lowest and highest height in each square of `chunk` × `chunk` cells of a height grid
// (one sample further each way, so that neighbouring squares share their edge), row-major: what
// a heightfield's collision queries skip empty space with. Worked out ahead, on any thread,
// from the heights a HeightfieldCollider will read, so that the collider's shape is made
// without a pass over them.
struct HeightfieldBounds {
    static constexpr int kChunk = 16;
    int columns = 0, rows = 0;     // of the height grid
    int across = 0, down = 0;      // squares per row and per column
    std::vector<float> low, high;  // one per square

    static std::shared_ptr<const HeightfieldBounds> of(int columns, int rows,
                                                       const std::vector<float>& heights);
};

// A terrain: a grid of `columns` × `rows` height samples, `heights[row * columns + column]`,
// sample (0, 0) at the object's origin, columns along +x and rows along +z, `spacing` units
// apart. Heights are in local units above the object's origin; minHeight/maxHeight bound them
// (widened to the data when they do not). Sized for terrains up to 2049 × 2049 samples. The
// physics engine reads `heights` in place: after editing values call refresh().
class HeightfieldCollider : public Collider {
  public:
    int columns = 0;
    int rows = 0;
    float spacing = 1.0f;
    float minHeight = 0.0f;
    float maxHeight = 0.0f;
    std::vector<float> heights;

    void setHeights(int gridColumns, int gridRows, std::vector<float> values, float sampleSpacing);
    // Reads the heights in place from a block others hold too (a world's terrain), with their
    // lowest and highest value known, so building the shape neither copies nor scans them.
    // `values` must not change while the collider uses it.
    // `bounds`, when given, are HeightfieldBounds::of(values) made ahead.
    void setSharedHeights(int gridColumns, int gridRows,
                          std::shared_ptr<const std::vector<float>> values, float sampleSpacing,
                          float lowest, float highest,
                          std::shared_ptr<const HeightfieldBounds> bounds = nullptr);
    // The heights in use (the shared block when there is one).
    const std::vector<float>& values() const { return shared_ ? *shared_ : heights; }
    // The terrain height (local units) at local (x, z), bilinear between samples, clamped to
    // the grid; 0 when the grid is empty.
    float heightAt(float x, float z) const;

  protected:
    btCollisionShape* buildShape(const Vec3& scale, Vec3& offset) override;
    void shapeKey(std::vector<double>& out) const override;
    bool isConcave() const override { return true; }

  private:
    std::shared_ptr<const std::vector<float>> shared_;
    std::shared_ptr<const HeightfieldBounds> bounds_;
    bool rangeKnown_ = false;
};

}  // namespace engine
