// A placeholder in a world scene for one part of the world (a grove, a rock field, a ruin)
// whose content lives in the resource store as "WorldParts/worldPart<name>". The streamer
// loads it when the player comes near and removes it when the player flies away.
#pragma once

#include <string>

#include "engine/core/Component.h"

class WorldPartScript : public engine::Component {
  public:
    int index = 0;     // the part's number (authored; nothing reads it)
    std::string name;  // suffix of the content's resource path
    engine::Handle<engine::Transform> currentPart;  // root of the placed content, or empty

    // Puts the content into the scene under this placeholder (once).
    void load();
    // Removes the content and releases assets no longer used.
    void unLoad();

  protected:
    void start() override;
};
