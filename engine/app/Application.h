// The game binary's shell: reads the command line, makes the engine and the platform
// modules, loads the first scene, runs frames until told to stop and writes the report.
// game/main.cpp fills in the game's part (types, modules, report sections).
#pragma once

#include <array>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Engine;

struct Screenshot {
    double time = 0;  // game seconds (unscaled)
    std::string path;
};

struct AppOptions {
    std::string scene;      // empty: the first scene of the list (the intro)
    bool headless = false;  // no window: offscreen rendering
    bool noRender = false;  // no rendering at all
    int width = 1280, height = 720;
    bool sizeGiven = false;
    std::string quality;      // "", "Low", "Medium", "High"
    double fixedFrameMs = 0;  // 0: real time
    std::int64_t frames = 0;  // 0: no limit
    double seconds = 0;       // 0: no limit (unscaled game time)
    std::filesystem::path dataDir;
    std::string inputScript;
    int flights = 0;       // with --autopilot: fly this many flights back to back, then quit
    bool testAds = false;  // the built-in ad layer fills requests with a test page
    std::vector<Screenshot> screenshots;
    std::string reportPath;
    bool debugDraw = false;       // the debug view (colliders, triggers, rays) on from the start
    std::string contentDir;       // empty: the build's content folder
    std::set<std::string> flags;  // the game's own switches that were given ("--debug-panel")
    bool flag(const std::string& name) const { return flags.count(name) != 0; }
};

// Adds a switch of the game's own to the command line (call before parseCommandLine).
void addCommandLineFlag(const std::string& name, const std::string& help);
// The line --help shows above the options (call before parseCommandLine).
void setCommandLineDescription(const std::string& text);

// Parses the command line. On a bad option returns nullopt and sets `error` to one line.
std::optional<AppOptions> parseCommandLine(int argc, char** argv, std::string& error,
                                           bool& helpShown);

// The user's data folder for the game ($XDG_DATA_HOME/wingsuit or ~/.local/share/wingsuit).
std::filesystem::path defaultDataDir();

class Application {
  public:
    explicit Application(AppOptions options);
    ~Application();

    static Application* current();

    const AppOptions& options() const { return options_; }
    Engine& engine() { return *engine_; }

    // Steps the game adds before the first scene loads (register types, make modules). A step
    // may fail by throwing std::runtime_error: the message is printed and the run ends.
    void addSetup(std::function<void(Application&)> step) { setup_.push_back(std::move(step)); }
    // Runs at exit, before the modules go (after the last frame).
    void addShutdown(std::function<void(Application&)> step) {
        shutdown_.push_back(std::move(step));
    }
    // Adds keys to the report (called once at exit).
    void addReportSection(std::function<void(nlohmann::json&)> fn) {
        report_.push_back(std::move(fn));
    }
    // Asks the loop to stop after the current frame.
    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

    // Runs the game; returns the process exit status.
    int run();

    // Frame-time statistics in milliseconds of work per frame.
    struct FrameStats {
        double median = 0, p99 = 0, max = 0;
    };
    FrameStats frameStats() const;

#ifdef __EMSCRIPTEN__
    Application(Application&&) = default;
    // One frame of the browser's frame callback.
    void browserFrame();
    // The report as it would be written now (the page's tests read it).
    std::string reportJson() const;
#endif

  private:
    AppOptions options_;
    std::unique_ptr<Engine> engine_;
    std::vector<std::function<void(Application&)>> setup_, shutdown_;
    std::vector<std::function<void(nlohmann::json&)>> report_;
    // Frame times as a histogram of 1 % wide bins (0.1 us to 100 s) and the exact maximum:
    // memory stays the same however many frames and flights a run has.
    std::vector<std::uint32_t> frameHist_;
    std::int64_t frameCount_ = 0;
    double frameMaxMs_ = 0;
    // The slowest frames of the run (at most kSlowFrames), with where their time went.
    struct SlowFrame {
        std::int64_t frame = 0;
        double time = 0, ms = 0;  // unscaled game seconds at its end; its wall time
        std::string scene;
        std::array<std::int64_t, 7> stageNanos{};
    };
    static constexpr std::size_t kSlowFrames = 8;
    std::vector<SlowFrame> slowest_;
    void recordFrame(double ms);
    bool quit_ = false;
    bool started_ = false;
    std::int64_t fixedMicros_ = 0;
    std::chrono::steady_clock::time_point lastFrame_;

    // The three parts of run(): loading (0 or an exit status), one frame, shutdown and report.
    int start();
    void frame();
    void finish();
    void writeReport();
    nlohmann::json buildReport() const;
};

}  // namespace engine
