// The sun: a directional light shining along its object's forward axis, with a colour and an
// intensity. The scene's SceneAtmosphere names the sun it uses (else the first enabled light).
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Light : public Component {
  public:
    enum class Type { Directional };
    Type type = Type::Directional;
    Color color{1, 0.96f, 0.9f, 1};
    float intensity = 1.0f;
    // The light from the sky all around, for scenes without a SceneAtmosphere (which has its
    // own ambient colour).
    Color ambientColor{0.35f, 0.38f, 0.45f, 1};

    // Direction the light travels (world space).
    Vec3 direction() const;
    static const std::vector<Light*>& allEnabled();

  protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
