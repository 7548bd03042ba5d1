// Registers the renderer's component types with the TypeRegistry so scene files can make them:
// Camera, CameraBrain, VirtualCamera, MeshRenderer, InstancedMeshRenderer, Light,
// SceneAtmosphere, BlobShadow, HeightmapTerrain. Call once at start-up (repeat calls are
// harmless); works without a renderer.
#pragma once

namespace engine {
void registerRenderTypes();
}
