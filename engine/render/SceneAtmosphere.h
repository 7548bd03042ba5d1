// A scene's sky, fog and ambient light (what the world-selection page swaps when the player
// browses worlds). One per scene; the renderer uses the one in the active scene, else any
// enabled one, else a plain daylight default. The sky is a gradient (top, horizon, bottom) or a
// sky material (shader "Sky"); fog is linear from fogStart to fogEnd units from the camera.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"

namespace engine {

class SceneAtmosphere : public Component {
  public:
    std::shared_ptr<Material> skyMaterial;  // none: the gradient below
    Color skyTopColor{0.25f, 0.45f, 0.8f, 1};
    Color skyHorizonColor{0.72f, 0.8f, 0.9f, 1};
    Color skyBottomColor{0.35f, 0.37f, 0.4f, 1};
    Color ambientColor{0.35f, 0.38f, 0.45f, 1};
    bool fog = true;
    Color fogColor{0.72f, 0.8f, 0.9f, 1};
    float fogStart = 300.0f;  // units from the camera
    float fogEnd = 3000.0f;
    Handle<Light> sun;  // none: the first enabled light

    // The atmosphere the renderer uses now (nullptr: the built-in default).
    static SceneAtmosphere* current();
    // The sun in use: `sun` when set, else the first enabled light; nullptr when none.
    Light* sunLight() const;
    // The sky colours this atmosphere shows (from the sky material when it has them).
    Color topColor() const;
    Color horizonColor() const;
    Color bottomColor() const;

  protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
