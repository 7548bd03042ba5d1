/*
 * Counts a coin once, then removes it: onTriggerEnter adds the prize to the count shared by all
 * coins, and WaitWhenPlayed destroys the object later.
 */
#include "game/world/TargetChecker.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/ui/Graphic.h"

int TargetChecker::coins = 0;

void TargetChecker::showCount(engine::Engine& e) {
    if (engine::Object* label = e.find("Coins"))
        if (auto* text = label->getComponent<engine::ui::Text>())
            text->setText("Coins: " + std::to_string(coins));
}

void TargetChecker::awake() {
    coins = 0;
    showCount(engine());
    hitAudio = getComponent<engine::AudioSource>();
}

void TargetChecker::onTriggerEnter(engine::Collider&) {
    if (isChecked) return;
    // Set first, so colliders entering while the chime plays add nothing.
    isChecked = true;
    coins += prize;
    if (hitAudio) hitAudio->play();
    showCount(engine());
    startSequence(WaitWhenPlayed());
}

// Without an audio source the loop ends at once.
engine::Sequence TargetChecker::WaitWhenPlayed() {
    while (hitAudio && hitAudio->isPlaying()) co_await engine::nextFrame();
    engine().destroy(&object());
}
