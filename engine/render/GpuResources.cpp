/*
 * Keeps the facts about the live context, builds shader programs for its API, and copies textures
 * and meshes to the GPU when they are asked for. Each GPU copy carries two marks: the context
 * generation it was made in and the data version it holds. A different generation means new GL
 * names, a different version means a new upload, and when both match nothing is sent. The context
 * must be current and its API and generation set before programs are built or anything is
 * uploaded.
 */
#include <string>

#include "engine/core/Log.h"
#include "engine/render/GlApi.h"

namespace engine::gl {
namespace {
unsigned gGeneration = 0;
Api gApi = Api::Core33;

// Joins header, defines and body in that order, because GLSL wants the #version line ahead of
// everything but blanks and comments. Returns 0 on failure, after deleting the shader object.
GLuint compile(const std::string& name, GLenum type, const char* body, const char* defines) {
    const char* sources[3] = {shaderHeader(), defines, body};
    GLuint s = glCreateShader(type);
    glShaderSource(s, 3, sources, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Longer driver messages are cut to 2047 characters and the closing zero.
        char msg[2048] = {};
        glGetShaderInfoLog(s, sizeof msg, nullptr, msg);
        log::error("shader '" + name + "' (" + (type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                   ") does not compile: " + msg);
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

unsigned contextGeneration() {
    return gGeneration;
}
void setContextGeneration(unsigned generation) {
    gGeneration = generation;
}
Api api() {
    return gApi;
}
void setApi(Api a) {
    gApi = a;
}

// ES fragment shaders have no default precision for float or for shadow samplers, so without these
// lines a body written for desktop GL would not compile.
const char* shaderHeader() {
    if (gApi == Api::Core33) return "#version 330 core\n";
    return "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n"
           "precision highp sampler2DShadow;\n";
}

GLuint buildProgram(const std::string& name, const char* vertexBody, const char* fragmentBody,
                    const char* defines) {
    // Both stages are compiled before either result is tested, so one run logs the errors of both.
    GLuint vs = compile(name, GL_VERTEX_SHADER, vertexBody, defines);
    GLuint fs = compile(name, GL_FRAGMENT_SHADER, fragmentBody, defines);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // An attached shader is only marked for deletion here. GL frees it together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char msg[2048] = {};
        glGetProgramInfoLog(p, sizeof msg, nullptr, msg);
        log::error("shader '" + name + "' does not link: " + msg);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace engine::gl

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace engine::gl {
namespace {
// Created empty on first use and filled by textureId when a null texture is asked for. After
// releaseShared the next such request makes a new one.
std::shared_ptr<Texture>& white() {
    static std::shared_ptr<Texture> w;
    return w;
}

// One vertex as it lies in the buffer: eight floats (32 bytes) and four colour bytes, 36 in all.
// bindMeshVertexLayout takes its stride and offsets from this struct, so a new field needs a
// matching attribute there.
struct PackedVertex {
    float px, py, pz;
    float nx, ny, nz;
    float u, v;
    std::uint8_t r, g, b, a;
};
static_assert(sizeof(PackedVertex) == 36);

// Clamps to 0..1 and rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. Without the clamp, a
// colour brighter than 1 would not fit the byte.
std::uint8_t unorm(float f) {
    f = f < 0 ? 0 : (f > 1 ? 1 : f);
    return static_cast<std::uint8_t>(f * 255.0f + 0.5f);
}
}  // namespace

void releaseShared() {
    white().reset();
}

// The upload path leaves the texture bound to the active unit, but the early return binds nothing,
// so callers must bind the returned id themselves.
GLuint textureId(const Texture* t) {
    if (!t) {
        if (!white()) white() = Texture::solid(Color(1));
        t = white().get();
    }
    auto& g = t->gpu();
    // The old name belonged to another context, so it is forgotten rather than deleted: the same
    // number may now name something else.
    if (g.generation != contextGeneration()) {
        g = {};
        glGenTextures(1, &g.id);
        g.generation = contextGeneration();
    }
    if (g.version == t->version()) return g.id;
    g.version = t->version();
    glBindTexture(GL_TEXTURE_2D, g.id);
    // GL assumes rows padded to 4 bytes by default. A one-channel row 3 pixels wide is only 3
    // bytes here, and would be read skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Sends only the first byte of each four-byte pixel, so shaders find the value in the red
    // channel at a quarter of the memory.
    if (t->alphaOnly) {
        std::vector<std::uint8_t> r(static_cast<std::size_t>(t->width()) * t->height());
        for (std::size_t i = 0; i < r.size(); ++i) r[i] = t->pixels()[i * 4];
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, t->width(), t->height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     r.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, t->pixels().data());
    }
    // The minifying filter below must agree with this. A mipmap filter on a texture without mip
    // levels makes it incomplete, and it would sample as black.
    const bool mips = t->filter == Texture::Filter::Trilinear && t->width() > 1 && t->height() > 1;
    if (mips) glGenerateMipmap(GL_TEXTURE_2D);
    const GLint mag = t->filter == Texture::Filter::Point ? GL_NEAREST : GL_LINEAR;
    const GLint min = t->filter == Texture::Filter::Point
                          ? GL_NEAREST
                          : (mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    const GLint wrap = t->wrap == Texture::Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return g.id;
}

// Interleaves the mesh's separate arrays into PackedVertex records and joins all submesh indices
// into one buffer, noting where each submesh starts.
void uploadMesh(const Mesh& m) {
    auto& g = m.gpu();
    if (g.generation != contextGeneration()) {
        g = {};
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        g.generation = contextGeneration();
    }
    if (g.version == m.version()) return;
    g.version = m.version();
    const auto n = m.vertexCount();
    std::vector<PackedVertex> v(n);
    const auto& P = m.vertices();
    const auto& N = m.normals();
    const auto& T = m.uv();
    const auto& C = m.colors();
    const bool hasN = N.size() >= n, hasT = T.size() >= n, hasC = C.size() >= n;
    for (std::size_t i = 0; i < n; ++i) {
        PackedVertex& o = v[i];
        o.px = P[i].x;
        o.py = P[i].y;
        o.pz = P[i].z;
        const Vec3 nn = hasN ? N[i] : Vec3(0, 1, 0);
        o.nx = nn.x;
        o.ny = nn.y;
        o.nz = nn.z;
        o.u = hasT ? T[i].x : 0;
        o.v = hasT ? T[i].y : 0;
        const Color c = hasC ? C[i] : Color(1);
        o.r = unorm(c.x);
        o.g = unorm(c.y);
        o.b = unorm(c.z);
        o.a = unorm(c.w);
    }
    std::vector<std::uint32_t> idx;
    g.subOffsets.clear();
    g.subCounts.clear();
    // Offsets count indices, not bytes: submeshes of 6 and 3 valid indices give offsets 0 and 6. A
    // submesh with nothing kept still gets its entries, so position s always means submesh s.
    for (int s = 0; s < m.subMeshCount(); ++s) {
        const auto& si = m.indices(s);
        g.subOffsets.push_back(idx.size());
        std::size_t kept = 0;
        // The k + 2 test leaves out an incomplete last triangle: of 7 indices, the first 6 are
        // looked at.
        for (std::size_t k = 0; k + 2 < si.size(); k += 3)
            if (si[k] < n && si[k + 1] < n && si[k + 2] < n) {  // drop out-of-range triangles
                idx.insert(idx.end(), {si[k], si[k + 1], si[k + 2]});
                kept += 3;
            }
        g.subCounts.push_back(kept);
    }
    const GLenum usage = m.dynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    const std::size_t vb = v.size() * sizeof(PackedVertex);
    // Data of unchanged size overwrites the existing storage. Any other size, or none, allocates
    // afresh, and only then is the usage hint given.
    if (vb == g.vboBytes && vb > 0)
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vb), v.data());
    else
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vb), v.data(), usage);
    g.vboBytes = vb;
    bindMeshVertexLayout();
    // The vertex array records this binding, so it must happen while g.vao is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    const std::size_t ib = idx.size() * sizeof(std::uint32_t);
    if (ib == g.iboBytes && ib > 0)
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ib), idx.data());
    else
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ib), idx.data(), usage);
    g.iboBytes = ib;
    // Unbound so that a later index buffer binding cannot change this mesh's vertex array.
    glBindVertexArray(0);
}

void bindMeshVertexLayout() {
    const auto stride = static_cast<GLsizei>(sizeof(PackedVertex));
    // GL takes the offset into the bound buffer in the form of a pointer.
    const auto at = [](std::size_t offset) { return reinterpret_cast<void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(PackedVertex, px)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(PackedVertex, nx)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(PackedVertex, u)));
    glEnableVertexAttribArray(3);
    // GL_TRUE maps the bytes 0..255 back to 0..1, the reverse of unorm.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(PackedVertex, r)));
}

}  // namespace engine::gl
