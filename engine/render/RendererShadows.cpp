// The sun: the frame's lighting from the scene's atmosphere, and the shadow map the sun casts
// around the main camera at high quality.
#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RendererGpu.h"
#include "engine/render/SceneAtmosphere.h"

namespace engine {

Lighting currentLighting() {
    Lighting l;
    SceneAtmosphere* a = SceneAtmosphere::current();
    Light* sun =
        a ? a->sunLight() : (Light::allEnabled().empty() ? nullptr : Light::allEnabled()[0]);
    if (sun) {
        l.sunDir = glm::normalize(sun->direction());
        l.sunColor = Vec3(sun->color) * sun->intensity;
        if (!a) l.ambient = Vec3(sun->ambientColor);
    }
    if (a) {
        l.ambient = Vec3(a->ambientColor);
        l.fog = a->fog && a->fogEnd > a->fogStart;
        l.fogColor = Vec3(a->fogColor);
        l.fogStart = a->fogStart;
        l.fogEnd = a->fogEnd;
        l.top = Vec3(a->topColor());
        l.horizon = Vec3(a->horizonColor());
        l.bottom = Vec3(a->bottomColor());
        if (a->skyMaterial && a->skyMaterial->mainTexture)
            l.skyTexture = a->skyMaterial->mainTexture.get();
    }
    return l;
}

void setModelAttributes(const Mat4& m) {
    for (int i = 0; i < 4; ++i) glVertexAttrib4fv(static_cast<GLuint>(4 + i), glm::value_ptr(m[i]));
}

bool Renderer::Gpu::inShadowSquare(const Vec4& s) const {
    if (!shadowReady) return false;
    const Vec3 c = Vec3(shadowView * Vec4(Vec3(s), 1));
    if (std::abs(c.x - shadowCentre.x) > shadowHalf + s.w ||
        std::abs(c.y - shadowCentre.y) > shadowHalf + s.w ||
        std::abs(c.z - shadowCentre.z) > kShadowDepth + s.w)
        return false;
    return behindACaster(c - Vec3(s.w), c + Vec3(s.w));
}

bool Renderer::Gpu::behindACaster(const Vec3& lo, const Vec3& hi) const {
    // The sun's view looks down -z: a surface can only be shadowed where it reaches at least
    // as far along the sun as the caster's near side.
    for (const Vec4& d : casterDiscs)
        if (lo.x <= d.x + d.w && hi.x >= d.x - d.w && lo.y <= d.y + d.w && hi.y >= d.y - d.w &&
            lo.z <= d.z + d.w)
            return true;
    return false;
}

bool Renderer::Gpu::inShadowSquare(const Mat4& world, const Bounds& b) const {
    if (!shadowReady) return false;
    // The box's corners in the sun's view, against the square and its depth.
    const Mat4 m = shadowView * world;
    Vec3 lo(1e30f), hi(-1e30f);
    for (int k = 0; k < 8; ++k) {
        const Vec3 corner =
            b.center + b.extents * Vec3(k & 1 ? 1 : -1, k & 2 ? 1 : -1, k & 4 ? 1 : -1);
        const Vec3 c = Vec3(m * Vec4(corner, 1));
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    return lo.x <= shadowCentre.x + shadowHalf && hi.x >= shadowCentre.x - shadowHalf &&
           lo.y <= shadowCentre.y + shadowHalf && hi.y >= shadowCentre.y - shadowHalf &&
           lo.z <= shadowCentre.z + kShadowDepth && hi.z >= shadowCentre.z - kShadowDepth &&
           behindACaster(lo, hi);
}

namespace {

// A depth texture the surfaces compare against (linear: four compares per lookup), and a
// framebuffer with it as the depth attachment and no colour.
void makeDepthTarget(GLuint& tex, GLuint& fbo, int size) {
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
}

}  // namespace

// The sun's shadow map around the main camera's view: small shadow casters within the shadow
// reach of a point ahead of the main camera. Large meshes (terrain) only receive, so the depth
// pass stays cheap.
bool Renderer::drawShadowMap() {
    const float kShadowReach = shadowReach_;  // half-size of the shadowed square, units
    Gpu& g = *gpu_;
    Camera* cam = Camera::main();
    const Lighting L = currentLighting();
    if (!cam || glm::length(L.sunColor) < 1e-4f) return false;
    if (!g.shadowFbo) {
        makeDepthTarget(g.shadowTex, g.shadowFbo, g.shadowSize);
        if (software_) makeDepthTarget(g.shadowCopyTex, g.shadowCopyFbo, g.shadowSize);
    }
    const Transform& ct = cam->transform();
    const Vec3 focus = ct.position() + ct.forward() * (kShadowReach * 0.6f);
    // Casters near the focus, each with the mesh the main camera draws it with.
    const float lodScale =
        MeshRenderer::lodScaleFor(static_cast<float>(g.sceneH) * cam->viewport.w, cam->fieldOfView);
    struct Caster {
        const MeshRenderer* r;
        const Mesh* mesh;
        Vec4 sphere;
    };
    static std::vector<Caster> casters;
    casters.clear();
    for (const MeshRenderer* r : MeshRenderer::allEnabled()) {
        if (!r->castShadows || !r->mesh || r->mesh->vertexCount() == 0) continue;
        const Vec4 s = r->worldBoundingSphere();
        if (s.w > kShadowReach || glm::length(Vec3(s) - focus) > kShadowReach * 1.5f + s.w)
            continue;
        const Material* m = r->materialFor(0);
        if (m && m->transparent) continue;
        const float d = glm::length(Vec3(s) - ct.position());
        casters.push_back({r, warming_ ? r->mesh.get() : r->meshAt(d, lodScale), s});
    }
    if (casters.empty()) return false;
    // The sun's view, its square snapped to whole texels so shadows do not shimmer as we fly.
    const Vec3 up = std::abs(L.sunDir.y) > 0.99f ? axis::forward : axis::up;
    const Mat4 view = glm::lookAt(Vec3(0), L.sunDir, up);
    Vec3 f = Vec3(view * Vec4(focus, 1));
    const float texel = 2 * kShadowReach / static_cast<float>(g.shadowSize);
    f.x = std::floor(f.x / texel) * texel;
    f.y = std::floor(f.y / texel) * texel;
    const Mat4 proj =
        glm::ortho(f.x - kShadowReach, f.x + kShadowReach, f.y - kShadowReach, f.y + kShadowReach,
                   -f.z - Gpu::kShadowDepth, -f.z + Gpu::kShadowDepth);
    g.shadowVP = proj * view;
    g.shadowView = view;
    g.shadowCentre = f;
    g.shadowHalf = kShadowReach;
    g.casterDiscs.clear();
    for (const Caster& c : casters)
        g.casterDiscs.push_back(Vec4(Vec3(view * Vec4(Vec3(c.sphere), 1)), c.sphere.w));

    glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFbo);
    glViewport(0, 0, g.shadowSize, g.shadowSize);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(g.depthProgram);
    glUniformMatrix4fv(g.depthViewProj, 1, GL_FALSE, glm::value_ptr(g.shadowVP));
    for (const auto& [r, mesh, sphere] : casters) {
        gl::uploadMesh(*mesh);
        const auto& mg = mesh->gpu();
        glBindVertexArray(mg.vao);
        for (int i = 4; i < 8; ++i) glDisableVertexAttribArray(static_cast<GLuint>(i));
        setModelAttributes(r->transform().localToWorldMatrix());
        std::size_t count = 0;
        for (std::size_t c : mg.subCounts) count += c;
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
        stats_.triangles += static_cast<long long>(count / 3);
    }
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    // A software rasteriser's threads fill the map while this one shades the view.
    if (software_ && !warming_) glFlush();
    g.shadowCopyDue = g.shadowCopyTex != 0;
    return true;
}

// llvmpipe waits for all the work handed to its threads whenever a program that samples a
// texture is bound while a batch of its work that drew into that texture is still on its
// books, and it keeps a batch there until it reuses it for new work, frames later. The map is
// drawn while the last frame's pixels are still being filled, so its batch would make the
// first shadowed surface of every frame wait for the whole of the frame so far (up to a
// millisecond, with the rasteriser's threads idle after it). Instead the surfaces read a copy
// that is never drawn into, made once the last frame is shown, when nothing is in flight: a
// copy of the whole map by the CPU, about 0.2 ms.
void Renderer::copyShadowMap() {
    Gpu& g = *gpu_;
    if (!g.shadowCopyDue) return;
    g.shadowCopyDue = false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.shadowFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.shadowCopyFbo);
    glBlitFramebuffer(0, 0, g.shadowSize, g.shadowSize, 0, 0, g.shadowSize, g.shadowSize,
                      GL_DEPTH_BUFFER_BIT, GL_NEAREST);
}

}  // namespace engine
