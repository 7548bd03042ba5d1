// Wires the renderer into the application: makes the window or offscreen context from the
// command line (--headless, --no-render, --size, --quality, --screenshot), routes window close
// to a quit, reports draw calls and triangles, and removes the renderer at exit.
#pragma once

namespace engine {
class Application;
// Adds the setup and shutdown steps to the application (call before run()).
void addRendering(Application& app);
}  // namespace engine
