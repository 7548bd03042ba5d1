#include "engine/store/StoreLifecycle.h"

#include "engine/platform/SdlEvents.h"
#include "engine/store/SettingsStore.h"

#ifdef __EMSCRIPTEN__
#include "engine/platform/Web.h"
#endif

namespace engine {

#ifdef __EMSCRIPTEN__
namespace {
// A page being hidden (another tab, the phone's home screen) or closed gets no further frame:
// the flush happens inside the browser's event, as SDL raises it.
int flushNow(void* store, SDL_Event* ev) {
    const bool leaving =
        ev->type == SDL_APP_TERMINATING ||
        (ev->type == SDL_WINDOWEVENT && ev->window.event == SDL_WINDOWEVENT_HIDDEN);
    auto* s = static_cast<SettingsStore*>(store);
    if (leaving && s->pendingCount() > 0) s->flush();
    if (leaving) web::saveOnLeave();
    return 1;
}
}  // namespace
#endif

int flushWhenBackgrounded(SettingsStore& store) {
#ifdef __EMSCRIPTEN__
    SDL_DelEventWatch(flushNow, &store);
    SDL_AddEventWatch(flushNow, &store);
#endif
    return sdl::addListener([&store](const SDL_Event& ev) {
        switch (ev.type) {
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
            case SDL_APP_TERMINATING:
                if (store.pendingCount() > 0) store.flush();
                break;
            default:
                break;
        }
    });
}

}  // namespace engine
