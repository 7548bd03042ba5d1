// The base of every page of the game (menu, settings, world and suit selection, loading,
// in-flight display, end of flight). A page is shown by activating its own object and hidden by
// deactivating it; pages reach each other only by page type, through the page engine that
// collected them (a page derived from T counts as T).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/EventSystem.h"

class PageEngineScript;

class AbstractUIScript : public engine::Component {
  public:
    // The engine that owns this page (not owned); set by the engine when it is created.
    engine::Handle<PageEngineScript> pageEngine;

    // Whether the page's own object is active (its own flag, not the hierarchy's).
    virtual bool isVisible() const;
    // Activates the page's object if it is inactive.
    virtual void show();
    // Deactivates the page's object if it is active.
    virtual void hide();

    // Forwards to the page engine; each does nothing while the page has no engine.
    template <class T>
    void changePage();
    template <class T>
    void showPage();
    template <class T>
    void hidePage();
    // Whether the engine's page of type T is visible; false when the engine holds none.
    template <class T>
    bool isPageVisible() const;

    void setPageEngine(PageEngineScript* pageEngineScript) { pageEngine = pageEngineScript; }

    static void registerType();

    // The interface click (buttonClick2) on the interface sound player; nothing without one.
    // At most one click per frame.
    static void playClick();

    // The back key (Escape; a phone's back button) while this is the page shown. By default the
    // page closes with a click, back to the page it was opened from (or the scene's first
    // page, which itself does nothing); the menu, loading, in-flight, settings and end pages
    // have their own answers.
    virtual void onBackKey();

    // How the arrow keys, the d-pad and a controller's stick reach this page's buttons while it
    // is shown: moving a focus ring between them (the default), up and down only (a page that
    // browses with left and right), or not at all (the flight steers with them).
    using Navigation = engine::ui::EventSystem::Navigation;
    virtual Navigation keyNavigation() const { return Navigation::Full; }

  protected:
    // Back to the page shown before the last change (nothing without an engine).
    virtual void goBack();
};

#include "game/ui/PageEngineScript.h"

template <class T>
void AbstractUIScript::changePage() {
    if (PageEngineScript* e = pageEngine.get()) e->change<T>();
}
template <class T>
void AbstractUIScript::showPage() {
    if (PageEngineScript* e = pageEngine.get()) e->show<T>();
}
template <class T>
void AbstractUIScript::hidePage() {
    if (PageEngineScript* e = pageEngine.get()) e->hide<T>();
}
template <class T>
bool AbstractUIScript::isPageVisible() const {
    PageEngineScript* e = pageEngine.get();
    AbstractUIScript* p = e ? e->getPage<T>() : nullptr;
    return p && p->isVisible();
}
