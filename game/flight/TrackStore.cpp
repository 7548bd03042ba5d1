/*
 * Keeps one encoded flight track per world in the settings store, plus the ghost switch. Both load
 * and storeIfBest go through keyOf, and an empty key means the value is no world. storeIfBest
 * calls load to get the score to beat, so storing can also move an unreadable track aside.
 */
#include "game/flight/TrackStore.h"

#include "engine/core/Log.h"
#include "game/settings/SettingsKeys.h"
#include "game/settings/Store.h"

namespace trackstore {

namespace {

void keepAside(const std::string& key, const std::string& why) {
    std::string aside = key + "_unreadable";
    // Looks for a free name so that earlier kept tracks are not overwritten: if
    // "ghost_track_cave_unreadable" is taken, the next tried is "ghost_track_cave_unreadable2".
    for (int n = 2; store::hasKey(aside); ++n) aside = key + "_unreadable" + std::to_string(n);
    store::copyValue(key, aside);
    // Deleted only after the copy; with the key gone, the next load finds no track and does not
    // warn again.
    store::deleteKey(key);
    store::flush();
    engine::log::warning("best flight track under \"" + key + "\" " + why + "; kept as \"" + aside +
                         "\" and the world has no ghost until the next best flight");
}

}  // namespace

std::string keyOf(GameWorlds world) {
    // Spelled out here: a stored key never changes with the enumeration's registered names.
    const char* name = nullptr;
    switch (world) {
        case GameWorlds::Mountains:
            name = "mountains";
            break;
        case GameWorlds::Winter:
            name = "winter";
            break;
        case GameWorlds::Skylands:
            name = "skylands";
            break;
        case GameWorlds::Forest:
            name = "forest";
            break;
        case GameWorlds::Desert:
            name = "desert";
            break;
        case GameWorlds::Cave:
            name = "cave";
            break;
    }
    return name ? std::string(keys::ghostTrackPrefix) + name : std::string();
}

bool load(GameWorlds world, FlightTrack& out) {
    // Emptied first, so a world without a track does not leave the caller's old data in `out`.
    out = FlightTrack{};
    const std::string key = keyOf(world);
    if (key.empty() || !store::hasKey(key)) return false;
    if (!store::holdsString(key)) {
        keepAside(key, "is not text");
        return false;
    }
    std::string why;
    if (flighttrack::decode(store::getString(key), out, why)) return true;
    keepAside(key, why);
    return false;
}

bool storeIfBest(GameWorlds world, const FlightTrack& track) {
    if (track.samples.size() < 2 || keyOf(world).empty()) return false;
    FlightTrack kept;
    // An equal score keeps the older track. When load fails there is nothing to beat, and any
    // score is stored.
    if (load(world, kept) && kept.score >= track.score) return false;
    store::setString(keyOf(world), flighttrack::encode(track));
    store::flush();
    return true;
}

bool ghostEnabled() {
    return store::getInt(keys::ghost, 1) != 0;
}

void setGhostEnabled(bool on) {
    store::setInt(keys::ghost, on ? 1 : 0);
    store::flush();
}

}  // namespace trackstore
