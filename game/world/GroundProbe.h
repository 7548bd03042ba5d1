// The terrain as the crash detection and the flight report see it: the solid colliders of the
// "Terrain" layer (the world's heightfield, and anything else the world puts on that layer).
// Every call is one or two physics ray casts; with no physics world nothing is ever found.
#pragma once

#include "engine/core/Math.h"
#include "engine/physics/Collision.h"

namespace ground {

// The first terrain surface on the straight way from `from` to `to` (either side of it), if
// any: where a body moving between the two touched the ground.
bool crossed(const engine::Vec3& from, const engine::Vec3& to, engine::RaycastHit& hit);

// Whether `p` lies under a terrain heightfield (the ground is above it): then `surface` is the
// point of the ground straight above. Other colliders above (a cave's roof, a bridge) do not
// count.
bool below(const engine::Vec3& p, engine::Vec3& surface);

// Height of `p` above the terrain heightfield straight below it, negative when under it.
// False where there is no heightfield above or below.
bool clearance(const engine::Vec3& p, float& height);

}  // namespace ground
