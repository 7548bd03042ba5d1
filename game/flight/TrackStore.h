// Where each world's best flight track lives: one settings-store key per world, written only
// by a flight that scores better than the track kept; and the setting that turns the ghost
// off. A stored track that cannot be read is moved aside with one warning and counts as none.
#pragma once

#include <string>

#include "game/common/GameTypes.h"
#include "game/flight/FlightTrack.h"

namespace trackstore {

// "ghost_track_mountains" ... "ghost_track_cave"; empty for a value that is no world.
std::string keyOf(GameWorlds world);

// The world's stored track; false when there is none or it could not be read (then moved to
// "<key>_unreadable", a warning naming the key and what is wrong).
bool load(GameWorlds world, FlightTrack& out);
// Stores `track` as the world's best when it scores more than the one kept (or none is kept,
// or the kept one cannot be read); flushed. True when stored.
bool storeIfBest(GameWorlds world, const FlightTrack& track);

// The ghost setting, on unless the player turned it off.
bool ghostEnabled();
void setGhostEnabled(bool on);

}  // namespace trackstore
