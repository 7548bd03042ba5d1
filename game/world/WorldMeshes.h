// The game's own procedural meshes, put into the resource store at start-up under fixed names
// so prefabs can use them: "Meshes/Pine" (trunk and three tiers of needles, about 50 units
// tall), "Meshes/Rock" (a lumpy boulder, about 10 units across), "Meshes/Coin" (a disc),
// "Meshes/SnowPine" (a pine under snow), "Meshes/TallTree" (an 80-unit spruce),
// "Meshes/Stalactite" (hanging down from y 0), "Meshes/Arch" (a sandstone arch spanning x,
// about 160 wide and 120 high), "Meshes/Sandstone" (the boulder in desert colours).
// Vertex colours carry their look; a white lit material shows them.
#pragma once

namespace engine {
class ResourceStore;
}

namespace world {

void addWorldMeshes(engine::ResourceStore& store);

}  // namespace world
