/*
 * Describes each component type to the type registry as a name, an optional base type and lists of
 * named fields and methods. Enum names are set first, then the types are added with each base
 * ahead of the types that name it. Fields are given as member pointers, so they point at the
 * stored data and not at the setters; rules that a setter enforces have to be applied elsewhere,
 * such as in awake() or onEnable().
 */
#include "engine/ui/Registration.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/GuiSample.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace engine::ui {

void registerTypes() {
    // The numbers are written out by hand, so a change to the order or values of the enum has to
    // be repeated here.
    EnumNames<TextAlign>::set({{"UpperLeft", 0},
                               {"UpperCenter", 1},
                               {"UpperRight", 2},
                               {"MiddleLeft", 3},
                               {"MiddleCenter", 4},
                               {"MiddleRight", 5},
                               {"LowerLeft", 6},
                               {"LowerCenter", 7},
                               {"LowerRight", 8}});
    EnumNames<Canvas::ScreenMatchMode>::set(
        {{"MatchWidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2}});
    auto& reg = TypeRegistry::instance();
    // Only the five stored values are listed; the rectangle itself is derived from them on each
    // call to rect().
    reg.add<RectTransform>("RectTransform")
        .field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta);
    reg.add<Canvas>("Canvas")
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("screenMatchMode", &Canvas::screenMatchMode)
        .field("sortOrder", &Canvas::sortOrder);
    // Text, Image and Selectable name this type as their base below, so it comes before them.
    reg.add<Graphic>("Graphic")
        .field("color", &Graphic::color)
        .field("raycastTarget", &Graphic::raycastTarget);
    reg.add<Text, Graphic>("Text")
        .field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field("bold", &Text::bold)
        .field("wrap", &Text::wrap)
        .method("setText", &Text::setText)
        .method("setNumber", &Text::setNumber);
    reg.add<Image, Graphic>("Image")
        .field("sprite", &Image::sprite)
        .field("cornerRadius", &Image::cornerRadius)
        .field("shadow", &Image::shadow);
    // The name normalColor stands for the color member inherited from Graphic, so both names reach
    // the same storage. The cast is needed because the type of &Graphic::color is a pointer to a
    // member of Graphic, not of Selectable.
    reg.add<Selectable, Graphic>("Selectable")
        .field("normalColor", static_cast<Color Selectable::*>(&Graphic::color))
        .field("interactable", &Selectable::interactable)
        .field("highlightedColor", &Selectable::highlightedColor)
        .field("pressedColor", &Selectable::pressedColor)
        .field("disabledColor", &Selectable::disabledColor)
        .field("cornerRadius", &Selectable::cornerRadius);
    // The press method checks that the button is interactable and enabled before raising onClick;
    // raising the event directly skips that check.
    reg.add<Button, Selectable>("Button")
        .field("text", &Button::text)
        .field("fontSize", &Button::fontSize)
        .field("textColor", &Button::textColor)
        .field("bold", &Button::bold)
        .field("onClick", &Button::onClick)
        .method("press", &Button::press);
    // The first four fields are private, which is why Slider declares this function a friend.
    // Writing them does not clamp the value or raise onValueChanged; Slider::awake() brings the
    // value into range later.
    reg.add<Slider, Selectable>("Slider")
        .field("minValue", &Slider::minValue_)
        .field("maxValue", &Slider::maxValue_)
        .field("value", &Slider::value_)
        .field("wholeNumbers", &Slider::wholeNumbers_)
        .field("fillColor", &Slider::fillColor)
        .field("trackColor", &Slider::trackColor)
        .field("onValueChanged", &Slider::onValueChanged)
        .method("setValue", &Slider::setValue)
        .method("setValueWithoutNotify", &Slider::setValueWithoutNotify);
    reg.add<ToggleGroup>("ToggleGroup")
        .field("allowSwitchOff", &ToggleGroup::allowSwitchOff)
        .method("setAllTogglesOff", &ToggleGroup::setAllTogglesOff);
    // Writing isOn or group here neither raises an event nor joins the group. Toggle::onEnable()
    // does the joining, so the group has to be set before the toggle is enabled, or changed
    // through setGroup().
    reg.add<Toggle, Selectable>("Toggle")
        .field("isOn", &Toggle::isOn_)
        .field("group", &Toggle::group_)
        .field("onColor", &Toggle::onColor)
        .field("knobColor", &Toggle::knobColor)
        .field("text", &Toggle::text)
        .field("fontSize", &Toggle::fontSize)
        .field("textColor", &Toggle::textColor)
        .field("onValueChanged", &Toggle::onValueChanged)
        .method("setIsOn", &Toggle::setIsOn)
        .method("setIsOnWithoutNotify", &Toggle::setIsOnWithoutNotify);
    reg.add<Dropdown, Selectable>("Dropdown")
        .field("options", &Dropdown::options)
        .field("value", &Dropdown::value_)
        .field("fontSize", &Dropdown::fontSize)
        .field("textColor", &Dropdown::textColor)
        .field("listColor", &Dropdown::listColor)
        .field("selectedColor", &Dropdown::selectedColor)
        .field("onValueChanged", &Dropdown::onValueChanged)
        .method("setValue", &Dropdown::setValue);
    reg.add<GuiSample>("GuiSample").field("title", &GuiSample::title);
}

}  // namespace engine::ui
