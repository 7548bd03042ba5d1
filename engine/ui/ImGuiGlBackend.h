// Internal: the renamed entry points of the GL renderer compiled in ImGuiGlBackend.cpp.
#pragma once

struct ImDrawData;

bool engineImGuiGlInit(const char* glslVersion);
void engineImGuiGlShutdown();
void engineImGuiGlNewFrame();
void engineImGuiGlRenderDrawData(ImDrawData* drawData);
