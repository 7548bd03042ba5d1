// The panel that holds one scene's pages. It collects every page below it (inactive ones too)
// when it is created, shows exactly one page type at a time and can go back to the page shown
// before the last change. Pages, menu controllers and the game manager change pages through it.
// It also answers the back key for the whole scene: the page shown gets onBackKey (unless an
// interstitial takes that key); a game controller's B is the back key on every page its
// buttons navigate. Each frame it tells the event system how keys and a controller move the
// focus on the page shown.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class AbstractUIScript;

class PageEngineScript : public engine::Component {
  public:
    // Every page on this object and its descendants, in hierarchy order (not owned).
    std::vector<engine::Handle<AbstractUIScript>> pages;
    engine::Handle<AbstractUIScript> lastPage;     // current before the last change; none at start
    engine::Handle<AbstractUIScript> currentPage;  // the page regarded as shown
    // The scene's first page: the one shown when the engine was created, else the first one
    // changed to. Where the back key leads when a page has nowhere else to go back to.
    engine::Handle<AbstractUIScript> homePage;

    using PageTest = std::function<bool(AbstractUIScript&)>;

    // Makes every page of type T shown and every other page hidden; lastPage := currentPage.
    template <class T>
    void change() {
        changeWhere(isA<T>());
    }
    // The first page of type T, or nullptr.
    template <class T>
    T* getPage() const {
        return static_cast<T*>(findWhere(isA<T>()));
    }
    // Shows (or hides) the first page of type T; current and last page stay as they are.
    template <class T>
    T* show() {
        return static_cast<T*>(showWhere(isA<T>()));
    }
    template <class T>
    void hide() {
        hideWhere(isA<T>());
    }
    void hideAll();
    // Back to lastPage (nothing when there is none); two calls toggle between two pages.
    void goBack();

    // The same by a test on the page (the templates above use these).
    void changeWhere(const PageTest& test);
    AbstractUIScript* findWhere(const PageTest& test) const;
    AbstractUIScript* showWhere(const PageTest& test);
    void hideWhere(const PageTest& test);

    // The registered type name of the current page ("" when none): what the run report shows.
    std::string currentPageType() const;
    // The page engine of the active scene created last, or nullptr.
    static PageEngineScript* last() { return last_.get(); }
    // The page types made current in this process, oldest first (the last 200; the run report
    // shows them).
    static const std::vector<std::string>& history() { return history_; }

    // While a panel waits for the player to press a key (binding a key), the keys are the
    // panel's: no back key, no focus navigation.
    static inline bool keyCapture = false;

    static void registerType();

  protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

  private:
    template <class T>
    static PageTest isA() {
        return [](AbstractUIScript& p) { return dynamic_cast<T*>(&p) != nullptr; };
    }
    void becameCurrent();
    static inline engine::Handle<PageEngineScript> last_;
    static inline std::vector<std::string> history_;
};
