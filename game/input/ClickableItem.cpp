/*
 * Gives a pressed screen item its enlarged look and publishes the press to the input manager.
 * start() measures the resting and pressed sizes once. A press then switches to the pressed size
 * and fills the item's one record, which the registry and the latest-click fields share, and the
 * release restores the size and removes the registry entry.
 */
#include "game/input/ClickableItem.h"

#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "game/input/InputManager.h"

engine::ui::Image* ClickableItem::switchableImage() const {
    if (transform().childCount() == 0) return nullptr;
    return transform().child(0)->object().getComponent<engine::ui::Image>();
}

void ClickableItem::start() {
    engine::Object& target =
        transform().childCount() > 0 ? transform().child(0)->object() : object();
    rectTransform = target.getComponent<engine::ui::RectTransform>();
    if (rectTransform) normalSize = rectTransform->size();
    // Computed once here, so changing sizeChange later has no effect. A 100 x 40 item with factor
    // 1.2 grows to 120 x 48.
    changedSize = normalSize * sizeChange;
}

void ClickableItem::setSize(bool active) {
    if (!rectTransform) return;
    rectTransform->setSize(active ? changedSize : normalSize);
    _active = active;
}

void ClickableItem::onPointerDown(const engine::ui::PointerEventData& e) {
    pressed = true;
    engine::Object* selected = e.selectedObject.get();
    if (!selected) return;
    setSize(true);
    info->position = e.position;
    info->pressPosition = e.pressPosition;
    info->pointerId = e.pointerId;
    info->pressedObject = selected;
    info->pressedObjectName = selected->name();
    info->type = type;
    // A mouse pointer has a negative id and no touch.
    info->touch = (e.pointerId >= 0 && e.pointerId < engine::Input::touchCount())
                      ? engine::Input::getTouch(e.pointerId)
                      : engine::Touch{};
    InputManager::clickedObjectName = info->pressedObjectName;
    InputManager::clickedObjectInfo = info;
    // Comes after the record is filled, because the registry takes its map key from
    // pressedObjectName.
    InputManager::registerTouch(info);
}

void ClickableItem::onPointerUp(const engine::ui::PointerEventData&) {
    pressed = false;
    setSize(false);
    // Removes just the registry entry; clickedObjectInfo still points to the record after the
    // release.
    InputManager::unRegisterTouch(name());
}

void ClickableItem::registerType() {
    engine::TypeRegistry::instance()
        .add<ClickableItem>("ClickableItem")
        .field("type", &ClickableItem::type)
        .field("sizeChange", &ClickableItem::sizeChange);
}
