/*
 * Keeps the list of pages found below its object and shows one at a time, remembering the current
 * page, the one before it and a history of type names. Changes go through changeWhere() or
 * goBack(), which show the target, hide the others and end in becameCurrent(). Each frame update()
 * sets the interface navigation from the current page and hands it the back key. Several engines
 * may exist, but only the one that woke last, held in last_, does this.
 */
#include "game/ui/PageEngineScript.h"

#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/services/AdService.h"
#include "game/ui/AbstractUIScript.h"

void PageEngineScript::awake() {
    last_ = this;
    pages.clear();
    // Each page is given this engine below, before any page can ask it for a change.
    for (AbstractUIScript* p : object().getComponentsInChildren<AbstractUIScript>(true))
        pages.emplace_back(p);
    for (auto& p : pages) p->setPageEngine(this);
    // The first page whose own object is active is the one regarded as shown; nothing is shown
    // or hidden here.
    currentPage.reset();
    lastPage.reset();
    homePage.reset();
    for (auto& p : pages)
        if (p && p->object().activeSelf()) {
            // Set directly and not through becameCurrent(), so the page open at the start gets no
            // history entry.
            currentPage = p;
            homePage = p;
            break;
        }
}

void PageEngineScript::update() {
    if (last_.get() != this) return;
    using Navigation = engine::ui::EventSystem::Navigation;
    AbstractUIScript* p = currentPage.get();
    const bool ad = engine::AdService::instance().takesInput();
    // Navigation is off without a visible page, during an advertisement and while a key is being
    // captured.
    const Navigation nav =
        p && p->isVisible() && !ad && !keyCapture ? p->keyNavigation() : Navigation::Off;
    if (auto* events = engine::ui::EventSystem::current()) events->setNavigation(nav);
    // The key that closes an interstitial is the interstitial's.
    if (ad || keyCapture) return;
    // The controller's B counts as back only where the page lets the controller navigate; the back
    // key itself works on pages without navigation too.
    const bool padBack =
        nav != Navigation::Off && engine::Input::getPadButtonDown(engine::PadButton::B);
    if (!engine::Input::backPressed() && !padBack) return;
    // A page that stepped aside (photo mode, a replay) leaves the key to what took its place.
    if (!p || !p->isVisible()) return;
    // Consumed before the page reacts, so the same press is not taken again by code that reads the
    // key later in the frame.
    engine::Input::consumeKeyDown(engine::Key::Escape);
    if (padBack) engine::Input::consumePadButtonDown(engine::PadButton::B);
    p->onBackKey();
}

void PageEngineScript::onDestroy() {
    // The scene's pages are going: keys and a controller steer again until the next ones.
    if (last_.get() != this) return;
    // Reached only by the engine in charge, so an old one destroyed late does not switch off its
    // successor's navigation.
    if (auto* events = engine::ui::EventSystem::current())
        events->setNavigation(engine::ui::EventSystem::Navigation::Off);
}

void PageEngineScript::becameCurrent() {
    AbstractUIScript* p = currentPage.get();
    if (!p) return;
    if (!homePage) homePage = p;
    const engine::TypeInfo* t = engine::TypeRegistry::instance().typeOf(*p);
    history_.push_back(t ? t->name : std::string("?"));
    // The history holds at most 200 names; the oldest goes first.
    if (history_.size() > 200) history_.erase(history_.begin());
}

// If several pages match, each is shown and the last becomes current. If none does, all are
// hidden, while currentPage stays as it was and no history is written.
void PageEngineScript::changeWhere(const PageTest& test) {
    lastPage = currentPage;
    // A copy: showing a page may wake components that change pages in turn.
    const auto list = pages;
    bool found = false;
    for (const auto& h : list) {
        AbstractUIScript* p = h.get();
        if (!p) continue;
        if (test(*p)) {
            currentPage = p;
            found = true;
            p->show();
        } else {
            p->hide();
        }
    }
    if (found) becameCurrent();
}

AbstractUIScript* PageEngineScript::findWhere(const PageTest& test) const {
    for (const auto& h : pages)
        if (AbstractUIScript* p = h.get(); p && test(*p)) return p;
    return nullptr;
}

// Shows a page on top of the others: the current page, the last page and the history stay
// untouched, as they do in hideWhere().
AbstractUIScript* PageEngineScript::showWhere(const PageTest& test) {
    AbstractUIScript* p = findWhere(test);
    if (p) p->show();
    return p;
}

void PageEngineScript::hideWhere(const PageTest& test) {
    if (AbstractUIScript* p = findWhere(test)) p->hide();
}

void PageEngineScript::hideAll() {
    const auto list = pages;
    for (const auto& h : list)
        if (AbstractUIScript* p = h.get()) p->hide();
}

void PageEngineScript::goBack() {
    AbstractUIScript* target = lastPage.get();
    if (!target) return;
    // Saved before the loop overwrites currentPage. The two pages swap places, so after going from
    // A to B, one call returns to A and a second leads to B again.
    const engine::Handle<AbstractUIScript> previous = currentPage;
    const auto list = pages;
    for (const auto& h : list) {
        AbstractUIScript* p = h.get();
        if (!p) continue;
        if (p == target) {
            currentPage = p;
            p->show();
        } else {
            p->hide();
        }
    }
    lastPage = previous;
    becameCurrent();
}

std::string PageEngineScript::currentPageType() const {
    AbstractUIScript* p = currentPage.get();
    if (!p) return {};
    const engine::TypeInfo* t = engine::TypeRegistry::instance().typeOf(*p);
    return t ? t->name : std::string();
}

void PageEngineScript::registerType() {
    engine::TypeRegistry::instance()
        .add<PageEngineScript>("PageEngineScript")
        .method("hideAll", &PageEngineScript::hideAll)
        .method("goBack", &PageEngineScript::goBack);
}
