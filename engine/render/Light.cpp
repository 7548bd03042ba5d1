/*
 * Keeps lists of the enabled lights and atmospheres and answers which atmosphere, sun and sky
 * colours apply. Components enter and leave the lists through onEnable and onDisable, so the
 * lookups see enabled ones only.
 */
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Registry.h"
#include "engine/render/SceneAtmosphere.h"

namespace engine {

Vec3 Light::direction() const {
    return transform().forward();
}
void Light::onEnable() {
    detail::Enabled<Light>::add(this);
}
void Light::onDisable() {
    detail::Enabled<Light>::remove(this);
}
const std::vector<Light*>& Light::allEnabled() {
    return detail::Enabled<Light>::list();
}

void SceneAtmosphere::onEnable() {
    detail::Enabled<SceneAtmosphere>::add(this);
}
void SceneAtmosphere::onDisable() {
    detail::Enabled<SceneAtmosphere>::remove(this);
}

// Searches from the end of the list for one in the active scene. Without a match, or without an
// engine, the last in the list is used, whatever its scene.
SceneAtmosphere* SceneAtmosphere::current() {
    const auto& all = detail::Enabled<SceneAtmosphere>::list();
    if (all.empty()) return nullptr;
    if (Engine::exists()) {
        Scene* active = Engine::current().scenes().activeScene();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if ((*it)->object().scene() == active) return *it;
    }
    return all.back();
}

Light* SceneAtmosphere::sunLight() const {
    // A named sun that is gone or disabled is passed over for the first enabled light.
    if (Light* l = sun.get(); l && l->isActiveAndEnabled()) return l;
    const auto& all = Light::allEnabled();
    return all.empty() ? nullptr : all.front();
}

// hasColor is asked first because Material::color answers an unset name with transparent black,
// which would hide the fallback colour.
Color SceneAtmosphere::topColor() const {
    return skyMaterial && skyMaterial->hasColor("_TopColor") ? skyMaterial->color("_TopColor")
                                                             : skyTopColor;
}
Color SceneAtmosphere::horizonColor() const {
    return skyMaterial && skyMaterial->hasColor("_HorizonColor")
               ? skyMaterial->color("_HorizonColor")
               : skyHorizonColor;
}
Color SceneAtmosphere::bottomColor() const {
    return skyMaterial && skyMaterial->hasColor("_BottomColor") ? skyMaterial->color("_BottomColor")
                                                                : skyBottomColor;
}

}  // namespace engine
