// Shared by the game-state tests: a fresh device and fresh process-wide state for every case,
// a recording ad layer, and a scratch content folder with the scenes a case writes.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/DateTime.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/ProcessState.h"
#include "game/scenes/SceneLoaderScript.h"
#include "game/scenes/WorldManager.h"
#include "game/services/Ads.h"
#include "game/services/ServiceLayers.h"
#include "game/settings/Device.h"
#include "game/settings/GameSettings.h"
#include "game/settings/PlayerModel.h"
#include "game/settings/Store.h"
#include "game/state/GameStateTypes.h"

namespace statetest {

constexpr std::int64_t kFrame = 20'000;  // one 0.02 s frame, in microseconds

inline void resetProcessState() {
    game::resetProcessState();
    device::overrideTiltSensors(false);  // a desktop: no tilt sensors
    registerGameStateTypes();
}

// An ad layer that writes down every call and answers "ready" as told.
class RecordingAds : public services::AdLayer {
  public:
    explicit RecordingAds(std::vector<std::string>& log) : log_(log) {}
    bool ready = false;
    void initialise(const std::string& key) override { log_.push_back("initialise " + key); }
    void validateIntegration() override { log_.push_back("validate"); }
    void loadInterstitial() override { log_.push_back("load"); }
    bool isInterstitialReady() override {
        log_.push_back(ready ? "ready? yes" : "ready? no");
        return ready;
    }
    void showInterstitial() override { log_.push_back("show"); }

  private:
    std::vector<std::string>& log_;
};

// A content folder in the temp directory: the real settings assets, a scene list and the
// scenes a case writes.
class ScratchContent {
  public:
    explicit ScratchContent(const std::string& name)
        : dir_(std::filesystem::temp_directory_path() /
               ("wingsuit-state-" + name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "Scenes");
        std::filesystem::create_directories(dir_ / "Scriptables");
        for (const char* a : {"GameSettings.json", "PlayerModel.json"})
            std::filesystem::copy_file(
                std::filesystem::path(WINGSUIT_SOURCE_CONTENT) / "Scriptables" / a,
                dir_ / "Scriptables" / a);
    }
    ~ScratchContent() { std::filesystem::remove_all(dir_); }
    void write(const std::string& relPath, const std::string& text) const {
        const auto p = dir_ / relPath;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    std::string path() const { return dir_.string(); }

  private:
    std::filesystem::path dir_;
};

}  // namespace statetest
