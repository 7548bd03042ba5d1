// Internal: the shader family. Each body is compiled with the header of the context's API
// (GLSL 3.30 core or GLSL ES 3.00), so one source serves desktops and phones.
#pragma once

namespace engine::shaders {

// Meshes, lit or unlit, plain or instanced: model matrix in attributes 4..7. Lighting and fog
// are worked out per vertex (llvmpipe and phones are bound by vertex work, so it stays small).
extern const char* const kSurfaceVertex;
extern const char* const kSurfaceFragment;
// The sun's shadow map: depth only (with kSurfaceVertex).
extern const char* const kDepthFragment;
// The sky behind everything: a grid over the screen, its gradient per vertex or its panorama
// per pixel; and the sun's disc on it.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kSunVertex;
extern const char* const kSunFragment;
// Debug lines and blob shadows: world positions with a colour.
extern const char* const kColorVertex;
extern const char* const kColorFragment;
extern const char* const kBlobFragment;
// The 2D overlay: pixels, texture or glyph coverage, rounded corners.
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;

}  // namespace engine::shaders
