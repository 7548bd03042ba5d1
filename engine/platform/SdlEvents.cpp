/*
 * Keeps one process-wide list of callbacks and hands SDL events to them, whether polled from the
 * queue or injected by code.
 */
#include "engine/platform/SdlEvents.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace engine::sdl {
namespace {
struct Entry {
    int id;
    Listener fn;
};
std::vector<Entry>& listeners() {
    // Built on first use, so a listener can be added even while other globals are still being
    // constructed.
    static std::vector<Entry> l;
    return l;
}
int gNextId = 1;
}  // namespace

bool initSubsystem(std::uint32_t flags) {
    if (SDL_InitSubSystem(flags) != 0) {
        log::error(std::string("SDL could not start (") + SDL_GetError() + ")");
        return false;
    }
    return true;
}

void quitSubsystem(std::uint32_t flags) {
    SDL_QuitSubSystem(flags);
}

int addListener(Listener listener) {
    listeners().push_back({gNextId, std::move(listener)});
    return gNextId++;
}

void removeListener(int id) {
    std::erase_if(listeners(), [id](const Entry& e) { return e.id == id; });
}

void pump() {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        // Copy: a listener may add or remove listeners.
        const auto current = listeners();
        // A listener removed by an earlier one still gets this event; one added now starts with
        // the next.
        for (const auto& e : current) e.fn(ev);
    }
}

void inject(const SDL_Event& event) {
    // Runs the listeners directly, before returning, without passing through SDL's queue.
    const auto current = listeners();
    for (const auto& e : current) e.fn(event);
}

}  // namespace engine::sdl
