/*
 * Builds a tree of volume groups from JSON and turns their decibel settings into linear gains.
 * Loading reads the file's text and hands it to the parser, which throws on bad content; the
 * loader logs that error and returns null. Groups refer to their parents, and exposed parameters
 * to their groups, by index into one shared list, so that list's order must not change after
 * parsing. Setting a parameter changes only its group's stored level, and gains are worked out
 * from the stored levels on every query.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/NumberCast.h"

namespace engine {

std::shared_ptr<AudioMixer> AudioMixer::load(ResourceStore& store, const std::string& path) {
    auto file = store.locate(path, {".json"});
    if (!file) return nullptr;
    auto text = readTextFile(*file);
    if (!text) {
        log::error("audio mixer " + file->string() + " cannot be read");
        return nullptr;
    }
    try {
        return fromJson(*text, file->string());
    } catch (const ContentError& e) {
        log::error(e.what());
        return nullptr;
    }
}

std::shared_ptr<AudioMixer> AudioMixer::fromJson(const std::string& text,
                                                 const std::string& source) {
    // With exceptions turned off, malformed text yields a discarded value, so syntax errors are
    // reported through the same ContentError as the other checks.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    // Throws and so never returns: the code after each check relies on the check having passed.
    auto fail = [&](const std::string& why) { throw ContentError(source + ": " + why); };
    if (j.is_discarded() || !j.is_object()) fail("not a JSON object");
    if (!j.contains("groups") || !j["groups"].is_array() || j["groups"].empty())
        fail("needs a non-empty \"groups\" list");
    auto m = std::make_shared<AudioMixer>();
    for (const auto& g : j["groups"]) {
        if (!g.is_object() || !g.contains("name") || !g["name"].is_string())
            fail("every group needs a \"name\"");
        Group group;
        group.name = g["name"].get<std::string>();
        if (m->findGroup(group.name) >= 0) fail("group '" + group.name + "' appears twice");
        if (g.contains("volume")) {
            const auto dB = jsonNumber<float>(g["volume"]);
            if (!dB) fail("group '" + group.name + "': volume is not a finite number");
            group.dB = std::clamp(*dB, kMinDb, kMaxDb);
        }
        if (g.contains("parent") && !g["parent"].is_null()) {
            if (!g["parent"].is_string()) fail("group '" + group.name + "': parent is not a name");
            // The search covers only groups already added, and this one is not among them yet. A
            // parent's index is therefore always lower than its child's, which rules out cycles
            // and lets the loop in groupGain end.
            group.parent = m->findGroup(g["parent"].get<std::string>());
            if (group.parent < 0)
                fail("group '" + group.name + "': parent '" + g["parent"].get<std::string>() +
                     "' must be listed before it");
        }
        m->groups_.push_back(group);
    }
    if (j.contains("exposed")) {
        if (!j["exposed"].is_object()) fail("\"exposed\" must map parameter names to groups");
        for (auto it = j["exposed"].begin(); it != j["exposed"].end(); ++it) {
            const int g = it.value().is_string() ? m->findGroup(it.value().get<std::string>()) : -1;
            if (g < 0) fail("exposed parameter '" + it.key() + "' names no group");
            m->exposed_[it.key()] = g;
        }
    }
    return m;
}

bool AudioMixer::setFloat(std::string_view name, float dB) {
    auto it = exposed_.find(name);
    if (it == exposed_.end()) return false;
    // std::clamp would let NaN through and spoil the gain of this group and its descendants;
    // infinities are simply clamped to the range.
    if (std::isnan(dB)) return false;
    groups_[static_cast<std::size_t>(it->second)].dB = std::clamp(dB, kMinDb, kMaxDb);
    return true;
}

bool AudioMixer::getFloat(std::string_view name, float& dB) const {
    auto it = exposed_.find(name);
    if (it == exposed_.end()) return false;
    dB = groups_[static_cast<std::size_t>(it->second)].dB;
    return true;
}

std::vector<std::string> AudioMixer::exposedParameters() const {
    std::vector<std::string> out;
    for (const auto& [name, g] : exposed_) out.push_back(name);
    return out;
}

int AudioMixer::findGroup(std::string_view name) const {
    for (std::size_t i = 0; i < groups_.size(); ++i)
        if (groups_[i].name == name) return static_cast<int>(i);
    return -1;
}

float AudioMixer::groupDb(int group) const {
    if (group < 0 || group >= static_cast<int>(groups_.size())) return 0;
    return groups_[static_cast<std::size_t>(group)].dB;
}

// Decibels add up along the parent chain, so the linear factors multiply: a group at -6 dB under a
// parent at -6 dB gives about 0.5 * 0.5 = 0.25. An index out of range, such as findGroup's -1,
// gives unity gain.
float AudioMixer::groupGain(int group) const {
    if (group < 0 || group >= static_cast<int>(groups_.size())) return 1.0f;
    float gain = 1.0f;
    for (int g = group; g >= 0; g = groups_[static_cast<std::size_t>(g)].parent)
        gain *= std::pow(10.0f, groups_[static_cast<std::size_t>(g)].dB / 20.0f);
    return gain;
}

}  // namespace engine
