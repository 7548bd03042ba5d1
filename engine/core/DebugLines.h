// The debug view: modules that have something to show (the physics world's colliders, trigger
// volumes and the rays cast this frame) add a line source; while the view is on (F4, or
// --debug-draw), the renderer asks every source for its lines each frame and draws them over
// the scene, so they show in play and in screenshots. Off by default.
#pragma once

#include <functional>

#include "engine/core/Math.h"

namespace engine::debuglines {

using LineFn = std::function<void(const Vec3& a, const Vec3& b, const Color& color)>;
// A source draws its lines through `line`; `eye` is the camera's position (sources that are
// too big to draw whole, such as terrain, draw the part around it).
using Source = std::function<void(const Vec3& eye, const LineFn& line)>;

void setEnabled(bool on);
bool enabled();
void toggle();

// Adds a source; the id removes it (remove it before what it draws goes away).
int addSource(Source source);
void removeSource(int id);

// Called by the renderer while the view is on: every source's lines, in the order added.
void collect(const Vec3& eye, const LineFn& line);

}  // namespace engine::debuglines
