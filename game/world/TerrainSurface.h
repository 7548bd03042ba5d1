// The ground of a world: the generated shape drawn as chunks whose level of detail follows the
// camera (fine near it, coarse far away), and the heightfield collider the aviator crashes
// into. WorldTerrain::current() lets other components (tree scatters, the autopilot) read
// the ground's height without a ray cast.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "game/world/TerrainChunks.h"
#include "game/world/TerrainShape.h"

namespace engine {
class MeshRenderer;
struct HeightfieldBounds;
}  // namespace engine

class TerrainSurface : public engine::Component {
  public:
    // Builds the chunks' objects under this one and the collider. Call once, before the first
    // frame (the world builder does).
    // The shape is shared (read only) with every other scene of the same world.
    // roof: the shape is a cave's roof (heights in world y), drawn and collided facing down;
    // it is then roof() rather than current(). Its chunks are cut from the heights turned
    // upside down: `turned`, when the caller has them made already (shared like the shape),
    // else made here.
    void build(std::shared_ptr<const world::TerrainShape> shape, const world::SurfaceColors& colors,
               int quadsPerChunk, bool roof = false,
               std::shared_ptr<const world::TerrainShape> turned = nullptr);
    // A roof's heights turned upside down, its openings shared, as build() cuts its chunks from.
    static std::shared_ptr<const world::TerrainShape> turnedOver(const world::TerrainShape& roof);
    // Within this the finest level is used (units), at the highest quality; lower qualities
    // use their share of it (the renderer's draw distance fraction).
    float fineDistance = 350.0f;
    // The ground collider's chunk bounds, when the caller has them made already for the
    // shape's heights (set before build()); else the collider works them out when it is made.
    std::shared_ptr<const engine::HeightfieldBounds> colliderBounds;
    int rebuildsPerFrame = 6;  // chunks or blocks re-meshed per frame at most (no hitches)
    // A block of chunks is drawn as one mesh once all of it is this level or coarser.
    int mergeLevel = 2;
    // The levels are looked at again once the eye has moved this far (or work is left over).
    float eyeStep = 24.0f;

    const world::TerrainShape* shape() const { return shape_.get(); }
    // The ground of the active world (nullptr when none is loaded).
    static TerrainSurface* current() { return current_.get(); }
    // The roof of the active world when it is a cave (nullptr otherwise).
    static TerrainSurface* roof() { return roof_.get(); }
    // Ground height at world x, z, and whether the point lies on the terrain (not in an
    // opening of it).
    bool heightAt(float x, float z, float& h) const;
    std::size_t chunkCount() const { return chunks_.size(); }
    std::size_t blockCount() const { return blocks_.size(); }
    // Blocks drawn merged now (each in place of its chunks).
    std::size_t mergedBlockCount() const;
    // The object that carries the heightfield collider (the ground checker goes there); none
    // for a roof (see RoofContact).
    engine::Object* groundObject() const { return ground_.get(); }
    std::size_t trianglesDrawnEstimate() const;
    // Drawn chunks and blocks whose mesh was not made against what meets them now (where a
    // crack could show): none after any frame, whatever the eye has done.
    int staleMeetings();
    // A chunk's levels before it has been built (no part has level 15).
    static constexpr world::TerrainChunks::Levels kUnbuilt = ~world::TerrainChunks::Levels{0};

  protected:
    void awake() override;
    void lateUpdate() override;
    void onDestroy() override;

  private:
    struct Chunk {
        int cx, cz;
        world::TerrainChunks::Levels levels = kUnbuilt;  // its parts' levels, packed
        world::TerrainChunks::Sides sides{};             // what its mesh meets
        bool stale = false;                              // levels changed, mesh not yet
        std::shared_ptr<engine::Mesh> mesh;
        engine::Handle<engine::MeshRenderer> renderer;
    };
    struct Block {
        int bx, bz;
        int level = -1;  // of the merged mesh; -1: not merged (its chunks are drawn)
        world::TerrainChunks::Sides sides{};
        bool stale = false;
        std::shared_ptr<engine::Mesh> mesh;
        engine::Handle<engine::MeshRenderer> renderer;
    };
    // Sets the chunk's levels; rebuildChanged builds it.
    void setLevels(Chunk& c, world::TerrainChunks::Levels levels);
    // Builds the chunks and blocks given (chunk indices; a block by its chunks) and those
    // beside them whose edges have to change.
    void rebuildChanged(const std::vector<std::size_t>& changed);
    Block* mergedBlockOf(int cx, int cz);
    // What a neighbour meets along one side of a chunk as drawn now (its block's when merged).
    world::TerrainChunks::Side drawnSide(int cx, int cz, int side);
    world::TerrainChunks::Sides sidesFor(int cx, int cz);
    world::TerrainChunks::Sides blockSidesFor(const Block& b);
    void updateLevels(bool all);
    Chunk& chunkAt(int cx, int cz) { return chunks_[static_cast<std::size_t>(cz) * perSide_ + cx]; }
    void setBlockMerged(Block& b, int level, const engine::Vec3& eye);

    std::shared_ptr<const world::TerrainShape> shape_;
    std::shared_ptr<const world::TerrainShape> meshShape_;  // what the chunks are cut from
    bool isRoof_ = false;
    engine::Handle<TerrainSurface> previous_;  // the ground before this one woke
    world::SurfaceColors colors_;
    std::unique_ptr<world::TerrainChunks> chunker_;
    std::vector<Chunk> chunks_;
    std::vector<Block> blocks_;
    int perSide_ = 0;
    engine::Vec3 lastEye_{1e30f};
    bool pending_ = false;  // levels left to change from the last look
    float fine_ = -1.0f;    // the fine distance the levels were last chosen with
    std::shared_ptr<engine::Material> material_;
    engine::Handle<engine::Object> ground_;
    static engine::Handle<TerrainSurface> current_;
    static engine::Handle<TerrainSurface> roof_;
};
