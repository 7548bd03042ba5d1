#include "game/world/HitChecker.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Ragdoll.h"
#include "engine/services/AdService.h"
#include "game/flight/AviatorController.h"
#include "game/flight/JointsPoseController.h"
#include "game/state/GameManager.h"
#include "game/world/AviatorRagdoll.h"
#include "game/world/FlightRecorder.h"
#include "game/world/GroundProbe.h"

namespace {
// How far above the ground a crash puts the body, so the falling limbs start on the surface and
// not inside it (units; the aviator is about 4.5 long).
constexpr float kRestAbove = 1.5f;
// From the crash to the end-of-flight page when the player presses nothing.
constexpr std::int64_t kGameOverDelayMicros = 5'000'000;
}  // namespace

void HitChecker::collectBodies() {
    bodies.clear();
    for (engine::Rigidbody* b : object().getComponentsInChildren<engine::Rigidbody>(true))
        bodies.emplace_back(b);
}

void HitChecker::awake() {
    GameManager::hitChecker = this;
    // Hang points not set in the scene come from the aviator's ragdoll.
    if (auto* rag = getComponent<AviatorRagdoll>(); rag && rag->ragdoll()) {
        if (!rootBody) rootBody = rag->ragdoll()->body("Hips");
        if (!leftHand) leftHand = rag->ragdoll()->body("HandL");
        if (!rightHand) rightHand = rag->ragdoll()->body("HandR");
    }
    body = getComponent<engine::Rigidbody>();
    if (body) body->setUseGravity(false);  // the flight controller moves it
    collectBodies();
    engine::Collider* own = getComponent<engine::Collider>();
    for (auto& b : bodies) {
        if (!b || b == body) continue;
        b->setIsKinematic(true);
        if (engine::Collider* limb = b->getComponent<engine::Collider>()) {
            if (own && engine::PhysicsWorld::exists())
                engine::PhysicsWorld::current().ignoreCollision(*own, *limb, true);
            limb->setEnabled(false);
        }
    }
}

void HitChecker::fixedUpdate() {
    if (!crashed_ && controller) watchTerrain();
}

void HitChecker::watchTerrain() {
    const engine::Vec3 p = transform().position();
    if (!watching_) {
        // The first physics step of the flight: the aviator stands on the ledge.
        watching_ = true;
        lastChecked_ = p;
    }
    engine::Vec3 contact;
    engine::RaycastHit hit;
    if (ground::crossed(lastChecked_, p, hit)) {
        contact = hit.point + hit.normal * kRestAbove;
    } else if (ground::below(p, contact)) {
        contact += engine::Vec3(0, kRestAbove, 0);
    } else {
        lastChecked_ = p;
        return;
    }
    // Back to where the ground was met: nothing of the flight happens under the surface.
    transform().setPosition(contact);
    lastChecked_ = contact;
    DoGameOver();
}

void HitChecker::DoGameOver() {
    // One crash per flight: a second ground report (the limbs touching the ground checker as
    // they fall) must not pin the hands again or start a second game-over.
    if (crashed_) return;
    crashed_ = true;
    const bool parachute = controller && controller->parachuteIsOpened;
    if (parachute) {
        for (auto* hang : {rootBody.get(), leftHand.get(), rightHand.get()})
            if (hang) hang->object().addComponent<engine::FixedJoint>();
    }
    if (body) engine().destroy(body.get());
    if (engine::Collider* own = getComponent<engine::Collider>()) engine().destroy(own);
    // The limbs fall and collide under the physics gravity.
    collectBodies();
    for (auto& b : bodies) {
        if (!b || b == body) continue;
        b->setIsKinematic(false);
        b->setUseGravity(true);
        if (engine::Collider* limb = b->getComponent<engine::Collider>()) limb->setEnabled(true);
    }
    if (controller) engine().destroy(controller.get());
    if (posController) engine().destroy(posController.get());
    startSequence(delayDoGameOver(parachute));
}

bool HitChecker::skipPressed(std::int64_t crashFrame) {
    // A press of the player's while the flight display runs: not in the crash's own frame, not
    // the back key (that pauses), not a pause page's click (the game is stopped behind it).
    const engine::Time& t = engine::Engine::current().time();
    if (t.frameCount() <= crashFrame || t.timeScale() <= 0) return false;
    if (engine::AdService::instance().takesInput()) return false;
    return engine::Input::anyPressDown() && !engine::Input::backPressed();
}

engine::Sequence HitChecker::delayDoGameOver(bool parachuteOpen) {
    // The flag as it was at the crash (the controller goes at the end of this frame).
    if (!parachuteOpen) GameManager::instance().deathTargetCamera();
    // The end page opens 5 s after the crash, or at once when the player taps, clicks or
    // presses a key.
    const std::int64_t crashFrame = engine().time().frameCount();
    const std::int64_t due = engine().time().scaledMicros() + kGameOverDelayMicros;
    auto done = [crashFrame, due] {
        return engine::Engine::current().time().scaledMicros() >= due || skipPressed(crashFrame);
    };
    co_await engine::until(done);
    FlightRecorder::noteEndPage();
    GameManager::instance().doGameOverPage();
}
