// A pressable screen item that grows while it is pressed and records each press in the input
// manager's press registry (under the pressed object's name). The item records a press only
// when the event system reports a selected object, so its object carries a Selectable: then the
// pressed item is itself the selected object and the release unregisters the same name.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "game/input/ClickInfo.h"

class ClickableItem : public engine::Component,
                      public engine::ui::IPointerDownHandler,
                      public engine::ui::IPointerUpHandler {
  public:
    using Type = ClickableItemType;

    ClickableItem() : info(std::make_shared<ClickInfo>()) {}

    bool pressed = false;            // from a press until its release
    Type type = Type::SingleClick;   // copied into every press record
    float sizeChange = 1;            // size factor while pressed
    bool _active = false;            // the pressed size is shown
    engine::Vec2 normalSize{0, 0};   // canvas units, taken on the first frame
    engine::Vec2 changedSize{0, 0};  // normalSize x sizeChange
    engine::Handle<engine::ui::RectTransform> rectTransform;  // first child's, else own
    ClickInfoPtr info;  // the item's press record, reused for every press

    bool active() const { return _active; }
    // The image on the item's first child; nullptr when the item has no children.
    engine::ui::Image* switchableImage() const;

    // The pressed size (true) or the resting size (false); nothing without a rectangle.
    void setSize(bool active);

    void onPointerDown(const engine::ui::PointerEventData& e) override;
    void onPointerUp(const engine::ui::PointerEventData& e) override;

    static void registerType();

  protected:
    void start() override;
};
