/*
 * Lets the player circle the paused aviator with the scene's active view and save a picture of it.
 * enter records the view's pose and turns it into yaw, pitch and distance; update changes those
 * three from input, placeCamera writes them to the view, and leave puts the recorded pose back.
 * Saving spans frames: save hides the bar and schedules a screenshot, then update waits for the
 * renderer before showing the bar again. active_ and saving_ decide which of these steps may run.
 */
#include "game/ui/PhotoMode.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/platform/Pictures.h"
#include "engine/render/Renderer.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/RectTransform.h"
#include "game/flight/AviatorManager.h"
#include "game/state/GameManager.h"
#include "game/ui/AbstractUIScript.h"
#include "game/ui/PageWidgets.h"
#include "game/world/HitChecker.h"

namespace {

namespace ui = engine::ui;

constexpr float kMinDistance = 4.0f, kMaxDistance = 40.0f;  // units from the aviator
constexpr float kDegreesPerPixel = 0.3f;                    // a drag's turn
constexpr float kKeyDegreesPerSecond = 90.0f;

using pagewidgets::button;
constexpr auto child = pagewidgets::placedChild;

// The hit checker's transform comes first, the aviator manager's is the fallback. With neither,
// enter refuses to start and placeCamera leaves the view alone.
engine::Transform* aviator() {
    if (HitChecker* h = GameManager::hitChecker.get()) return &h->transform();
    if (AviatorManager* a = GameManager::instance().aviatorManager.get()) return &a->transform();
    return nullptr;
}

// Local time to the second, so two pictures can get the same name; save resolves that. localtime_r
// fills our own tm instead of a shared buffer.
std::string fileName() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char buf[64];
    std::strftime(buf, sizeof buf, "wingsuit-%Y%m%d-%H%M%S", &local);
    return buf;
}

}  // namespace

PhotoMode* PhotoMode::attach(AbstractUIScript& page) {
    // Photo mode becomes a sibling of the page, not its child: enter deactivates the page's
    // object, which would take a child, and its update, down with it. A page without a parent gets
    // no photo mode.
    engine::Transform* parent = page.transform().parent();
    if (!parent) return nullptr;
    engine::Object* o = engine::Engine::current().createObject("Photo mode");
    o->transform().setParent(parent, false);
    o->addComponent<ui::RectTransform>()->stretch();
    auto* p = o->addComponent<PhotoMode>();
    p->page_ = &page;
    p->build(*o);
    // The PHOTO button on the pause page's panel, top left.
    engine::Object* host = &page.object();
    if (engine::Transform* t = page.transform().find("Panel")) host = &t->object();
    // The button lives under the page and photo mode beside it, so the listener holds a handle and
    // does nothing if photo mode has gone first.
    button(*host, "PHOTO", {0, 1}, {0, 1}, {60, -50}, {220, 80}, false)
        ->onClick.addListener([self = engine::Handle<PhotoMode>(p)] {
            if (PhotoMode* m = self.get()) m->enter();
        });
    return p;
}

void PhotoMode::build(engine::Object& root) {
    last = this;
    engine::Object* bar = child(root, "Photo bar", {0.5f, 0}, {0.5f, 0}, {0, 30}, {1500, 120});
    auto* back = bar->addComponent<ui::Image>();
    back->color = engine::Color(0.086f, 0.114f, 0.161f, 0.85f);
    back->cornerRadius = 28;
    // The message ends well short of SAVE PNG (its left edge is 960 in).
    auto* msg = child(*bar, "Photo message", {0, 0.5f}, {0, 0.5f}, {40, 0}, {880, 100})
                    ->addComponent<ui::Text>();
    msg->fontSize = 28;
    msg->alignment = ui::TextAlign::MiddleLeft;
    msg->raycastTarget = false;
    message_ = msg;
    // Offsets count from the bar's right edge: of its 1500 units SAVE PNG covers 960 to 1210 and
    // BACK 1230 to 1480.
    button(*bar, "SAVE PNG", {1, 0.5f}, {1, 0.5f}, {-290, 0}, {250, 90}, true)
        ->onClick.addListener([self = engine::Handle<PhotoMode>(this)] {
            if (PhotoMode* m = self.get()) m->save();
        });
    button(*bar, "BACK", {1, 0.5f}, {1, 0.5f}, {-20, 0}, {250, 90}, false)
        ->onClick.addListener([self = engine::Handle<PhotoMode>(this)] {
            if (PhotoMode* m = self.get()) m->leave();
        });
    bar_ = bar;
    bar->setActive(false);
}

void PhotoMode::enter() {
    engine::VirtualCamera* v = engine::VirtualCamera::active();
    engine::Transform* a = aviator();
    // Entering again while active would overwrite the saved pose with an already turned one, and
    // leave could no longer restore the original.
    if (!v || !a || active_) return;
    AbstractUIScript::playClick();
    view_ = &v->transform();
    savedPosition_ = view_->position();
    savedRotation_ = view_->rotation();
    // Start from where the view is now, around the aviator.
    const engine::Vec3 d = savedPosition_ - a->position();
    // Only the working distance is clamped: a view 60 units away starts at 40, yet leave still
    // returns it to 60.
    distance_ = std::clamp(glm::length(d), kMinDistance, kMaxDistance);
    // Yaw 0 lies along +z, the convention placeCamera reverses. An offset of (0, 3, 4) gives
    // length 5, yaw 0 and pitch asin(0.6), about 37 degrees.
    yaw_ = glm::degrees(std::atan2(d.x, d.z));
    // The floor of 1e-3 avoids dividing by zero when the view sits on the aviator, and the clamp
    // keeps rounding from pushing asin out of its domain.
    pitch_ = glm::degrees(std::asin(std::clamp(d.y / std::max(glm::length(d), 1e-3f), -1.f, 1.f)));
    moved_ = 0;
    active_ = true;
    if (AbstractUIScript* p = page_.get()) p->object().setActive(false);
    if (engine::Object* b = bar_.get()) b->setActive(true);
    if (ui::Text* t = message_.get())
        t->setText("Drag or arrows to turn, wheel, +/- or pinch to zoom");
}

void PhotoMode::leave() {
    if (!active_) return;
    AbstractUIScript::playClick();
    active_ = false;
    saving_ = false;
    // The view may have been destroyed meanwhile; the bar and page are switched back regardless.
    if (engine::Transform* v = view_.get())
        v->setPositionAndRotation(savedPosition_, savedRotation_);
    if (engine::Object* b = bar_.get()) b->setActive(false);
    if (AbstractUIScript* p = page_.get()) p->show();
}

void PhotoMode::save() {
    if (!active_ || saving_) return;
    ui::Text* t = message_.get();
    engine::Renderer* r = engine::Renderer::current();
    const std::filesystem::path dir = engine::platform::picturesDir();
    if (!r || dir.empty()) {
        if (t) t->setText("No pictures can be saved here");
        return;
    }
    // With an error code the call reports failure instead of throwing, and a folder that already
    // exists is no error.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        if (t) t->setText("Cannot make " + dir.string() + ": " + ec.message());
        return;
    }
    std::filesystem::path file = dir / (fileName() + ".png");
    // A second picture within the same second becomes "-2", the next "-3", so no earlier picture
    // is overwritten.
    for (int n = 2; std::filesystem::exists(file); ++n)
        file = dir / (fileName() + "-" + std::to_string(n) + ".png");
    AbstractUIScript::playClick();
    // The next frame is drawn without the bar, and that frame is saved.
    if (engine::Object* b = bar_.get()) b->setActive(false);
    // The time is in seconds, 0.1 ms past the current frame's: at 2,000,000 microseconds it is
    // 2.0001, which this frame has not reached and the next one will have.
    r->scheduleScreenshot(engine().time().unscaledMicros() * 1e-6 + 1e-4, file.string());
    savedPath_ = file.string();
    saving_ = true;
}

void PhotoMode::placeCamera() {
    engine::Transform* v = view_.get();
    engine::Transform* a = aviator();
    if (!v || !a) return;
    // Short of 90 degrees the view direction never runs parallel to the up axis, where lookAt
    // would have no defined roll. enter can set a steeper pitch, so the clamp belongs here.
    pitch_ = std::clamp(pitch_, -80.0f, 80.0f);
    const float y = glm::radians(yaw_), p = glm::radians(pitch_);
    // A unit vector, so distance_ alone sets the range: yaw 90, pitch 0 and distance 10 put the
    // camera 10 units along +x.
    const engine::Vec3 offset{std::cos(p) * std::sin(y), std::sin(p), std::cos(p) * std::cos(y)};
    v->setPosition(a->position() + offset * distance_);
    v->lookAt(a->position(), engine::axis::up);
}

void PhotoMode::update() {
    if (!active_) return;
    using engine::Input;
    using engine::Key;
    if (saving_) {
        engine::Renderer* r = engine::Renderer::current();
        // Until the picture is taken, input is ignored and the view stays put, including the back
        // key.
        if (r && r->pendingScreenshots() > 0) return;
        saving_ = false;
        // save chose a name that was not in use, so a file there now means the picture was
        // written.
        const bool ok = std::filesystem::exists(savedPath_);
        if (engine::Object* b = bar_.get()) b->setActive(true);
        if (ui::Text* t = message_.get())
            t->setText(ok ? "Saved to " + savedPath_ : "Could not save " + savedPath_);
        if (ok) engine::log::info("photo saved to " + savedPath_);
        // Cleared only after the message has used it, so the report names no file for a failed
        // save.
        if (!ok) savedPath_.clear();
        return;
    }
    if (Input::backPressed()) {
        leave();
        return;
    }
    const float dt = engine().time().unscaledDeltaTime();  // the flight is paused
    const float before = yaw_ + pitch_;
    // A drag with the mouse or one finger (not on the bar: the bar takes its own presses).
    engine::Vec2 drag{0, 0};
    if (Input::getMouseButton(0) && !Input::getMouseButtonDown(0))
        drag = {Input::getAxisRaw("Mouse X") * 10.0f, Input::getAxisRaw("Mouse Y") * 10.0f};
    // A moving finger replaces the mouse drag instead of adding to it, so a touch also seen as the
    // mouse does not turn the view twice.
    if (Input::touchCount() == 1 && Input::getTouch(0).phase == engine::TouchPhase::Moved)
        drag = Input::getTouch(0).deltaPosition;
    // A drag of 100 pixels turns 30 degrees.
    yaw_ += drag.x * kDegreesPerPixel;
    pitch_ -= drag.y * kDegreesPerPixel;
    const float k = kKeyDegreesPerSecond * dt;
    if (Input::getKey(Key::LeftArrow) || Input::getKey(Key::A)) yaw_ -= k;
    if (Input::getKey(Key::RightArrow) || Input::getKey(Key::D)) yaw_ += k;
    if (Input::getKey(Key::UpArrow) || Input::getKey(Key::W)) pitch_ += k;
    if (Input::getKey(Key::DownArrow) || Input::getKey(Key::S)) pitch_ -= k;
    // Positive zoom moves away. A wheel step of 1 comes 2 units nearer; the keys move 10 units per
    // second.
    float zoom = -Input::mouseScrollDelta().y * 2.0f;
    if (Input::getKey(Key::Equals)) zoom -= 10.0f * dt;
    if (Input::getKey(Key::Minus)) zoom += 10.0f * dt;
    // Two fingers: spreading them brings the camera nearer, as in a replay.
    if (Input::touchCount() == 2) {
        const float d = glm::distance(Input::getTouch(0).position, Input::getTouch(1).position);
        // The first frame with two fingers only records their distance, otherwise the zoom would
        // jump. Spreading them from 200 to 260 pixels then comes 3 units nearer.
        if (pinch_ > 0) zoom -= (d - pinch_) * 0.05f;
        pinch_ = d;
    } else {
        pinch_ = -1;
    }
    distance_ = std::clamp(distance_ + zoom, kMinDistance, kMaxDistance);
    moved_ += std::abs(yaw_ + pitch_ - before);
    placeCamera();
}

nlohmann::json PhotoMode::report() const {
    return {{"active", active_},
            {"saved", savedPath_},
            {"message", message_ ? message_->text : std::string()},
            {"turnedDegrees", moved_},
            {"distance", distance_}};
}

void PhotoMode::registerType() {
    engine::TypeRegistry::instance().add<PhotoMode>("PhotoMode");
}
