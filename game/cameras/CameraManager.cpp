#include "game/cameras/CameraManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "game/settings/ComfortSettings.h"
#include "game/state/GameManager.h"

void CameraManager::awake() {
    GameManager::cameraManager = this;
    // Every view's follower measures its offset from the aviator when it is created, and a view
    // the scene leaves switched off would only be created when first chosen, far from where the
    // scene stood it. So all views come on now, where the scene places them; the first frame
    // keeps the first one on and switches the others off.
    for (auto& v : virtualCameras)
        if (engine::Object* o = v.get()) o->setActive(true);
}

void CameraManager::start() {
    ChangeCamera();
}

void CameraManager::ChangeCamera() {
    if (virtualCameras.empty()) return;
    for (std::size_t i = 0; i < virtualCameras.size(); ++i)
        if (engine::Object* o = virtualCameras[i].get())
            o->setActive(static_cast<int>(i) == cameraIndex);
    cameraIndex = cameraIndex + 1 < static_cast<int>(virtualCameras.size()) ? cameraIndex + 1 : 0;
}

void CameraManager::changeCameraType() {
    if (mainVirtualCamera) mainVirtualCamera->object().setActive(false);
    if (deathVirtualCamera) {
        deathVirtualCamera->object().setActive(true);
        // Take up the follow place once (a view that was off has not been moving with the
        // aviator), then stay there watching the fall.
        deathVirtualCamera->place();
        deathVirtualCamera->follow.reset();
    }
}

void CameraManager::lateUpdate() {
    if (!mainVirtualCamera) return;
    const float v = GameManager::currentSpeed;
    const float dt = std::clamp(engine().time().deltaTime(), 0.0f, 1.0f);
    // The comfort setting scales the widening: 1 is the full law, 0 a calm view fixed at 70.
    const float widening = comfort::get(comfort::Setting::FovStrength);
    float f = mainVirtualCamera->fieldOfView;
    f = f + (v / 3.0f * widening + 70.0f - f) * dt;
    mainVirtualCamera->fieldOfView = std::clamp(f, 40.0f, 150.0f);
}
