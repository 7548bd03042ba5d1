/*
 * Carries a camera round a pivot on a level circle, always facing a point below that pivot.
 * start() chooses the pivot, lateUpdate() advances the angle and follow() moves the pivot; each
 * ends in place(), which works out position and rotation afresh from the two.
 */
#include "game/ui/MenuBackdropCamera.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "game/world/WorldBuilder.h"
#include "game/world/WorldPreview.h"

// Angle 0 stands on the +z side of the centre and 90 on the +x side: with the default radius and
// height, 90 gives c + (900, 260, 0).
engine::Vec3 MenuBackdropCamera::positionAt(const engine::Vec3& c, float angle) const {
    const float a = glm::radians(angle);
    return c + engine::Vec3(std::sin(a) * radius, height, std::cos(a) * radius);
}

void MenuBackdropCamera::start() {
    pivot_ = center;
    if (followWorld) {
        if (WorldBuilder* w = WorldBuilder::current()) {
            pivot_ = w->plan().jumpOff + center;
        } else {
            // A menu that shows a world's light model circles the one shown.
            for (WorldPreview* p : engine().findAll<WorldPreview>())
                if (const world::WorldLayout* l = p->layout()) {
                    // The plan's jump-off is relative to the preview, so the preview's own
                    // position is added.
                    pivot_ = p->transform().position() + l->plan.jumpOff + center;
                    break;
                }
        }
    }
    angle_ = startAngle;
    place();
}

// start() sets the pivot anew, so a call made before it has no lasting effect.
void MenuBackdropCamera::follow(const engine::Vec3& jumpOff) {
    if (!followWorld) return;
    pivot_ = jumpOff + center;
    place();
}

void MenuBackdropCamera::lateUpdate() {
    // Unscaled time keeps the circle turning while the time scale is 0.
    angle_ += degreesPerSecond * engine().time().unscaledDeltaTime();
    place();
}

void MenuBackdropCamera::place() {
    const engine::Vec3 p = positionAt(pivot_, angle_);
    transform().setPosition(p);
    const engine::Vec3 target = pivot_ - engine::Vec3(0, lookDown, 0);
    transform().setRotation(engine::lookRotation(target - p));
}

void MenuBackdropCamera::registerType() {
    engine::TypeRegistry::instance()
        .add<MenuBackdropCamera>("MenuBackdropCamera")
        .field("center", &MenuBackdropCamera::center)
        .field("followWorld", &MenuBackdropCamera::followWorld)
        .field("radius", &MenuBackdropCamera::radius)
        .field("height", &MenuBackdropCamera::height)
        .field("lookDown", &MenuBackdropCamera::lookDown)
        .field("degreesPerSecond", &MenuBackdropCamera::degreesPerSecond)
        .field("startAngle", &MenuBackdropCamera::startAngle);
}
