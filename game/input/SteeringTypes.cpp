/*
 * Makes the steering components known by name to scene files, running the shared game types'
 * registration first, then naming the ClickableItemType values, then calling each component's own
 * registerType.
 */
#include "game/input/SteeringTypes.h"

#include "engine/audio/AudioSource.h"
#include "game/common/GameTypes.h"
#include "game/input/ClickableItem.h"
#include "game/input/FixedTouchField.h"
#include "game/input/Gyro.h"
#include "game/input/InputEvent.h"
#include "game/input/InputManager.h"

void registerSteeringTypes() {
    registerGameTypes();
    engine::EnumNames<ClickableItemType>::set(
        {{"SingleClick", 0}, {"Switchable", 1}, {"Holdable", 2}});
    InputManager::registerType();
    Gyro::registerType();
    InputEvent::registerType();
    ClickableItem::registerType();
    FixedTouchField::registerType();
}
