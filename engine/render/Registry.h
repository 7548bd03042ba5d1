// Internal: the enabled components of one kind, in the order they were enabled. Components add
// themselves in onEnable and leave in onDisable, so the renderer never walks the scene tree.
#pragma once

#include <algorithm>
#include <vector>

namespace engine::detail {

template <class T>
struct Enabled {
    static std::vector<T*>& list() {
        static std::vector<T*> l;
        return l;
    }
    static void add(T* t) {
        auto& l = list();
        if (std::find(l.begin(), l.end(), t) == l.end()) l.push_back(t);
    }
    static void remove(T* t) { std::erase(list(), t); }
};

}  // namespace engine::detail
