/*
 * Drives a browse-and-choose list in which the browsed index, suitNumber, is kept apart from the
 * stored choice. The arrow buttons and the polled page arrows both end in changeSuit, which wraps
 * the index and passes it to changeSuitTexture; that dresses the shared materials and then
 * refreshes the name, the count, the lock panel and the selected mark. Only onSelectSuit writes
 * the choice to PlayerModel, and start and onDisable go back to that stored value.
 */
#include "game/ui/SuitControllerScript.h"

#include <string>

#include "engine/core/Reflection.h"
#include "game/common/GameTypes.h"
#include "game/settings/PlayerModel.h"
#include "game/state/GameManager.h"
#include "game/ui/AbstractUIScript.h"
#include "game/flight/SuitWearer.h"

engine::Handle<SuitControllerScript> SuitControllerScript::instance;

namespace {
// A handle that yields no object is skipped, so optional scene references such as selectedMark
// need no check at the call sites.
void setActive(const engine::Handle<engine::Object>& o, bool on) {
    if (engine::Object* p = o.get()) p->setActive(on);
}
void setText(const engine::Handle<engine::ui::Text>& t, const std::string& s) {
    if (engine::ui::Text* p = t.get()) p->setText(s);
}
}  // namespace

void SuitControllerScript::awake() {
    setActive(suitsSkin, false);
    setActive(LockWorldPage, false);
    instance = this;
}

void SuitControllerScript::onEnable() {
    setActive(suitsSkin, true);
}

// Overrides whatever suitNumber the scene supplied, because changeSuitTexture sets it along with
// the materials and labels.
void SuitControllerScript::start() {
    changeSuitTexture(storedSuit());
}

// changeSuitTexture also resets suitNumber here, so the next showing begins at the stored suit
// although onEnable itself only shows the figure.
void SuitControllerScript::onDisable() {
    setActive(suitsSkin, false);
    // Leaving without choosing: the stored suit goes back on.
    changeSuitTexture(storedSuit());
}

void SuitControllerScript::onDestroy() {
    // A later controller may already have registered itself in awake, and its registration must
    // survive the end of this one.
    if (instance.get() == this) instance.reset();
}

void SuitControllerScript::update() {
    // Just the sign of the poll counts, and it goes through the button handlers so that both kinds
    // of input click and wrap alike.
    if (const int s = arrows_.poll(); s > 0)
        onRightArrow();
    else if (s < 0)
        onLeftArrow();
}

int SuitControllerScript::storedSuit() const {
    // A stored number outside the list (a damaged store) shows the first suit.
    const int s = static_cast<int>(PlayerModel::instance().currentSuitType());
    // The result serves as an index into suits. With an empty list it is 0, which
    // changeSuitTexture then rejects.
    return s >= 0 && s < static_cast<int>(suits.size()) ? s : 0;
}

void SuitControllerScript::onRightArrow() {
    AbstractUIScript::playClick();
    changeSuit(true);
}

void SuitControllerScript::onLeftArrow() {
    AbstractUIScript::playClick();
    changeSuit(false);
}

// Stores the browsed suit without consulting threshold(): the lock works by suitStatus hiding
// selectButton, so any other caller has to check the score first. The mark is redrawn after the
// store because it compares against the stored suit.
void SuitControllerScript::onSelectSuit() {
    PlayerModel::instance().setCurrentSuitType(static_cast<Suit>(suitNumber));
    showSelectedMark();
}

void SuitControllerScript::changeSuit(bool vector) {
    const int n = static_cast<int>(suits.size());
    if (n == 0) return;
    // With twelve suits, forward from 11 gives 12 and wraps to 0, and backward from 0 gives -1 and
    // wraps to 11.
    int next = vector ? suitNumber + 1 : suitNumber - 1;
    if (vector && next >= n) next = 0;
    if (!vector && next < 0) next = n - 1;
    currentSuitIndex(next);
    changeSuitTexture(next);
}

void SuitControllerScript::changeSuitTexture(int id) {
    if (id < 0 || id >= static_cast<int>(suits.size())) return;  // no such suit: nothing changes
    suits::wear(suits[static_cast<std::size_t>(id)], suitMat.get(), helmetMat.get(), wingMat.get());
    // Must be set before the refreshes below, since setSuitName and showSelectedMark read
    // suitNumber and not id.
    suitNumber = id;
    setSuitName();
    currentSuitIndex(id);
    suitStatus(id);
}

void SuitControllerScript::setSuitName() {
    setText(suitName, nameOf(static_cast<Suit>(suitNumber)));
}

void SuitControllerScript::currentSuitIndex(int index) {
    setText(suitCountText, std::to_string(index + 1) + "/" + std::to_string(suits.size()));
}

// The field names do not follow the index at the start: suit 1 reads prace2 (3000) and suit 2
// reads prace (6000). From 3 to 10 the numbers agree.
int SuitControllerScript::threshold(int index) const {
    switch (index) {
        case 1:
            return prace2;
        case 2:
            return prace;
        case 3:
            return prace3;
        case 4:
            return prace4;
        case 5:
            return prace5;
        case 6:
            return prace6;
        case 7:
            return prace7;
        case 8:
            return prace8;
        case 9:
            return prace9;
        case 10:
            return prace10;
        default:
            return -1;
    }
}

void SuitControllerScript::suitStatus(int index) {
    const int s = GameManager::scoreSumMax;
    const int p = threshold(index);
    // The test for p >= 0 lets the always-open -1 through to the else branch. Reaching the
    // threshold exactly opens the suit: for 3000, a score of 2999 is locked and 3000 is open.
    if (p >= 0 && p > s) {
        setActive(LockWorldPage, true);
        setActive(selectButton, false);
        setText(worldUntilScore, "   " + std::to_string(p));
        setText(ScoreMap, "    " + std::to_string(s));
    } else {
        setActive(LockWorldPage, false);
        setActive(selectButton, true);
    }
    showSelectedMark();
}

void SuitControllerScript::showSelectedMark() {
    setActive(selectedMark, suitNumber == storedSuit());
}

void SuitControllerScript::registerType() {
    engine::TypeRegistry::instance()
        .add<SuitControllerScript>("SuitControllerScript")
        .field("currentActiveSuit", &SuitControllerScript::currentActiveSuit)
        .field("suitsSkin", &SuitControllerScript::suitsSkin)
        .field("suitCountText", &SuitControllerScript::suitCountText)
        .field("suitName", &SuitControllerScript::suitName)
        .field("suits", &SuitControllerScript::suits)
        .field("suitMat", &SuitControllerScript::suitMat)
        .field("helmetMat", &SuitControllerScript::helmetMat)
        .field("selectButton", &SuitControllerScript::selectButton)
        .field("LockWorldPage", &SuitControllerScript::LockWorldPage)
        .field("worldUntilScore", &SuitControllerScript::worldUntilScore)
        .field("ScoreMap", &SuitControllerScript::ScoreMap)
        .field("suitNumber", &SuitControllerScript::suitNumber)
        .field("prace", &SuitControllerScript::prace)
        .field("prace2", &SuitControllerScript::prace2)
        .field("prace3", &SuitControllerScript::prace3)
        .field("prace4", &SuitControllerScript::prace4)
        .field("prace5", &SuitControllerScript::prace5)
        .field("prace6", &SuitControllerScript::prace6)
        .field("prace7", &SuitControllerScript::prace7)
        .field("prace8", &SuitControllerScript::prace8)
        .field("prace9", &SuitControllerScript::prace9)
        .field("prace10", &SuitControllerScript::prace10)
        .field("wingMat", &SuitControllerScript::wingMat)
        .field("selectedMark", &SuitControllerScript::selectedMark)
        .method("onRightArrow", &SuitControllerScript::onRightArrow)
        .method("onLeftArrow", &SuitControllerScript::onLeftArrow)
        .method("onSelectSuit", &SuitControllerScript::onSelectSuit);
}
