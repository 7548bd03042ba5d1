// Internal: the OpenGL entry points (libepoxy) and the context facts the renderer needs. Only
// files of engine/render include this; public headers never do.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>  // WebGL 2
#else
#include <epoxy/gl.h>
#endif

#include <string>

namespace engine::gl {

// Which API the context speaks. Shaders are written once and get a header for it.
enum class Api { Core33, Es30 };

// Generation of the live context: 0 when none. GPU objects remember the generation they were
// made in and are only deleted while that context still lives.
unsigned contextGeneration();
void setContextGeneration(unsigned generation);
Api api();
void setApi(Api api);

// "#version 330 core" or "#version 300 es" with precision lines.
const char* shaderHeader();

// Compiles and links a program; on failure logs the compiler's message naming `name` and
// returns 0.
// `defines` ("#define SHADOWS\n") goes between the version header and the body.
GLuint buildProgram(const std::string& name, const char* vertexBody, const char* fragmentBody,
                    const char* defines = "");

}  // namespace engine::gl

namespace engine {
class Texture;
class Mesh;
}  // namespace engine

namespace engine::gl {

// The texture's GPU copy, uploaded (or refreshed) as needed; a 1 x 1 white one for nullptr.
GLuint textureId(const Texture* texture);
// Uploads a mesh whose data changed since the last upload (or that has no buffers yet).
void uploadMesh(const Mesh& mesh);
// Points attributes 0-3 (position, normal, uv, colour) of the bound vertex array at the mesh
// vertex buffer bound to GL_ARRAY_BUFFER: the one layout uploadMesh writes, for every vertex
// array that reads a mesh's buffer (its own, and an instanced draw's).
void bindMeshVertexLayout();
// Drops the cached white texture (the context is going away).
void releaseShared();

}  // namespace engine::gl
