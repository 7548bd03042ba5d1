/*
 * Runs the flight panel: poses from raw input, buttons and readouts. Panels enter a shared list in
 * awake and leave it in onDestroy, and the switch at the end walks that list to enable or disable
 * them. While a panel is enabled, update turns axes or tilt into pose requests, the pose
 * controller's completion event leads spins back to the normal pose, and onGUI draws the rows and
 * acts on clicks in the same pass. The controller's parachuteIsOpened flag ends both the pose
 * input and the parachute button.
 */
#include "game/flight/AviatorGUI.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/physics/Queries.h"
#include "engine/ui/Gui.h"
#include "game/flight/SuitWearer.h"

namespace {

using H = HandleOnAnimation;

bool oneOf(H v, std::initializer_list<H> set) {
    return std::find(set.begin(), set.end(), v) != set.end();
}

// The full turns, which the pose menu and the random pose play at speed 3.5 instead of 2.
bool isSpin(const std::string& name) {
    return name == "Salto" || name == "RotateLeft" || name == "RotateRight";
}

// The suit's name from its resource path ("Textures/Suits/Blaze" -> "Blaze").
std::string textureName(const engine::Texture& t) {
    const auto slash = t.path.find_last_of('/');
    return slash == std::string::npos ? t.path : t.path.substr(slash + 1);
}

// A static inside the function is built on first use, so the list is ready whenever the first
// panel wakes. It holds plain pointers, which is why onDestroy must take the panel out.
std::vector<AviatorGUI*>& panels() {
    static std::vector<AviatorGUI*> p;
    return p;
}

}  // namespace

const AviatorGUI* AviatorGUI::lastShown = nullptr;

const std::vector<AviatorGUI*>& AviatorGUI::all() {
    return panels();
}

void AviatorGUI::onDestroy() {
    std::erase(panels(), this);
    if (lastShown == this) lastShown = nullptr;
}

// Builds the pose menu from the pose current at this moment; it is not rebuilt later. The indices
// OnPoseChanged receives refer to this filtered list, not to the controller's Poses.
void AviatorGUI::awake() {
    panels().push_back(this);
    posesName.clear();
    if (JointsPoseController* pc = posControlle.get()) {
        const H cur = pc->NewPoseName;
        const bool backfly =
            oneOf(cur, {H::BackflyPosition1, H::BackflyPosition2, H::BackflyPosition3});
        const bool spinning = oneOf(cur, {H::Salto, H::FromSalto, H::RotateLeft, H::FromRotateLeft,
                                          H::RotateRight, H::FromRotateRight});
        for (const auto& pose : pc->Poses) {
            // A spin in progress at creation leaves the whole menu empty.
            if (!pose || spinning) continue;
            const std::string& n = pose->name;
            if (n == "OpenParachute" || n == "LeftTurn" || n == "RightTurn" || n == "Squeeze" ||
                n == "OpenUp")
                continue;
            // From a back-flying pose the spins are not offered, while the other poses stay in the
            // menu.
            if (backfly && (n == "Salto" || n == "RotateLeft" || n == "RotateRight")) continue;
            if (n == "TPose" || n == nameOf(cur)) continue;
            if (n == "FromSalto" || n == "FromRotateLeft" || n == "FromRotateRight") continue;
            posesName.push_back(n);
        }
    }
    mask = engine::layers::getMask({"Terrain"});
#if defined(__ANDROID__) || defined(__EMSCRIPTEN__)
    isMobilePlatform = true;
#endif
    // The suit textures: the twelve suits by name when none are authored; a suit whose texture
    // is not there yet is left out of the switch.
    if (suits.empty()) {
        for (int i = 0; i < suits::kCount; ++i) {
            const std::string path = suits::texturePath(static_cast<Suit>(i));
            if (!engine().resources().locate(path, {".png"})) continue;
            if (auto t = engine().resources().load<engine::Texture>(path)) suits.push_back(t);
        }
    }
    // Authored lists may hold empty entries. They go here because suitCaption dereferences the
    // next texture without a test.
    std::erase(suits, nullptr);
    if (isMobilePlatform) {
        engine::screen::setSleepAllowed(false);
        engine::Input::setGyroEnabled(true);
    } else {
        // Without tilt control the gyro object and its help text have no use. Later code tests the
        // gyro handle before using it.
        if (gyro) engine().destroy(&gyro->object());
        if (engine::Object* text = engine().find("ControlText")) engine().destroy(text);
    }
}

void AviatorGUI::start() {
    if (JointsPoseController* pc = posControlle.get())
        subscription_ = pc->OnAnimationComplete.subscribe(
            [this](JointsPoseController& c) { HandleOnAnimationComplete(c); }, lifeToken());
}

// A spin plays in two halves: Salto completes and starts FromSalto at speed 3.5, and when that
// completes StopNDrop follows at speed 4. Poses not listed are held until something else asks for
// a new one.
void AviatorGUI::HandleOnAnimationComplete(JointsPoseController& c) {
    if (!isActiveAndEnabled()) return;  // a hidden panel leaves the poses to the flight
    switch (c.NewPoseName) {
        case H::Salto:
            c.SetPose(H::FromSalto, 1);
            c.UpdateSpeed = 3.5f;
            break;
        case H::RotateLeft:
            c.SetPose(H::FromRotateLeft, 1);
            c.UpdateSpeed = 3.5f;
            break;
        case H::RotateRight:
            c.SetPose(H::FromRotateRight, 1);
            c.UpdateSpeed = 3.5f;
            break;
        case H::TPose:
        case H::FromSalto:
        case H::FromRotateLeft:
        case H::FromRotateRight:
            c.SetPose(H::StopNDrop, 1);
            c.UpdateSpeed = 4;
            break;
        default:
            break;
    }
}

void AviatorGUI::OnPoseChanged(int pose) {
    if (pose < 0 || pose >= static_cast<int>(posesName.size())) return;
    // With isActive off, update no longer reads the tilt, so it cannot keep replacing the chosen
    // pose.
    if (gyro) gyro->isActive = false;
    JointsPoseController* pc = posControlle.get();
    if (!pc) return;
    const std::string& name = posesName[static_cast<std::size_t>(pose)];
    pc->UpdateSpeed = isSpin(name) ? 3.5f : 2.0f;
    pc->SetPose(name, 1);
}

void AviatorGUI::SetRandomPose() {
    JointsPoseController* pc = posControlle.get();
    if (!pc || pc->Poses.empty()) return;  // nothing to choose from
    const auto pick = [&] {
        return pc->Poses[static_cast<std::size_t>(
            engine::random::range(0, static_cast<int>(pc->Poses.size())))];
    };
    JointPosePtr candidate = pick();
    // Draws again while the pick is empty, already the target, or one of the excluded poses. The
    // limit of 100 keeps a list with nothing suitable in it from looping forever.
    for (int i = 0; i < 100; ++i) {
        const bool isTarget = candidate && candidate == pc->newPose;
        const std::string n = candidate ? candidate->name : std::string();
        if (candidate && !isTarget && n != "FromSalto" && n != "FromRotateLeft" &&
            n != "FromRotateRight" && n != "TPose")
            break;
        engine::log::info((pc->newPose ? pc->newPose->name : std::string()) + "    " + n);
        engine::log::info(isTarget ? "True" : "False");
        candidate = pick();
    }
    if (!candidate) return;
    pc->UpdateSpeed = isSpin(candidate->name) ? 3.5f : 2.0f;
    pc->SetPose(candidate->name, 1);
}

void AviatorGUI::requestPose(HandleOnAnimation pose, float end) {
    if (JointsPoseController* pc = posControlle.get()) pc->SetPose(pose, end);
}

void AviatorGUI::update() {
    AviatorController* c = controller.get();
    // Once the canopy is out, input must not replace the OpenParachute pose.
    if (c && c->parachuteIsOpened) return;
    float v = 0, h = 0;
    if (!isMobilePlatform) {
        v = engine::Input::getAxis("Vertical");
        h = engine::Input::getAxis("Horizontal");
    } else if (gyro && gyro->isActive) {
        const engine::Vec3 g = engine::Input::gyroGravity();
        // Pitch is measured from the tilt held at the start. With a start of -0.5 and a reading of
        // -0.7, 3 x 0.2 = 0.6 gives v = -0.6, which asks for OpenUp at 0.6. Results under 0.3, a
        // tilt of less than 0.1, count as none.
        v = -std::clamp(3 * (gyro->controlStartPosition - g.y), -1.0f, 1.0f);
        h = std::clamp(3 * g.x, -1.0f, 1.0f);
        if (std::abs(v) < 0.3f) v = 0;
        if (std::abs(h) < 0.3f) h = 0;
    }
    if (v > 0) {
        inJump = true;
        requestPose(H::Squeeze, v);
    } else if (v < 0) {
        inJump = true;
        // The pose's end value is a positive amount, so the sign only chooses the pose and is
        // dropped here.
        requestPose(H::OpenUp, -v);
    } else if (inJump) {
        // inJump makes the return to StopNDrop a single request on release. Without it, idle input
        // would ask for that pose every frame and override poses chosen from the menu.
        inJump = false;
        requestPose(H::StopNDrop, 1);
    }
    if (h > 0) {
        inTurn = true;
        requestPose(H::RightTurn, h);
    } else if (h < 0) {
        inTurn = true;
        requestPose(H::LeftTurn, -h);
    } else if (inTurn) {
        inTurn = false;
        requestPose(H::StopNDrop, 1);
    }
}

// Only the height is limited, to 0..1000; the ground distance is shown as measured. A distance of
// 12.5 and y = -3 read 13 and 0, since halves round away from zero.
std::string AviatorGUI::heightText(float distance, float y) {
    const auto whole = [](float x) { return std::to_string(std::llround(x)); };
    return "     Ground height m: " + whole(distance) +
           "\n     Height m: " + whole(std::clamp(y, 0.0f, 1000.0f));
}

// Names the suit a press would put on, not the one worn. With twelve suits and suitNumber 11, (11
// + 1) % 12 = 0 shows the first again.
std::string AviatorGUI::suitCaption() const {
    if (suits.empty()) return "Suit: ";
    const std::size_t next = static_cast<std::size_t>(suitNumber + 1) % suits.size();
    return "Suit: " + textureName(*suits[next]);
}

// The empty test also guards the remainder below against division by zero. suitNumber moves on
// only after the suit is applied.
void AviatorGUI::nextSuit() {
    if (suits.empty()) return;
    const int next = (suitNumber + 1) % static_cast<int>(suits.size());
    suits::wear(suits[static_cast<std::size_t>(next)], suitMat.get(), helmetMat.get(),
                wingMat.get());
    suitNumber = next;
}

void AviatorGUI::openParachute() {
    AviatorController* c = controller.get();
    if (!c || c->parachuteIsOpened) return;
    c->parachuteIsOpened = true;
    requestPose(H::OpenParachute, 1);
    // Phones would switch the orbit camera on here (7.5 units out); this game's views follow
    // the canopy themselves.
}

void AviatorGUI::onGUI() {
    rows_.clear();
    buttons_.clear();
    lastShown = this;
    const float height = isMobilePlatform ? 50.0f : 20.0f;
    const auto label = [&](const std::string& t) {
        rows_.push_back(t);
        engine::gui::label(t);
    };
    const auto button = [&](const std::string& t) {
        rows_.push_back("[" + t + "]");
        const bool clicked = engine::gui::button(t, height);
        // Has to be read straight after the button, before another row is drawn and becomes the
        // last one.
        const engine::gui::RowRect r = engine::gui::lastRowRect();
        buttons_.push_back({t, r.x, r.y, r.width, r.height});
        return clicked;
    };
    AviatorController* c = controller.get();
    if (c) {
        if (!isMobilePlatform)
            label(
                "\n  Space Down - stop camera control ,\n  Orbit camera runs camera control."
                "\n  Mouse ScrollWheel - camera zoom.  ");
        const engine::Vec3 vel = c->velocity();
        horizontalSpeed = glm::length(engine::Vec3(vel.x, 0, vel.z));
        verticalSpeed = std::abs(vel.y);
        const engine::Vec3 p = transform().position();
        engine::RaycastHit hit;
        // With no terrain within 10000 units straight below, the height row is left out for this
        // pass.
        if (engine::physics::raycast(p, {0, -1, 0}, 10000.0f, mask, hit))
            label(heightText(hit.distance, p.y));
    }
    // Drawn before the controller test below, so the scene can still be reloaded when the
    // controller is gone.
    if (button("Reload")) {
        // At the end of this frame, the scene comes back fresh.
        engine().scenes().loadSceneAsync(engine().scenes().activeSceneName());
    }
    if (!controller) return;
    label("");
    if (button(suitCaption())) nextSuit();
    if (controller->parachuteIsOpened) return;
    if (button(nameOf(H::OpenParachute))) openParachute();
}

// The registered names are separate strings, so renaming a member does not rename its field here.
void AviatorGUI::registerType() {
    engine::TypeRegistry::instance()
        .add<AviatorGUI>("AviatorGUI")
        .field("posControlle", &AviatorGUI::posControlle)
        .field("controller", &AviatorGUI::controller)
        .field("suits", &AviatorGUI::suits)
        .field("suitMat", &AviatorGUI::suitMat)
        .field("helmetMat", &AviatorGUI::helmetMat)
        .field("wingMat", &AviatorGUI::wingMat)
        .field("gyro", &AviatorGUI::gyro)
        .method("OnPoseChanged", &AviatorGUI::OnPoseChanged)
        .method("SetRandomPose", &AviatorGUI::SetRandomPose);
}

void AviatorGUISwitch::update() {
    if (engine::Input::getKeyDown(engine::Key::F2)) shown = !shown;
    const auto panels = AviatorGUI::all();  // switching one may not add or remove another
    // Compared every frame, not just on the key press, so a panel created later also takes on the
    // current state.
    for (AviatorGUI* panel : panels)
        if (panel->enabled() != shown) panel->setEnabled(shown);
}

void AviatorGUISwitch::registerType() {
    engine::TypeRegistry::instance()
        .add<AviatorGUISwitch>("AviatorGUISwitch")
        .field("shown", &AviatorGUISwitch::shown);
}
