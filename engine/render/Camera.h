// A camera: where the flight is seen from. Vertical field of view in degrees, clip distances in
// units, and a viewport rectangle in fractions of the screen. The main camera follows the active
// virtual camera when it carries a CameraBrain. Screen points are pixels with the origin at the
// bottom-left corner.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};
};

class Camera : public Component {
  public:
    enum class Clear { Sky, Color, Depth, Nothing };

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;      // units
    float farClip = 5000.0f;    // units
    Vec4 viewport{0, 0, 1, 1};  // x, y, width, height as fractions of the screen
    Clear clear = Clear::Sky;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    float depth = 0;       // cameras draw in increasing depth order
    bool isMain = true;    // a candidate for Camera::main()
    int cullingMask = ~0;  // layers drawn (bit per layer)

    // The enabled main camera with the lowest depth (or any enabled camera when none is marked
    // main); nullptr when there is none.
    static Camera* main();
    // The camera drawing right now; between frames, the main camera that drew the last frame
    // (while it stays enabled); nullptr when no camera has drawn (no renderer, --no-render).
    static Camera* current();
    static const std::vector<Camera*>& allEnabled();

    // The viewport in screen pixels: x, y, width, height.
    Vec4 pixelRect() const;
    float aspect() const;
    // World to camera space of OpenGL (looking down -z), and the projection.
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;
    Mat4 projectionMatrix(float farOverride) const;
    // Screen pixels (origin bottom-left) and, in z, the distance in front of the camera along
    // its forward axis (negative behind it).
    Vec3 worldToScreenPoint(const Vec3& world) const;
    // The point at screen (x, y) pixels, z units in front of the camera.
    Vec3 screenToWorldPoint(const Vec3& screen) const;
    Ray screenPointToRay(const Vec2& screen) const;

    // Internal: set by the renderer.
    static void setCurrent(Camera* c);
    static void setLastDrawn(Camera* c);

  protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
