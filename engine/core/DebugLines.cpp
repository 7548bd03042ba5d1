#include "engine/core/DebugLines.h"

#include <utility>
#include <vector>

namespace engine::debuglines {
namespace {
struct State {
    bool on = false;
    int nextId = 1;
    std::vector<std::pair<int, Source>> sources;
};
// Lives with the process (never destroyed): sources owned by other process-wide objects may
// be removed during exit, after a function-local static would already be gone.
State& state() {
    static State* s = new State;
    return *s;
}
}  // namespace

void setEnabled(bool on) {
    state().on = on;
}
bool enabled() {
    return state().on;
}
void toggle() {
    state().on = !state().on;
}

int addSource(Source source) {
    State& s = state();
    const int id = s.nextId++;
    s.sources.emplace_back(id, std::move(source));
    return id;
}

void removeSource(int id) {
    std::erase_if(state().sources, [id](const auto& p) { return p.first == id; });
}

void collect(const Vec3& eye, const LineFn& line) {
    // A copy: a source may add or remove sources.
    const auto sources = state().sources;
    for (const auto& [id, fn] : sources) fn(eye, line);
}

}  // namespace engine::debuglines
