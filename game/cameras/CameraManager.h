// The flight's views: a list of virtual cameras of which one is on, cycled by the change-camera
// request; the main view's field of view widening with speed; and the death camera the crash
// switches to. Requests arrive through the game manager.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/render/VirtualCamera.h"

class CameraManager : public engine::Component {
  public:
    std::vector<engine::Handle<engine::Object>> virtualCameras;  // cycling order
    engine::Handle<engine::VirtualCamera> mainVirtualCamera;  // its field of view follows the speed
    engine::Handle<engine::VirtualCamera> deathVirtualCamera;
    int cameraIndex = 0;  // the view the next ChangeCamera switches on

    // Switches on the view at cameraIndex, every other one off, and moves the index on.
    void ChangeCamera();
    // Switches from the main view to the death camera, which stops following the aviator.
    void changeCameraType();

  protected:
    void awake() override;
    void start() override;
    void lateUpdate() override;
};
