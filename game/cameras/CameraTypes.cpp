/*
 * Enters the camera components in the type registry under string names, each with the members that
 * can be reached by name. The strings stand apart from the C++ identifiers, so renaming a member
 * leaves its registered name as it was.
 */
#include "game/cameras/CameraTypes.h"

#include "engine/core/Reflection.h"
#include "game/cameras/AviatorCamera.h"
#include "game/cameras/CameraManager.h"
#include "game/cameras/GroundClearance.h"
#include "game/cameras/SpeedStreaks.h"
#include "game/flight/AviatorController.h"

void registerCameraTypes() {
    auto& r = engine::TypeRegistry::instance();
    // cameraIndex is not registered, so it keeps its initial 0 and start() shows the first view.
    r.add<CameraManager>("CameraManager")
        .field("virtualCameras", &CameraManager::virtualCameras)
        .field("mainVirtualCamera", &CameraManager::mainVirtualCamera)
        .field("deathVirtualCamera", &CameraManager::deathVirtualCamera)
        .method("ChangeCamera", &CameraManager::ChangeCamera)
        .method("changeCameraType", &CameraManager::changeCameraType);
    r.add<GroundClearance>("GroundClearance")
        .field("clearance", &GroundClearance::clearance)
        .field("lookAt", &GroundClearance::lookAt);
    r.add<SpeedStreaks>("SpeedStreaks")
        .field("count", &SpeedStreaks::count)
        .field("radius", &SpeedStreaks::radius)
        .field("startSpeed", &SpeedStreaks::startSpeed)
        .field("fullSpeed", &SpeedStreaks::fullSpeed)
        .field("lengthSeconds", &SpeedStreaks::lengthSeconds)
        .field("width", &SpeedStreaks::width);
    // The offsets are left out because awake() measures them from the placed objects. With damp 3,
    // a 0.02 s frame covers 6% of the remaining distance.
    r.add<AviatorCamera>("AviatorCamera")
        .field("aviator", &AviatorCamera::aviator)
        .field("damp", &AviatorCamera::damp)
        .field("controller", &AviatorCamera::controller);
}
