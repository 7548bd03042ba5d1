// Internal: the renderer's GPU state (framebuffers and programs), shared by Renderer.cpp (the
// frame's targets, screenshots) and RendererDraw.cpp (drawing a camera's view).
#pragma once

#include <vector>

#include "engine/render/GlApi.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class Texture;

// What the atmosphere and sun say for this frame (RendererShadows.cpp).
struct Lighting {
    Vec3 sunDir{0.3f, -0.8f, 0.5f};
    Vec3 sunColor{0, 0, 0};
    Vec3 ambient{0.35f, 0.38f, 0.45f};
    bool fog = false;
    Vec3 fogColor{0.7f, 0.8f, 0.9f};
    float fogStart = 0, fogEnd = 1;
    Vec3 top{0.25f, 0.45f, 0.8f}, horizon{0.72f, 0.8f, 0.9f}, bottom{0.35f, 0.37f, 0.4f};
    const Texture* skyTexture = nullptr;
};
Lighting currentLighting();

// A mesh's model matrix for a draw that is not instanced: attributes 4..7 held constant.
void setModelAttributes(const Mat4& model);

struct Renderer::Gpu {
    // The frame at full size: what screenshots read and the window shows. With a window it is
    // the window's own back buffer (0), so the swap shows it without a copy; offscreen it is
    // a frame buffer of its own.
    GLuint frameFbo = 0, frameColor = 0, frameDepth = 0;
    // The 3D scene when it is drawn scaled or multisampled (else the frame is used directly).
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    GLuint resolveFbo = 0, resolveColor = 0;  // multisampled and scaled: resolved first
    int sceneW = 0, sceneH = 0, samples = 0, maxSamples = 0;
    bool separateScene = false;

    // The surface program's variants: with or without the main texture, with or without the
    // sun's shadow map. Each surface is drawn with the least it needs, since a software
    // rasteriser pays per pixel for every fetch and every value handed to the pixels.
    struct Surface {
        GLuint id = 0;
        GLint viewProj, camPos, sunDir, sunColor, ambient, color, uvST, fog, lit, tex, fogColor;
        GLint shadowVP = -1, shadowMap = -1, shadowTexel = -1, shadowBias = -1, shadowLift = -1;
    } surfaces[4];
    static int surfaceVariant(bool shadows, bool textured) {
        return (shadows ? 1 : 0) | (textured ? 2 : 0);
    }
    // The sun's shadow map (high quality): depth texture, its framebuffer, the depth program.
    GLuint shadowFbo = 0, shadowTex = 0, depthProgram = 0;
    // On a software rasteriser the surfaces read a copy of the map (see copyShadowMap), made
    // once the map is drawn and the last frame shown; `shadowCopyDue` until then.
    GLuint shadowCopyFbo = 0, shadowCopyTex = 0;
    bool shadowCopyDue = false;
    GLuint shadowSampled() const { return shadowCopyTex ? shadowCopyTex : shadowTex; }
    GLint depthViewProj = -1;
    int shadowSize = 2048;
    bool shadowReady = false;  // drawn this frame
    Mat4 shadowVP{1};
    // The square the shadow map covers, in the sun's view (x, y: centre, z: depth centre) and
    // its half-size, and the casters drawn into it, as discs in the sun's view (x, y, z of
    // the centre, radius): only surfaces that reach into the square behind a caster's disc are
    // drawn with the shadowed variant (anywhere else the map could only say "lit").
    Mat4 shadowView{1};
    Vec3 shadowCentre{0};
    float shadowHalf = 0;
    std::vector<Vec4> casterDiscs;
    static constexpr float kShadowDepth = 1000.0f;  // reach along the sun each way, units
    // A surface reads the map a texel and a half out along its normal, and its depth pulled
    // kShadowBias (units) towards the sun: then it does not shadow itself where the map's
    // texels step, even where the sun grazes it, and a shadow still starts right below its
    // caster (an aviator about to land, a crate on legs).
    static constexpr float kShadowBias = 0.05f;
    static constexpr float kShadowLiftTexels = 1.5f;
    bool inShadowSquare(const Vec4& worldSphere) const;
    bool inShadowSquare(const Mat4& world, const Bounds& localBox) const;
    // Whether a box in the sun's view (lo, hi corners) lies behind any caster's disc.
    bool behindACaster(const Vec3& lo, const Vec3& hi) const;
    struct Sky {
        GLuint id = 0;
        GLint invViewProj, top, horizon, bottom, sunDir, sunColor, tex;
    } skies[2];  // the gradient, the panorama (a sky material with a texture)
    static constexpr int kSkyVertices = 8 * 12 * 6;  // the sky grid's cells, two triangles each
    GLuint sunProgram = 0;
    GLint sunViewProjRot = -1, sunDir = -1, sunColor = -1;
    GLuint colorProgram = 0, blobProgram = 0;
    GLint colorViewProj = -1, blobViewProj = -1, blobSoftness = -1;
    GLuint emptyVao = 0, lineVao = 0, lineVbo = 0;
    // World matrices of a run of renderers drawn with one instanced call (coins, rocks).
    GLuint batchVbo = 0;

    void deleteTargets();
};

}  // namespace engine
