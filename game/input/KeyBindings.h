// The keyboard keys of the flight's actions, which the player can change on the settings page:
// dive, climb, turn left and right, boost, parachute, camera view, pause and retry. Stored in
// the settings store by key name; the defaults are W, S, A, D, Space, P, C, Escape and R. The
// input manager, the pause and end pages and the retry key read them every frame, so the
// bindings are kept in memory after the first read. Escape always stays the back key (it
// pauses a flight whatever the pause key is) and cannot be given to another action.
#pragma once

#include <array>

#include "engine/input/Key.h"

enum class KeyAction { Dive, Climb, Left, Right, Boost, Parachute, View, Pause, Retry, Count };

class KeyBindings {
  public:
    static constexpr int kCount = static_cast<int>(KeyAction::Count);
    struct Spec {
        const char* storeKey;  // settings-store key
        const char* label;     // as the settings page shows it
        engine::Key defaultKey;
    };
    static const std::array<KeyAction, kCount>& all();
    static const Spec& spec(KeyAction action);

    // The key bound to `action`. A stored value that names no key, a key that cannot be bound,
    // or a key another action already has gives the default (with one warning naming the
    // settings key); the stored value stays until the player binds one.
    static engine::Key key(KeyAction action);
    // The action's key went down this frame / is held.
    static bool pressed(KeyAction action);
    static bool held(KeyAction action);

    // Whether `key` can be given to an action: not None, not Escape (the back key).
    static bool canBind(engine::Key key);
    // Binds `key` to `action` and stores it. An action that had `key` takes `action`'s old key
    // in exchange, so no two actions share a key. Returns false (nothing changes) for a key that
    // cannot be bound.
    static bool bind(KeyAction action, engine::Key key);
    // Every action back to its default key (stored).
    static void resetToDefaults();

    // Tests: forget the keys kept in memory (the store is read again).
    static void forgetForTests();

  private:
    static void load();
    static void applyToAxes();
};
