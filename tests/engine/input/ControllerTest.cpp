// Game controllers as SDL reports them: SDL's virtual controllers stand in for real ones,
// plugged in and out while the engine runs. The first one connected drives; unplugging it
// hands over to the next, which starts released and centred.
#include <gtest/gtest.h>

#include "InputFixture.h"

using engine::Input;
using engine::PadAxis;
using engine::PadButton;

namespace {

class Controllers : public inputtest::InputFixture {
  protected:
    // A virtual controller: its device index is opened as a joystick so the test can move it.
    SDL_Joystick* plug() {
        const int index =
            SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                      SDL_CONTROLLER_BUTTON_MAX, 0);
        if (index < 0) return nullptr;
        SDL_Joystick* j = SDL_JoystickOpen(index);
        frame();  // the "added" event reaches the input module
        return j;
    }
    void unplug(SDL_Joystick* j) {
        const int index = deviceIndex(j);
        SDL_JoystickClose(j);
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        frame();
    }
    static int deviceIndex(SDL_Joystick* j) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(j);
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
        return -1;
    }
    void move(SDL_Joystick* j, SDL_GameControllerAxis axis, Sint16 value) {
        SDL_JoystickSetVirtualAxis(j, axis, value);
        SDL_JoystickUpdate();
        frame();
    }
    void press(SDL_Joystick* j, SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(j, b, down ? 1 : 0);
        SDL_JoystickUpdate();
        frame();
    }
};

TEST_F(Controllers, TheFirstConnectedDrivesAndUnpluggingItHandsOverCentred) {
    SDL_Joystick* first = plug();
    if (!first) GTEST_SKIP() << "SDL has no virtual controllers here: " << SDL_GetError();
    SDL_Joystick* second = plug();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(Input::padConnected());

    move(first, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    EXPECT_FLOAT_EQ(Input::controllerStick().x, 1.0f);
    move(second, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    EXPECT_FLOAT_EQ(Input::controllerStick().x, 1.0f) << "the second one does not drive";
    move(first, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    press(first, SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(Input::getPadButton(PadButton::A));
    EXPECT_FLOAT_EQ(Input::getPadAxis(PadAxis::RightTrigger), 1.0f);

    unplug(first);
    EXPECT_TRUE(Input::padConnected());
    EXPECT_FALSE(Input::getPadButton(PadButton::A));
    EXPECT_FLOAT_EQ(Input::controllerStick().x, 0.0f);
    EXPECT_FLOAT_EQ(Input::getPadAxis(PadAxis::RightTrigger), 0.0f);
    move(second, SDL_CONTROLLER_AXIS_LEFTY, 32767);  // pulled back
    EXPECT_FLOAT_EQ(Input::controllerStick().y, -1.0f);
    press(second, SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_TRUE(Input::getPadButtonDown(PadButton::Start));

    unplug(second);
    EXPECT_FALSE(Input::padConnected());
    EXPECT_FLOAT_EQ(Input::controllerStick().y, 0.0f);
}

}  // namespace
