/*
 * Keeps one key per action, in memory and in the settings store, and answers whether an action's
 * key is held or was just pressed. The first query or bind loads the stored names into the cache,
 * with defaults for entries that can't be used. Later queries read the cache alone, while bind()
 * and resetToDefaults() change cache and store together. After each such change the steering keys
 * are passed on to the engine's named axes, so both ways of reading the keyboard follow the same
 * bindings.
 */
#include "game/input/KeyBindings.h"

#include <optional>
#include <string>

#include "engine/input/Input.h"
#include "game/settings/SettingsKeys.h"
#include "game/settings/Store.h"
#include "game/settings/StoredValue.h"

using engine::Key;

namespace {

// Rows are looked up by the action's enum value, so their order must match KeyAction.
constexpr std::array<KeyBindings::Spec, KeyBindings::kCount> kSpecs = {{
    {keys::keyDive, "DIVE", Key::W},
    {keys::keyClimb, "CLIMB", Key::S},
    {keys::keyLeft, "TURN LEFT", Key::A},
    {keys::keyRight, "TURN RIGHT", Key::D},
    {keys::keyBoost, "BOOST", Key::Space},
    {keys::keyParachute, "PARACHUTE", Key::P},
    {keys::keyView, "CAMERA VIEW", Key::C},
    {keys::keyPause, "PAUSE", Key::Escape},
    {keys::keyRetry, "RETRY", Key::R},
}};

// Empty means not loaded yet, which is what makes key() and bind() call load().
std::optional<std::array<Key, KeyBindings::kCount>>& cache() {
    static std::optional<std::array<Key, KeyBindings::kCount>> c;
    return c;
}

// An action outside the table falls back to row 0 instead of indexing past the end.
std::size_t index(KeyAction a) {
    const int i = static_cast<int>(a);
    return static_cast<std::size_t>(i < 0 || i >= KeyBindings::kCount ? 0 : i);
}

// What a stored binding may hold: a bindable key, or the action's own default (Escape for
// pause).
bool allowed(KeyAction a, Key k) {
    return KeyBindings::canBind(k) || k == kSpecs[index(a)].defaultKey;
}

}  // namespace

const std::array<KeyAction, KeyBindings::kCount>& KeyBindings::all() {
    static const std::array<KeyAction, kCount> actions = {
        KeyAction::Dive,  KeyAction::Climb, KeyAction::Left,
        KeyAction::Right, KeyAction::Boost, KeyAction::Parachute,
        KeyAction::View,  KeyAction::Pause, KeyAction::Retry};
    return actions;
}

const KeyBindings::Spec& KeyBindings::spec(KeyAction action) {
    return kSpecs[index(action)];
}

// Escape is refused for every action, pause included, so once pause has moved to another key,
// resetToDefaults() is the way to get it back.
bool KeyBindings::canBind(Key key) {
    return key != Key::None && key != Key::Escape && static_cast<int>(key) > 0 &&
           static_cast<int>(key) < static_cast<int>(Key::Count);
}

// Only reads the store: a rejected entry is warned about and replaced in the cache, but its stored
// text stays as it was.
void KeyBindings::load() {
    std::array<Key, kCount> keys{};
    for (KeyAction a : all()) {
        const Spec& sp = spec(a);
        Key k = sp.defaultKey;
        if (store::holdsString(sp.storeKey)) {
            const std::string name = store::getString(sp.storeKey);
            const auto found = engine::keyFromName(name);
            if (found && allowed(a, *found))
                k = *found;
            else
                stored::warnOnce(sp.storeKey, "'" + name + "'",
                                 std::string(engine::keyName(sp.defaultKey)));
        } else if (store::hasKey(sp.storeKey)) {
            stored::warnOnce(sp.storeKey, "(not a key name)",
                             std::string(engine::keyName(sp.defaultKey)));
        }
        // Two actions on one key: the later one keeps its default.
        for (KeyAction before : all()) {
            // Only actions already settled in this pass are compared. With TURN LEFT and TURN
            // RIGHT both stored as X, left keeps X and right goes back to D.
            if (before == a) break;
            if (keys[index(before)] == k && k != sp.defaultKey) {
                stored::warnOnce(sp.storeKey, "'" + std::string(engine::keyName(k)) + "' (taken)",
                                 std::string(engine::keyName(sp.defaultKey)));
                k = sp.defaultKey;
                break;
            }
        }
        keys[index(a)] = k;
    }
    cache() = keys;
    applyToAxes();
}

void KeyBindings::applyToAxes() {
    // Reads the cache without a check, so callers must fill it first.
    const auto& k = *cache();
    // The keys-and-mouse control type steers through the engine's named axes.
    engine::Input::setAxisKeys("Vertical", k[index(KeyAction::Dive)], k[index(KeyAction::Climb)]);
    engine::Input::setAxisKeys("Horizontal", k[index(KeyAction::Right)], k[index(KeyAction::Left)]);
}

Key KeyBindings::key(KeyAction action) {
    if (!cache()) load();
    return (*cache())[index(action)];
}

bool KeyBindings::pressed(KeyAction action) {
    return engine::Input::getKeyDown(key(action));
}

bool KeyBindings::held(KeyAction action) {
    return engine::Input::getKey(key(action));
}

bool KeyBindings::bind(KeyAction action, Key k) {
    if (!canBind(k)) return false;
    if (!cache()) load();
    auto& keys = *cache();
    // Remembered before anything is overwritten, since the action that loses k is offered this
    // key. With the defaults, binding CLIMB to W moves DIVE to S.
    const Key old = keys[index(action)];
    for (KeyAction other : all()) {
        if (other == action || keys[index(other)] != k) continue;
        // The other action takes the old key, unless that is Escape (which stays the pause's):
        // then its own default when free, else no key until the player gives it one.
        Key given = old;
        if (!allowed(other, old)) {
            given = spec(other).defaultKey;
            // Binding PAUSE to P with the defaults ends here: PARACHUTE can't take Escape and its
            // own default is P, so it is left without a key.
            if (given == k) given = Key::None;  // its default is the key being given away
            for (KeyAction a : all())
                if (keys[index(a)] == given && a != other) given = Key::None;
        }
        keys[index(other)] = given;
        // The displaced action is saved too, otherwise the next load would bring back its former
        // key.
        store::setString(spec(other).storeKey, std::string(engine::keyName(given)));
    }
    keys[index(action)] = k;
    store::setString(spec(action).storeKey, std::string(engine::keyName(k)));
    applyToAxes();
    return true;
}

void KeyBindings::resetToDefaults() {
    std::array<Key, kCount> keys{};
    for (KeyAction a : all()) {
        keys[index(a)] = spec(a).defaultKey;
        // Writes the default names over the stored ones, so earlier choices don't return at the
        // next load.
        store::setString(spec(a).storeKey, std::string(engine::keyName(spec(a).defaultKey)));
    }
    cache() = keys;
    applyToAxes();
}

void KeyBindings::forgetForTests() {
    cache().reset();
    // Sets the default axis keys directly, because applyToAxes() needs a filled cache and this one
    // was just emptied. The next key query loads from the store again.
    engine::Input::setAxisKeys("Vertical", Key::W, Key::S);
    engine::Input::setAxisKeys("Horizontal", Key::D, Key::A);
}
