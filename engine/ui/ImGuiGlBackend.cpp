// Dear ImGui's OpenGL 3 renderer, compiled here in its GL ES 3 form so it runs on both the
// desktop's GL 3.3 core context and a phone's GL ES 3.0 one. Its GL calls go through libepoxy
// like the renderer's, and its entry points are renamed so they never meet the desktop-only copy
// inside the packaged libimgui.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>  // WebGL 2
#else
#include <epoxy/gl.h>

// The ES 3 path would include the system's GLES3 header; epoxy already declares everything.
#define __gles2_gl3_h_ 1
#endif
// Polygon modes exist on desktop GL only; the ES path must not touch them.
#undef GL_POLYGON_MODE
#define IMGUI_IMPL_OPENGL_ES3

#define ImGui_ImplOpenGL3_Init engineImGuiGlInit
#define ImGui_ImplOpenGL3_Shutdown engineImGuiGlShutdown
#define ImGui_ImplOpenGL3_NewFrame engineImGuiGlNewFrame
#define ImGui_ImplOpenGL3_RenderDrawData engineImGuiGlRenderDrawData
#define ImGui_ImplOpenGL3_CreateFontsTexture engineImGuiGlCreateFontsTexture
#define ImGui_ImplOpenGL3_DestroyFontsTexture engineImGuiGlDestroyFontsTexture
#define ImGui_ImplOpenGL3_CreateDeviceObjects engineImGuiGlCreateDeviceObjects
#define ImGui_ImplOpenGL3_DestroyDeviceObjects engineImGuiGlDestroyDeviceObjects
#define ImGui_ImplOpenGL3_Data EngineImGuiGlData

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wuseless-cast"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wcast-qual"
#pragma GCC diagnostic ignored "-Wpedantic"
#include IMGUI_OPENGL3_BACKEND_SOURCE
#pragma GCC diagnostic pop
