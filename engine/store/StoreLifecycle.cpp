#include "engine/store/StoreLifecycle.h"

#include "engine/platform/SdlEvents.h"
#include "engine/store/SettingsStore.h"

namespace engine {

int flushWhenBackgrounded(SettingsStore& store) {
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
