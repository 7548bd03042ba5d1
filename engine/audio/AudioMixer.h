// An audio mixer asset: named groups (Master, Music, Sound, ...) each with a level in decibels,
// nested under a parent, and exposed parameters that set a group's level by name. Sources
// routed to a group play at the product of the gains 10^(dB/20) from the group up to the root.
// Loaded by resource name ("AudioMixer", "ZV_AudioMixer" -> content/<name>.json):
//
//   { "groups": [ {"name": "Master", "volume": 0},
//                 {"name": "Music", "parent": "Master", "volume": 0} ],
//     "exposed": { "MusicVolume": "Music" } }
//
// Levels live in the loaded asset, so they hold across scene loads for as long as the asset
// is cached.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Resources.h"

namespace engine {

class AudioMixer : public Asset {
  public:
    static constexpr float kMinDb = -80.0f, kMaxDb = 20.0f;

    // nullptr when the file is missing; malformed content is logged naming the file and also
    // gives nullptr.
    static std::shared_ptr<AudioMixer> load(ResourceStore& store, const std::string& path);
    // From JSON text (tests, tools); throws ContentError naming `source`.
    static std::shared_ptr<AudioMixer> fromJson(const std::string& text, const std::string& source);

    // Sets an exposed parameter in decibels (clamped to -80..20). False for an unknown name.
    bool setFloat(std::string_view name, float dB);
    // The parameter's value in decibels; false (value untouched) for an unknown name.
    bool getFloat(std::string_view name, float& dB) const;
    // Names of the exposed parameters.
    std::vector<std::string> exposedParameters() const;

    // Group index by name (-1 when absent) and its gain as a factor, parents included.
    int findGroup(std::string_view name) const;
    float groupGain(int group) const;
    float groupGain(std::string_view name) const { return groupGain(findGroup(name)); }
    float groupDb(int group) const;

  private:
    struct Group {
        std::string name;
        int parent = -1;
        float dB = 0;
    };
    std::vector<Group> groups_;
    std::map<std::string, int, std::less<>> exposed_;  // parameter -> group
};

}  // namespace engine
