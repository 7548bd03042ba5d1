// The developer's flight panel: an immediate-mode column over the flight with the height above
// the terrain, a scene reload, a suit switch over the suit textures, and the parachute; while
// it is on, the keyboard axes (or the tilt on a phone) map straight onto poses, and a pose menu
// and a random pose are there for menu controls. It sits on the aviator, off for players: F2
// or --debug-panel switch it on (AviatorGUISwitch). After a crash only the reload is left.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "game/flight/AviatorController.h"
#include "game/flight/JointsPoseController.h"
#include "game/input/Gyro.h"

class AviatorGUI : public engine::Component {
  public:
    engine::Handle<JointsPoseController> posControlle;    // authored
    engine::Handle<AviatorController> controller;         // authored
    std::vector<std::shared_ptr<engine::Texture>> suits;  // authored; empty: the twelve
    std::shared_ptr<engine::Material> suitMat;            // authored
    std::shared_ptr<engine::Material> helmetMat;          // authored
    std::shared_ptr<engine::Material> wingMat;            // optional: the wing's tint
    int suitNumber = 0;      // index in suits of the texture last applied
    bool inTurn = false;     // a horizontal input is being answered
    bool inJump = false;     // a vertical input is being answered
    std::uint32_t mask = 0;  // the layer "Terrain"
    bool isMobilePlatform = false;
    std::vector<std::string> posesName;  // the pose menu, fixed at creation
    engine::Handle<Gyro> gyro;           // authored (phones)
    float horizontalSpeed = 0;           // readouts
    float verticalSpeed = 0;

    // Pose menu and random pose (menu controls).
    void OnPoseChanged(int pose);
    void SetRandomPose();
    void HandleOnAnimationComplete(JointsPoseController& controller);

    // The panel's rows, as the last GUI pass drew them (for tests and the report).
    const std::vector<std::string>& lastRows() const { return rows_; }
    // Where each button of the last pass was on screen (caption, x, y, width, height in
    // pixels from the bottom-left).
    struct ButtonRect {
        std::string caption;
        float x, y, width, height;
    };
    const std::vector<ButtonRect>& lastButtons() const { return buttons_; }
    // The panel shown last (nullptr when none is): for the run report.
    static const AviatorGUI* lastShown;
    // The suit button's caption and press (the GUI pass calls these).
    std::string suitCaption() const;
    void nextSuit();
    void openParachute();
    // "     Ground height m: N\n     Height m: M" for a ground `distance` below and height y.
    static std::string heightText(float distance, float y);

    static void registerType();
    // Every panel in the open scenes, shown or not.
    static const std::vector<AviatorGUI*>& all();

  protected:
    void awake() override;
    void onDestroy() override;
    void start() override;
    void update() override;
    void onGUI() override;

  private:
    void requestPose(HandleOnAnimation pose, float end);
    std::vector<std::string> rows_;
    std::vector<ButtonRect> buttons_;
    PoseEvent::Id subscription_ = 0;
};

// Shows and hides the flight panel in every world: F2 switches it, --debug-panel starts with it
// on. Lives for the whole run (the binary makes it); the panel is off for players.
class AviatorGUISwitch : public engine::Component {
  public:
    bool shown = false;
    static void registerType();

  protected:
    void update() override;
};
