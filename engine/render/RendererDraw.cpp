// Drawing one frame: each camera's view (sky, opaque meshes, instanced meshes, blob shadows,
// transparent meshes, debug lines), then the overlay at full resolution.
#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/DebugLines.h"
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Overlay2D.h"
#include "engine/render/RendererGpu.h"
#include "engine/render/SceneAtmosphere.h"
#include "engine/render/VirtualCamera.h"

namespace engine {
namespace {

struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const Mat4& vp) {
        const Vec4 r0(vp[0][0], vp[1][0], vp[2][0], vp[3][0]);
        const Vec4 r1(vp[0][1], vp[1][1], vp[2][1], vp[3][1]);
        const Vec4 r2(vp[0][2], vp[1][2], vp[2][2], vp[3][2]);
        const Vec4 r3(vp[0][3], vp[1][3], vp[2][3], vp[3][3]);
        planes[0] = r3 + r0;
        planes[1] = r3 - r0;
        planes[2] = r3 + r1;
        planes[3] = r3 - r1;
        planes[4] = r3 + r2;
        planes[5] = r3 - r2;
        for (auto& p : planes) p /= glm::length(Vec3(p));
    }
    bool sees(const Vec4& s) const {
        for (const auto& p : planes)
            if (glm::dot(Vec3(p), Vec3(s)) + p.w < -s.w) return false;
        return true;
    }
};

struct Item {
    const MeshRenderer* r;
    const Mesh* mesh;  // the renderer's mesh, or a plainer one for the distance
    const Material* m;
    int sub;
    float dist;
    bool shadowed;                // reaches into the sun's shadow map
    Mat4 world;                   // worked out once per frame and camera
    const Mesh* group = nullptr;  // the shared mesh it is drawn with in one call, if any
};

const Material& defaultMaterial() {
    static const Material m;
    return m;
}

// Fewer renderers of one mesh and material than this are drawn one by one.
constexpr std::size_t kMinBatch = 3;
// Triangles shaded between hand-overs to a software rasteriser's threads (see drawCamera).
constexpr long long kHandOverTriangles = 12000;

// A run of a patched mesh's index list drawn with one call.
struct PatchRun {
    std::size_t first, end;  // in indices
    bool shadowed;
};
// Patches left out between two drawn ones are drawn with them when they hold no more indices
// than this (a call costs more than their triangles); and a mesh is drawn in at most
// kMaxPatchRuns calls, the runs closest together joined first.
constexpr std::size_t kPatchBridge = 384;
constexpr std::size_t kMaxPatchRuns = 3;

void mergePatchRuns(std::vector<PatchRun>& runs, std::size_t most) {
    while (runs.size() > most) {
        std::size_t best = runs.size();
        for (std::size_t i = 0; i + 1 < runs.size(); ++i)
            if (runs[i].shadowed == runs[i + 1].shadowed &&
                (best == runs.size() ||
                 runs[i + 1].first - runs[i].end < runs[best + 1].first - runs[best].end))
                best = i;
        if (best == runs.size()) return;  // shadowed and plain runs alternate: leave them
        runs[best].end = runs[best + 1].end;
        runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(best) + 1);
    }
}

}  // namespace

void Renderer::render() {
    if (!ctx_) return;
    Gpu& g = *gpu_;
    CameraBrain::stepAll();
    stats_ = {};
    if (debuglines::enabled()) {
        const Camera* eyeCam = Camera::main();
        const Vec3 eye = eyeCam ? eyeCam->transform().position() : Vec3(0);
        debuglines::collect(
            eye, [this](const Vec3& a, const Vec3& b, const Color& c) { drawLine(a, b, c); });
    }
    g.shadowReady = activeQuality().shadowDetail >= 2 && drawShadowMap();

    // The last frame leaves the back buffer here, if present() left it to finish (the sun's
    // shadow map above was drawn meanwhile).
    showPendingFrame();
    copyShadowMap();
    const GLuint sceneTarget = g.separateScene ? g.sceneFbo : g.frameFbo;
    glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget);
    glViewport(0, 0, g.sceneW, g.sceneH);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    std::vector<Camera*> cams = Camera::allEnabled();
    std::stable_sort(cams.begin(), cams.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    for (Camera* c : cams) {
        Camera::setCurrent(c);
        drawCamera(*c);
    }
    Camera::setCurrent(nullptr);
    Camera::setLastDrawn(Camera::main());
    lines_.clear();

    if (g.separateScene) {
        GLuint from = g.sceneFbo;
        if (g.resolveFbo) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, g.sceneFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.resolveFbo);
            glBlitFramebuffer(0, 0, g.sceneW, g.sceneH, 0, 0, g.sceneW, g.sceneH,
                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
            from = g.resolveFbo;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.frameFbo);
        const bool same = g.sceneW == width_ && g.sceneH == height_;
        glBlitFramebuffer(0, 0, g.sceneW, g.sceneH, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                          same ? GL_NEAREST : GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, g.frameFbo);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width_, height_);

    Overlay2D& o = Overlay2D::instance();
    o.runDrawCallbacks();
    if (metrics_)
        drawMetrics();
    else if (screen::insets() != screen::Insets{})
        screen::setInsets({});  // the pages have the whole screen again
    const auto os = o.flush(width_, height_);
    stats_.drawCalls += os.drawCalls;
    stats_.triangles += os.triangles;
    glBindVertexArray(0);
    lastStats_ = stats_;
    rendered_ = true;
}

void Renderer::onSceneLoaded(Scene&) {
    warmUp();
}

void Renderer::warmUp() {
    if (!ctx_) return;
    Gpu& g = *gpu_;
    const RenderStats kept = stats_;
    warming_ = true;
    // The shadowed variants need the shadow map, drawn or not.
    g.shadowReady = activeQuality().shadowDetail >= 2 && (drawShadowMap() || g.shadowFbo != 0);
    glBindFramebuffer(GL_FRAMEBUFFER, g.separateScene ? g.sceneFbo : g.frameFbo);
    std::vector<Camera*> cams = Camera::allEnabled();
    for (Camera* c : cams) {
        Camera::setCurrent(c);
        drawCamera(*c);
    }
    Camera::setCurrent(nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, g.frameFbo);
    glFinish();  // the driver builds and runs it all now
    warming_ = false;
    g.shadowReady = false;
    stats_ = kept;
}

void Renderer::drawCamera(Camera& cam) {
    Gpu& g = *gpu_;
    const QualitySettings q = activeQuality();
    const float sx = static_cast<float>(g.sceneW) / static_cast<float>(std::max(1, width_));
    const float sy = static_cast<float>(g.sceneH) / static_cast<float>(std::max(1, height_));
    const Vec4 px = cam.pixelRect();
    const GLint vx = static_cast<GLint>(std::lround(px.x * sx));
    const GLint vy = static_cast<GLint>(std::lround(px.y * sy));
    const GLsizei vw = static_cast<GLsizei>(std::lround(px.z * sx));
    const GLsizei vh = static_cast<GLsizei>(std::lround(px.w * sy));
    if (vw <= 0 || vh <= 0) return;
    glViewport(vx, vy, vw, vh);
    glScissor(vx, vy, warming_ ? 1 : vw, warming_ ? 1 : vh);
    glEnable(GL_SCISSOR_TEST);

    const Lighting L = currentLighting();
    const Mat4 view = cam.viewMatrix();
    const Mat4 proj = cam.projectionMatrix();
    const Mat4 vp = proj * view;
    const Vec3 camPos = cam.transform().position();

    glDepthMask(GL_TRUE);
    if (cam.clear == Camera::Clear::Color) {
        glClearColor(cam.backgroundColor.x, cam.backgroundColor.y, cam.backgroundColor.z, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (cam.clear != Camera::Clear::Nothing) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    // A gradient sky costs a pixel little: it goes first, without the depth test, and the
    // surfaces cover it. On a software rasteriser it is handed over at once, so that its
    // threads fill it (a whole screen of pixels) while this one gathers and shades the rest. A
    // panorama is looked up per pixel: it goes last, behind the surfaces, so that the depth
    // test spares every pixel they cover.
    const bool skyBehind = L.skyTexture != nullptr;
    if (cam.clear == Camera::Clear::Sky && !skyBehind) {
        drawSky(L, view, proj, false);
        if (software_ && !warming_) glFlush();
    }

    // Gather what this camera sees.
    const Frustum fr(vp);
    const float reach = cam.farClip * q.drawDistance;
    // How much further than the reference camera (720 pixels tall, 60-degree view) a plainer
    // mesh may come in at this camera's pixel size.
    const float lodScale = MeshRenderer::lodScaleFor(static_cast<float>(vh), cam.fieldOfView);
    // Kept between frames so that a frame allocates nothing once it has warmed up.
    static std::vector<Item> opaque, transparent;
    opaque.clear();
    transparent.clear();
    for (const MeshRenderer* r : MeshRenderer::allEnabled()) {
        if (!r->mesh || r->mesh->vertexCount() == 0) continue;
        if (!(cam.cullingMask & (1 << (r->object().layer() & 31)))) continue;
        const Mat4 world = r->transform().localToWorldMatrix();
        const Vec4 s = r->worldBoundingSphere(world);
        const float d = glm::length(Vec3(s) - camPos);
        if (!warming_ && (d - s.w > reach || !fr.sees(s))) continue;
        const Mesh* mesh = warming_ ? r->mesh.get() : r->meshAt(d, lodScale);
        for (int i = 0; i < mesh->subMeshCount(); ++i) {
            const Material* m = r->materialFor(i);
            if (!m) m = &defaultMaterial();
            auto& list = m->transparent ? transparent : opaque;
            list.push_back({r, mesh, m, i, d, !warming_ && g.inShadowSquare(s), world});
            if (warming_ && g.shadowReady) list.push_back({r, mesh, m, i, d, true, world});
        }
        // Behind the loading page every distant version goes up and meets its program too.
        if (warming_)
            for (const auto& lod : r->lodMeshes)
                if (lod && lod->vertexCount() > 0 && lod->subMeshCount() > 0) {
                    const Material* m = r->materialFor(0);
                    if (!m) m = &defaultMaterial();
                    (m->transparent ? transparent : opaque)
                        .push_back({r, lod.get(), m, 0, d, false, world});
                }
    }
    // Opaque surfaces by texture and material; within a material, meshes that many renderers
    // share stay together (one instanced call each), the rest go near to far, so the depth
    // test spares the pixels behind (most of a software rasteriser's time is spent on pixels).
    static std::unordered_map<const Mesh*, int> meshUses;
    meshUses.clear();
    for (const Item& it : opaque) ++meshUses[it.mesh];
    for (Item& it : opaque)
        it.group = meshUses[it.mesh] >= static_cast<int>(kMinBatch) ? it.mesh : nullptr;
    std::sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
        if (a.m->mainTexture != b.m->mainTexture) return a.m->mainTexture < b.m->mainTexture;
        if (a.shadowed != b.shadowed) return a.shadowed < b.shadowed;
        if (a.m != b.m) return a.m < b.m;
        if (a.group != b.group) return std::less<const Mesh*>()(a.group, b.group);
        if (a.group && a.sub != b.sub) return a.sub < b.sub;
        return a.dist < b.dist;
    });
    std::sort(transparent.begin(), transparent.end(),
              [](const Item& a, const Item& b) { return a.dist > b.dist; });

    // Surfaces.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);  // the game's front faces wind clockwise; the view mirrors z
    if (g.shadowReady) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, g.shadowSampled());
    }
    glActiveTexture(GL_TEXTURE0);
    for (int i = 4; i < 8; ++i) glDisableVertexAttribArray(static_cast<GLuint>(i));

    // The surface variant in use; each gets this camera's values the first time it is used.
    const Gpu::Surface* S = nullptr;
    const Material* current = nullptr;
    unsigned prepared = 0;
    auto useSurface = [&](bool shadowed, bool textured) {
        const int v = Gpu::surfaceVariant(shadowed && g.shadowReady, textured);
        const Gpu::Surface& want = g.surfaces[v];
        if (S == &want) return;
        S = &want;
        current = nullptr;  // material values are the program's own
        glUseProgram(want.id);
        if (prepared & (1u << v)) return;
        prepared |= 1u << v;
        if (v & 1) {
            glUniformMatrix4fv(want.shadowVP, 1, GL_FALSE, glm::value_ptr(g.shadowVP));
            glUniform1i(want.shadowMap, 1);
            glUniform1f(want.shadowTexel, 0.75f / static_cast<float>(g.shadowSize));
            glUniform1f(want.shadowBias, Gpu::kShadowBias / (2 * Gpu::kShadowDepth));
            glUniform1f(want.shadowLift, Gpu::kShadowLiftTexels * 2 * g.shadowHalf /
                                             static_cast<float>(g.shadowSize));
        }
        glUniformMatrix4fv(want.viewProj, 1, GL_FALSE, glm::value_ptr(vp));
        glUniform3fv(want.camPos, 1, glm::value_ptr(camPos));
        glUniform3fv(want.sunDir, 1, glm::value_ptr(L.sunDir));
        glUniform3fv(want.sunColor, 1, glm::value_ptr(L.sunColor));
        glUniform3fv(want.ambient, 1, glm::value_ptr(L.ambient));
        glUniform3f(want.fog, L.fogStart, L.fogEnd, L.fog ? 1.0f : 0.0f);
        glUniform3fv(want.fogColor, 1, glm::value_ptr(L.fogColor));
        glUniform1i(want.tex, 0);
    };
    auto useMaterial = [&](const Material& m, bool shadowed) {
        useSurface(shadowed, m.mainTexture != nullptr);
        if (&m == current) return;  // neighbours in the sorted list often share one
        current = &m;
        const Color c = m.color("_Color");
        glUniform4f(S->color, c.x, c.y, c.z, c.w);
        glUniform4f(S->uvST, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                    m.mainTextureOffset.y);
        glUniform1f(S->lit, m.shader == Material::Shader::Lit ? 1.0f : 0.0f);
        if (m.mainTexture) glBindTexture(GL_TEXTURE_2D, gl::textureId(m.mainTexture.get()));
        if (m.doubleSided)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
    };
    // The surfaces that read the sun's shadow map go first, right after the sky: if the
    // rasteriser has to wait for the work in flight when they bind the map (see
    // copyShadowMap), there is least of it then. Pass 0 draws those surfaces (the shadowed
    // patches of a patched mesh), pass 1 the rest; the transparent ones after them go in one
    // pass (2) as they come.
    int pass = 2;
    auto inPass = [&](bool shadowed) { return pass == 2 || (pass == 0) == shadowed; };
    auto drawItem = [&](const Item& it) {
        if (pass == 0 && !it.shadowed) return;
        const Mesh& mesh = *it.mesh;
        gl::uploadMesh(mesh);
        const auto& mg = mesh.gpu();
        const auto sub = static_cast<std::size_t>(it.sub);
        if (sub >= mg.subCounts.size() || mg.subCounts[sub] == 0) return;
        glBindVertexArray(mg.vao);
        for (int i = 4; i < 8; ++i) glDisableVertexAttribArray(static_cast<GLuint>(i));
        setModelAttributes(it.world);
        auto draw = [&](std::size_t first, std::size_t count, bool shadowed) {
            useMaterial(*it.m, shadowed);
            glDrawElements(
                GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                reinterpret_cast<void*>((mg.subOffsets[sub] + first) * sizeof(std::uint32_t)));
            ++stats_.drawCalls;
            stats_.triangles += static_cast<long long>(count / 3);
        };
        const auto& patches = mesh.patches();
        if (warming_) {
            if (inPass(it.shadowed))
                draw(0, std::min<std::size_t>(3, mg.subCounts[sub]), it.shadowed);
        } else if (sub != 0 || patches.empty()) {
            if (inPass(it.shadowed)) draw(0, mg.subCounts[sub], it.shadowed);
        } else {
            // A large patched surface (the ground): the patches outside the view are left out,
            // and only those that reach into the sun's shadow square read the shadow map. What
            // is drawn goes in a few runs of neighbouring patches, bridging short gaps.
            const float scale =
                std::max({glm::length(Vec3(it.world[0])), glm::length(Vec3(it.world[1])),
                          glm::length(Vec3(it.world[2]))});
            static std::vector<PatchRun> runs;
            runs.clear();
            for (const Mesh::Patch& p : patches) {
                const Vec4 ps(Vec3(it.world * Vec4(p.bounds.center, 1)),
                              glm::length(p.bounds.extents) * scale);
                if (!fr.sees(ps)) continue;
                const bool shadowed = it.shadowed && g.inShadowSquare(it.world, p.bounds);
                if (!runs.empty() && runs.back().shadowed == shadowed &&
                    p.first - runs.back().end <= kPatchBridge)
                    runs.back().end = p.first + p.count;
                else
                    runs.push_back({p.first, p.first + p.count, shadowed});
            }
            mergePatchRuns(runs, kMaxPatchRuns);
            for (const PatchRun& r : runs)
                if (inPass(r.shadowed)) draw(r.first, r.end - r.first, r.shadowed);
        }
    };
    // Renderers that share a mesh and a material (coins, rocks, trees) are drawn together:
    // one instanced call per run of them in the sorted list, their world matrices streamed as
    // per-instance attributes.
    static std::vector<Mat4> batch;
    auto drawRun = [&](std::size_t first, std::size_t count) {
        const Item& it = opaque[first];
        const Mesh& mesh = *it.mesh;
        gl::uploadMesh(mesh);
        const auto& mg = mesh.gpu();
        const auto sub = static_cast<std::size_t>(it.sub);
        if (sub >= mg.subCounts.size() || mg.subCounts[sub] == 0) return;
        useMaterial(*it.m, it.shadowed);
        batch.clear();
        for (std::size_t k = first; k < first + count; ++k) batch.push_back(opaque[k].world);
        glBindBuffer(GL_ARRAY_BUFFER, g.batchVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.size() * sizeof(Mat4)),
                     batch.data(), GL_STREAM_DRAW);
        glBindVertexArray(mg.vao);
        for (int i = 0; i < 4; ++i) {
            const auto loc = static_cast<GLuint>(4 + i);
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
                                  reinterpret_cast<void*>(static_cast<std::size_t>(i) * 16));
            glVertexAttribDivisor(loc, 1);
        }
        const std::size_t n =
            warming_ ? std::min<std::size_t>(3, mg.subCounts[sub]) : mg.subCounts[sub];
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(n), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(mg.subOffsets[sub] * sizeof(std::uint32_t)),
                                static_cast<GLsizei>(warming_ ? 1 : count));
        for (int i = 4; i < 8; ++i) {
            glVertexAttribDivisor(static_cast<GLuint>(i), 0);
            glDisableVertexAttribArray(static_cast<GLuint>(i));
        }
        ++stats_.drawCalls;
        stats_.triangles += static_cast<long long>(mg.subCounts[sub] / 3 * count);
    };
    // A software rasteriser shades the triangles on this thread and fills their pixels on its
    // own threads only once the work is handed over: handing it over in parts lets those
    // threads fill the first part while this one shades the next, instead of one after the
    // other at the end of the frame. (A GPU gets the frame whole: a tiled one would store and
    // load its tiles at every hand-over.)
    long long handed = stats_.triangles;
    auto handOver = [&] {
        if (!software_ || warming_ || stats_.triangles - handed < kHandOverTriangles) return;
        glFlush();
        handed = stats_.triangles;
    };
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (const int p : {0, 1}) {
        pass = p;
        for (std::size_t i = 0; i < opaque.size();) {
            std::size_t j = i + 1;
            while (j < opaque.size() && opaque[j].mesh == opaque[i].mesh &&
                   opaque[j].m == opaque[i].m && opaque[j].sub == opaque[i].sub &&
                   opaque[j].shadowed == opaque[i].shadowed)
                ++j;
            if (j - i >= kMinBatch) {
                if (inPass(opaque[i].shadowed)) drawRun(i, j - i);
            } else {
                for (std::size_t k = i; k < j; ++k) drawItem(opaque[k]);
            }
            i = j;
            handOver();
        }
    }
    pass = 2;

    // Instanced meshes: one draw call per run of visible chunks.
    for (InstancedMeshRenderer* ir : InstancedMeshRenderer::allEnabled()) {
        if (!ir->mesh || ir->instanceCount() == 0) continue;
        if (!(cam.cullingMask & (1 << (ir->object().layer() & 31)))) continue;
        const Mesh& mesh = *ir->mesh;
        gl::uploadMesh(mesh);
        const auto& mg = mesh.gpu();
        if (mg.subCounts.empty() || mg.subCounts[0] == 0) continue;
        const auto& chunks = ir->chunks();
        const Mat4 world = ir->transform().localToWorldMatrix();
        auto& ig = ir->gpu();
        if (ig.generation != gl::contextGeneration()) {
            ig = {};
            glGenVertexArrays(1, &ig.vao);
            glGenBuffers(1, &ig.vbo);
            ig.generation = gl::contextGeneration();
        }
        // Instances go up in world space; moving the object uploads them again.
        static thread_local std::vector<Mat4> worldM;
        const bool stale =
            ig.version != ir->version() || ig.meshVersion != mesh.version() || ig.mesh != &mesh;
        glBindVertexArray(ig.vao);
        if (stale) {
            glBindBuffer(GL_ARRAY_BUFFER, mg.vbo);
            gl::bindMeshVertexLayout();
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mg.ibo);
        }
        if (stale || ig.world != world) {
            worldM.resize(ir->instanceCount());
            const auto& local = ir->instances();
            for (std::size_t i = 0; i < local.size(); ++i) worldM[i] = world * local[i];
            glBindBuffer(GL_ARRAY_BUFFER, ig.vbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(worldM.size() * sizeof(Mat4)),
                         worldM.data(), GL_DYNAMIC_DRAW);
            ig.world = world;
        }
        glBindBuffer(GL_ARRAY_BUFFER, ig.vbo);
        ig.version = ir->version();
        ig.meshVersion = mesh.version();
        ig.mesh = &mesh;
        for (int i = 0; i < 4; ++i) {
            glEnableVertexAttribArray(static_cast<GLuint>(4 + i));
            glVertexAttribDivisor(static_cast<GLuint>(4 + i), 1);
        }
        const Material& im = ir->material ? *ir->material : defaultMaterial();
        // Each run of visible chunks is one call, split where it enters or leaves the square
        // the sun's shadow map covers.
        enum Seen { Hidden, Plain, Shadowed };
        auto seen = [&](const InstancedMeshRenderer::Chunk& k) {
            const Vec4 s(Vec3(world * Vec4(Vec3(k.sphere), 1)), k.sphere.w);
            if (glm::length(Vec3(s) - camPos) - s.w > reach || !fr.sees(s)) return Hidden;
            return g.inShadowSquare(s) ? Shadowed : Plain;
        };
        if (warming_) {
            for (const Seen kind : {Plain, Shadowed}) {
                if (kind == Shadowed && !g.shadowReady) continue;
                useMaterial(im, kind == Shadowed);
                for (int i = 0; i < 4; ++i)
                    glVertexAttribPointer(
                        static_cast<GLuint>(4 + i), 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
                        reinterpret_cast<void*>(static_cast<std::size_t>(i) * 16));
                glDrawElementsInstanced(
                    GL_TRIANGLES, static_cast<GLsizei>(std::min<std::size_t>(3, mg.subCounts[0])),
                    GL_UNSIGNED_INT, nullptr, 1);
            }
        }
        std::size_t c = warming_ ? chunks.size() : 0;
        while (c < chunks.size()) {
            const Seen kind = seen(chunks[c]);
            if (kind == Hidden) {
                ++c;
                continue;
            }
            const std::size_t first = chunks[c].first;
            std::size_t count = chunks[c++].count;
            while (c < chunks.size() && seen(chunks[c]) == kind) count += chunks[c++].count;
            useMaterial(im, kind == Shadowed);
            for (int i = 0; i < 4; ++i)
                glVertexAttribPointer(static_cast<GLuint>(4 + i), 4, GL_FLOAT, GL_FALSE,
                                      sizeof(Mat4),
                                      reinterpret_cast<void*>(first * sizeof(Mat4) +
                                                              static_cast<std::size_t>(i) * 16));
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(mg.subCounts[0]),
                                    GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
            ++stats_.drawCalls;
            stats_.triangles += static_cast<long long>(mg.subCounts[0] / 3 * count);
        }
        glBindVertexArray(0);
        handOver();
    }

    if (cam.clear == Camera::Clear::Sky && skyBehind) {
        drawSky(L, view, proj, true);
        S = nullptr;  // the sky had its own program and texture
    }

    // Blob shadows: soft dark discs on the ground, after the ground is drawn.
    static std::vector<float> verts;
    verts.clear();
    for (const BlobShadow* b : BlobShadow::allEnabled()) {
        Vec3 p, n;
        float size = 0, alpha = 0;
        if (!b->placement(p, n, size, alpha)) continue;
        if (glm::length(p - camPos) > reach) continue;
        n = glm::normalize(n);
        Vec3 t = glm::cross(n, std::abs(n.z) < 0.9f ? axis::forward : axis::right);
        t = glm::normalize(t);
        Vec3 bt = glm::cross(t, n);
        Vec3 centre = p + n * 0.05f;
        if (q.shadowDetail >= 2 && L.sunDir.y < -0.1f) {
            // Lean the disc away from the sun and stretch it along the sun's way.
            const Vec3 flat(L.sunDir.x, 0, L.sunDir.z);
            const float fl = glm::length(flat);
            if (fl > 1e-3f) {
                const float height = b->transform().position().y - p.y;
                const float shift = std::min(height * fl / -L.sunDir.y, size * 2.0f);
                t = flat / fl;
                bt = glm::normalize(glm::cross(n, t));
                t = glm::cross(bt, n);
                centre += t * shift;
                t *= 1.0f + std::min(0.8f, fl / -L.sunDir.y * 0.5f);
            }
        }
        const Vec3 c[4] = {centre - t * size - bt * size, centre + t * size - bt * size,
                           centre + t * size + bt * size, centre - t * size + bt * size};
        const Vec2 l[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int k : order)
            verts.insert(verts.end(), {c[k].x, c[k].y, c[k].z, 0, 0, 0, alpha, l[k].x, l[k].y});
    }
    auto drawColored = [&](GLuint program, GLint vpLoc, GLenum mode, const float* data,
                           std::size_t floats) {
        glUseProgram(program);
        glUniformMatrix4fv(vpLoc, 1, GL_FALSE, glm::value_ptr(vp));
        glBindVertexArray(g.lineVao);
        glBindBuffer(GL_ARRAY_BUFFER, g.lineVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(floats * sizeof(float)), data,
                     GL_STREAM_DRAW);
        const GLsizei stride = 9 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(28));
        glDrawArrays(mode, 0, static_cast<GLsizei>(floats / 9));
        ++stats_.drawCalls;
        glBindVertexArray(0);
    };
    if (!verts.empty()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -4.0f);
        glUseProgram(g.blobProgram);
        glUniform1f(g.blobSoftness, q.shadowDetail == 0 ? 0.12f : 0.75f);
        drawColored(g.blobProgram, g.blobViewProj, GL_TRIANGLES, verts.data(), verts.size());
        stats_.triangles += static_cast<long long>(verts.size() / 27);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    // Transparent surfaces, far to near.
    if (!transparent.empty()) {
        S = nullptr;  // blob shadows had their own program and culling
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        glDepthMask(GL_FALSE);
        for (const Item& it : transparent) drawItem(it);
    }

    // Debug lines, over everything (colliders sit inside the meshes they stand for).
    if (!lines_.empty()) {
        glDisable(GL_DEPTH_TEST);
        static std::vector<float> lv;
        lv.clear();
        lv.reserve(lines_.size() * 9);
        for (const auto& v : lines_)
            lv.insert(lv.end(), {v.p.x, v.p.y, v.p.z, v.c.x, v.c.y, v.c.z, v.c.w, 0, 0});
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        glDepthMask(GL_FALSE);
        drawColored(g.colorProgram, g.colorViewProj, GL_LINES, lv.data(), lv.size());
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
}

// The sky at the far plane, and the sun's disc on it. Drawn `behind` the opaque surfaces, the
// depth test spares the pixels they cover; drawn before them, it needs no depth test at all.
void Renderer::drawSky(const Lighting& L, const Mat4& view, const Mat4& proj, bool behind) {
    Gpu& g = *gpu_;
    const Mat4 rot = proj * Mat4(glm::mat3(view));
    if (behind) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    const Gpu::Sky& k = g.skies[L.skyTexture ? 1 : 0];
    glUseProgram(k.id);
    const Mat4 inv = glm::inverse(rot);
    glUniformMatrix4fv(k.invViewProj, 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3fv(k.top, 1, glm::value_ptr(L.top));
    glUniform3fv(k.horizon, 1, glm::value_ptr(L.horizon));
    glUniform3fv(k.bottom, 1, glm::value_ptr(L.bottom));
    glUniform3fv(k.sunDir, 1, glm::value_ptr(L.sunDir));
    glUniform3fv(k.sunColor, 1, glm::value_ptr(L.sunColor));
    if (L.skyTexture) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, gl::textureId(L.skyTexture));
        glUniform1i(k.tex, 0);
    }
    glBindVertexArray(g.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, warming_ ? 3 : Gpu::kSkyVertices);
    ++stats_.drawCalls;
    stats_.triangles += Gpu::kSkyVertices / 3;
    if (glm::length(L.sunColor) > 1e-4f) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
        glUseProgram(g.sunProgram);
        glUniformMatrix4fv(g.sunViewProjRot, 1, GL_FALSE, glm::value_ptr(rot));
        glUniform3fv(g.sunDir, 1, glm::value_ptr(L.sunDir));
        glUniform3fv(g.sunColor, 1, glm::value_ptr(L.sunColor));
        glDrawArrays(GL_TRIANGLES, 0, 6);
        ++stats_.drawCalls;
        stats_.triangles += 2;
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace engine
