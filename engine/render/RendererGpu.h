// Internal: the renderer's GPU state (framebuffers and programs), shared by Renderer.cpp (the
// frame's targets, screenshots) and RendererDraw.cpp (drawing a camera's view).
#pragma once

#include "engine/render/GlApi.h"
#include "engine/render/Renderer.h"

namespace engine {

struct Renderer::Gpu {
    // The frame at full size: what screenshots read and the window shows.
    GLuint frameFbo = 0, frameColor = 0, frameDepth = 0;
    // The 3D scene when it is drawn scaled or multisampled (else the frame is used directly).
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    GLuint resolveFbo = 0, resolveColor = 0;  // multisampled and scaled: resolved first
    int sceneW = 0, sceneH = 0, samples = 0, maxSamples = 0;
    bool separateScene = false;

    struct Surface {
        GLuint id = 0;
        GLint viewProj, camPos, sunDir, sunColor, ambient, color, uvST, fog, lit, tex, fogColor;
        GLint shadowVP = -1, shadowMap = -1, shadowTexel = -1;
    } surface, shadowed;  // shadowed: the variant that reads the sun's shadow map
    // The sun's shadow map (high quality): depth texture, its framebuffer, the depth program.
    GLuint shadowFbo = 0, shadowTex = 0, depthProgram = 0;
    GLint depthViewProj = -1;
    int shadowSize = 2048;
    bool shadowReady = false;  // drawn this frame
    Mat4 shadowVP{1};
    struct Sky {
        GLuint id = 0;
        GLint invViewProj, top, horizon, bottom, sunDir, sunColor, useTex, tex;
    } sky;
    GLuint colorProgram = 0, blobProgram = 0;
    GLint colorViewProj = -1, blobViewProj = -1, blobSoftness = -1;
    GLuint emptyVao = 0, lineVao = 0, lineVbo = 0;
    // World matrices of a run of renderers drawn with one instanced call (coins, rocks).
    GLuint batchVbo = 0;

    void deleteTargets();
};

}  // namespace engine
