/*
 * Turns the command line into options, drives one Engine frame by frame and sums up the run as
 * JSON. The game registers its extra flags and numbers before parseCommandLine() reads them, and
 * its setup steps run in start() before the first scene loads. After that frame() advances the
 * engine and records how long it took, until a frame limit, a time limit or a signal sets the quit
 * flag; finish() then runs the shutdown steps in reverse and writes the report. A native build
 * loops inside run(), while in a browser the page's callback calls the same start(), frame() and
 * finish().
 */
#include "engine/app/Application.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <regex>
#include <thread>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>
#endif

#include "engine/core/DebugLines.h"
#include "engine/core/Engine.h"
#include "engine/core/FrameProfiler.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "engine/platform/Web.h"
#endif

namespace engine {
namespace {
// The application that current() returns. The constructor sets it, and the destructor clears it
// only if it still points to the object being destroyed.
Application* gApp = nullptr;

// SIGTERM and SIGINT end the run the way the last frame does: the loop stops after the frame
// in progress, the store is flushed and the report written. (SDL's own handlers turn them into
// a quit event that only a window's event loop would see.) A second signal while the first is
// being handled ends the process at once.
volatile std::sig_atomic_t gSignal = 0;

// Runs in signal context, so it does no more than set a flag or call signal() and raise(), which
// are allowed there. On a second signal the default action is restored first; the raised signal is
// held back until this handler returns and then ends the process.
extern "C" void onQuitSignal(int sig) {
    if (gSignal != 0) {
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    gSignal = sig;
}

void installQuitSignals() {
    struct sigaction sa {};
    sa.sa_handler = onQuitSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a sleeping loop wakes at once
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}
// A static inside the function is built on first use, so a flag can be registered from another
// file's static initialisation. parseCommandLine() matches flags to their results by index, so the
// order must not change while it runs.
std::vector<std::pair<std::string, std::string>>& gameFlags() {
    static std::vector<std::pair<std::string, std::string>> f;
    return f;
}

// Names the engine's layers from the "layers" object, whose keys are numbers written as text, such
// as "8". Without the asset nothing is defined and the start goes on.
void loadProjectSettings(Engine& e) {
    auto settings = e.resources().load<JsonAsset>("ProjectSettings");
    if (!settings) return;
    const auto& j = settings->json;
    if (j.contains("layers") && j["layers"].is_object()) {
        for (auto it = j["layers"].begin(); it != j["layers"].end(); ++it) {
            // std::stoi throws on a key that does not begin with a number or is too large for an
            // int. Catching it inside the loop costs only that one entry.
            try {
                const int index = std::stoi(it.key());
                if (index >= 0 && index < 32 && it.value().is_string())
                    layers::define(index, it.value().get<std::string>());
                else
                    log::warning(settings->file + ": layer " + it.key() + " is not 0..31");
            } catch (const std::exception&) {
                log::warning(settings->file + ": layer key '" + it.key() + "' is not a number");
            }
        }
    }
}
}  // namespace

std::filesystem::path defaultDataDir() {
#ifdef __EMSCRIPTEN__
    return "/persistent/wingsuit";  // the browser's storage, mounted there by run()
#endif
    // An empty variable counts as unset, or the path would become relative. With only
    // HOME=/home/player set, the result is /home/player/.local/share/wingsuit.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        return std::filesystem::path(x) / "wingsuit";
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::filesystem::path(h) / ".local" / "share" / "wingsuit";
    return std::filesystem::current_path() / "wingsuit-data";
}

static std::string& commandLineDescription() {
    static std::string d;
    return d;
}

void setCommandLineDescription(const std::string& text) {
    commandLineDescription() = text;
}

static std::vector<std::pair<std::string, std::string>>& gameNumbers() {
    static std::vector<std::pair<std::string, std::string>> numbers;
    return numbers;
}

// Registers an option that takes a positive whole number. A name already present is ignored and
// its first help text stands; CLI11 throws when the same option is added twice.
void addCommandLineNumber(const std::string& name, const std::string& help) {
    for (const auto& [n, h] : gameNumbers())
        if (n == name) return;
    gameNumbers().emplace_back(name, help);
}

void addCommandLineFlag(const std::string& name, const std::string& help) {
    for (const auto& [n, h] : gameFlags())
        if (n == name) return;
    gameFlags().emplace_back(name, help);
}

// An empty result means one of two things: with helpShown true the help was printed and nothing is
// wrong, otherwise error holds the message. Callers must look at helpShown first.
std::optional<AppOptions> parseCommandLine(int argc, char** argv, std::string& error,
                                           bool& helpShown) {
    helpShown = false;
    AppOptions o;
    CLI::App cli{commandLineDescription()};
    std::string size, dataDir;
    std::vector<std::string> shots;
    cli.add_option("--scene", o.scene, "start in this scene instead of the intro");
    cli.add_flag("--headless", o.headless, "no window: render offscreen");
    cli.add_flag("--no-render", o.noRender, "skip rendering entirely");
    cli.add_option("--size", size, "frame size WxH");
    cli.add_option("--quality", o.quality, "rendering quality Low|Medium|High")
        ->check(CLI::IsMember({"Low", "Medium", "High"}));
    cli.add_option("--fixed-frame", o.fixedFrameMs, "every frame lasts exactly MS ms of game time")
        ->check(CLI::PositiveNumber);
    cli.add_option("--frames", o.frames, "quit after N frames")->check(CLI::PositiveNumber);
    cli.add_option("--seconds", o.seconds, "quit after S seconds of unscaled game time")
        ->check(CLI::PositiveNumber);
    cli.add_option("--data-dir", dataDir, "where the settings store lives");
    cli.add_option("--input-script", o.inputScript, "timed input events to replay")
        ->check(CLI::ExistingFile);
    cli.add_flag("--test-ads", o.testAds,
                 "the built-in ad layer has a test interstitial ready (none without)");
    cli.add_option("--screenshot", shots, "T:PATH, save the frame at game time T as PNG");
    cli.add_option("--report", o.reportPath, "write a JSON summary at exit");
    cli.add_flag("--debug-draw", o.debugDraw,
                 "show colliders, trigger volumes and rays from the start (F4 toggles)");
    cli.add_option("--content", o.contentDir, "content folder (default: the build's)");
    // CLI11 keeps a reference to each bool until parsing is done. A std::vector<bool> packs its
    // elements into bits and has no bools to refer to, hence the plain array, which starts all
    // false.
    const auto given = std::make_unique<bool[]>(gameFlags().size());
    for (std::size_t i = 0; i < gameFlags().size(); ++i)
        cli.add_flag(gameFlags()[i].first, given[i], gameFlags()[i].second);
    // Sized once, because the options hold references to the elements and a growing vector would
    // move them. Zero stands for "not given", which works since the check below refuses zero and
    // negative values.
    std::vector<int> numbers(gameNumbers().size(), 0);
    for (std::size_t i = 0; i < gameNumbers().size(); ++i)
        cli.add_option(gameNumbers()[i].first, numbers[i], gameNumbers()[i].second)
            ->check(CLI::PositiveNumber);
    // Asking for help also arrives as an exception. CallForHelp derives from ParseError, so it has
    // to be caught first or --help would be reported as an error.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        std::cout << cli.help();
        helpShown = true;
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        error = e.what();
        return std::nullopt;
    }
    if (!size.empty()) {
        // Each side has two to five digits and no leading zero, so 10 to 99999, which std::stoi
        // can always hold. "1280x720" passes; "9x720" and "1280X720" do not.
        static const std::regex re("^([1-9][0-9]{1,4})x([1-9][0-9]{1,4})$");
        std::smatch m;
        if (!std::regex_match(size, m, re)) {
            error = "--size: expected WxH such as 1280x720, got '" + size + "'";
            return std::nullopt;
        }
        o.width = std::stoi(m[1]);
        o.height = std::stoi(m[2]);
        o.sizeGiven = true;
    }
    for (const std::string& s : shots) {
        // The first colon splits time from path, and the number must end exactly there. In
        // "2.5:shot.png" the colon is at 3, strtod stops at 3 and the path starts at 4. Later
        // colons belong to the path.
        const auto colon = s.find(':');
        char* end = nullptr;
        const double t = colon == std::string::npos ? -1 : std::strtod(s.c_str(), &end);
        if (colon == std::string::npos || end != s.c_str() + colon || t < 0 ||
            colon + 1 >= s.size()) {
            error = "--screenshot: expected T:PATH such as 2.5:shot.png, got '" + s + "'";
            return std::nullopt;
        }
        o.screenshots.push_back({t, s.substr(colon + 1)});
    }
    // Flags and numbers are stored under the names they were registered with, and only if given,
    // so a missing entry in numbers means the option was not used.
    for (std::size_t i = 0; i < gameFlags().size(); ++i)
        if (given[i]) o.flags.insert(gameFlags()[i].first);
    for (std::size_t i = 0; i < gameNumbers().size(); ++i)
        if (numbers[i] > 0) o.numbers[gameNumbers()[i].first] = numbers[i];
    o.dataDir = dataDir.empty() ? defaultDataDir() : std::filesystem::path(dataDir);
    return o;
}

Application::Application(AppOptions options) : options_(std::move(options)) {
    gApp = this;
}

Application::~Application() {
    // The engine goes first, while current() still finds this object, so code that runs during the
    // teardown can reach the application.
    engine_.reset();
    if (gApp == this) gApp = nullptr;
}

Application* Application::current() {
    return gApp;
}

// Returns 0 when the first scene is loaded and 2 on failure. The order matters: the engine must
// exist before the project settings are read through its resources, and the setup steps must have
// run before a scene is loaded.
int Application::start() {
    std::error_code ec;
    // A folder that already exists is not an error here.
    std::filesystem::create_directories(options_.dataDir, ec);
    if (ec) {
        std::cerr << "wingsuit: cannot create the data folder " << options_.dataDir << ": "
                  << ec.message() << "\n";
        return 2;
    }
    engine_ = std::make_unique<Engine>(options_.contentDir);
    screen::set(options_.width, options_.height);
    Engine& e = *engine_;
    loadProjectSettings(e);
    debuglines::setEnabled(options_.debugDraw);
    try {
        for (auto& step : setup_) step(*this);
    } catch (const std::exception& ex) {
        std::cerr << "wingsuit: " << ex.what() << "\n";
        return 2;
    }
    // With no --scene the first entry of the scene list is used. An empty list gives an empty
    // name, which the check below refuses.
    const auto& list = e.scenes().sceneList();
    std::string first =
        options_.scene.empty() ? (list.empty() ? "" : list.front()) : options_.scene;
    if (first.empty() || !e.scenes().exists(first)) {
        std::cerr << "wingsuit: unknown scene '" << first << "' (not in the scene list)\n";
        // The setup steps have already run by now, so the shutdown steps must run too, last one
        // first, although no frame was played.
        for (auto it = shutdown_.rbegin(); it != shutdown_.rend(); ++it) (*it)(*this);
        return 2;
    }
    if (!e.scenes().loadScene(first)) {
        // The scene manager has logged the one error that names the file, object, component
        // and key; the run ends there rather than on an empty scene.
        for (auto it = shutdown_.rbegin(); it != shutdown_.rend(); ++it) (*it)(*this);
        return 2;
    }
    // Game time is counted in whole microseconds: --fixed-frame 16.6667 becomes 16667. Zero means
    // frames last as long as they really take.
    fixedMicros_ = options_.fixedFrameMs > 0
                       ? static_cast<std::int64_t>(std::llround(options_.fixedFrameMs * 1000))
                       : 0;
    lastFrame_ = std::chrono::steady_clock::now();
    return 0;
}

// Needs a successful start(). The step is measured from the start of one frame to the start of the
// next, so a pause between frames counts as game time, but only the work inside runFrame() goes
// into the frame statistics.
void Application::frame() {
    using Clock = std::chrono::steady_clock;
    Engine& e = *engine_;
    const auto frameStart = Clock::now();
    std::int64_t micros = fixedMicros_;
    if (!fixedMicros_) {
        micros =
            std::chrono::duration_cast<std::chrono::microseconds>(frameStart - lastFrame_).count();
        // There is no earlier frame to measure from, so the first one gets a nominal sixtieth of a
        // second.
        if (e.time().frameCount() == 0) micros = 16'667;
    }
    lastFrame_ = frameStart;
    e.runFrame(micros);
    const auto frameEnd = Clock::now();
    recordFrame(std::chrono::duration<double, std::milli>(frameEnd - frameStart).count());
    // Both limits are checked after the frame, so the frame that reaches one is still played in
    // full.
    if (options_.frames > 0 && e.time().frameCount() >= options_.frames) quit_ = true;
    if (options_.seconds > 0 && e.time().unscaledMicros() >= std::llround(options_.seconds * 1e6))
        quit_ = true;
}

void Application::finish() {
    // The steps run before the report is written, so the report sees the state they leave. The
    // engine is still alive, which buildReport() relies on.
    for (auto it = shutdown_.rbegin(); it != shutdown_.rend(); ++it) (*it)(*this);
    writeReport();
}

#ifndef __EMSCRIPTEN__
int Application::run() {
    // The handlers go in before start(), so a signal during loading is remembered: the loop then
    // plays one frame and stops.
    gSignal = 0;
    installQuitSignals();
    if (const int status = start(); status != 0) return status;
    const bool paced = fixedMicros_ == 0 && options_.noRender;  // nothing else paces the loop
    while (!quit_) {
        const auto frameStart = std::chrono::steady_clock::now();
        frame();
        if (gSignal != 0) quit_ = true;
        // The wake-up time counts from the frame's start: after 5 ms of work the loop sleeps about
        // 11.7 ms, and after 20 ms not at all.
        if (paced && !quit_)
            std::this_thread::sleep_until(frameStart + std::chrono::microseconds(16'667));
        // Asked again for a signal that came during the sleep, so that no further frame starts.
        if (gSignal != 0) quit_ = true;
    }
    // Reached after a signal too. The status is then 143 for SIGTERM (15) or 130 for SIGINT (2).
    finish();
    // Ended by a signal: the usual 128 + signal status, after a clean shutdown.
    return gSignal != 0 ? 128 + static_cast<int>(gSignal) : 0;
}
#else
// In a browser the page's frame callback drives the loop: run() hands over to it and never
// returns (the application object lives on in main's frame). The first frames wait for the
// persistent storage, so the settings store opens on what the last visit saved.
namespace {
// Emscripten calls a plain function with a pointer, so this passes the call on to the member.
void browserFrame(void* arg) {
    auto* app = static_cast<Application*>(arg);
    app->browserFrame();
}
}  // namespace

void Application::browserFrame() {
    if (!started_) {
        if (!web::persistentReady()) return;
        // Set before start(), so a failed start is not tried again by a later callback.
        started_ = true;
        if (const int status = start(); status != 0) {
            emscripten_cancel_main_loop();
            web::notifyFailed("The game could not start (status " + std::to_string(status) +
                              "); the browser's console says why.");
            return;
        }
    }
    frame();
    if (engine_->time().frameCount() == 1) web::notifyStarted();
    // The callback is cancelled before finish(), so the shutdown steps run once and no frame
    // follows them.
    if (quit_) {
        emscripten_cancel_main_loop();
        finish();
    }
}

int Application::run() {
    web::mountPersistent(options_.dataDir.string());
    // Handing over to the browser unwinds main's frame, running its destructors (WebAssembly's
    // exceptions do that): the running application moves to one that lives as long as the page.
    auto* page = new Application(std::move(*this));
    // Must happen before main's frame unwinds: the old object's destructor then sees that the
    // pointer is no longer its own and leaves it alone.
    gApp = page;
    // A rate of 0 follows the browser's own animation frames, and the final 1 makes the call leave
    // by unwinding, not by returning.
    emscripten_set_main_loop_arg(engine::browserFrame, page, 0, 1);
    return 0;
}

std::string Application::reportJson() const {
    // The page may ask before start() has made the engine, which buildReport() uses without a
    // check.
    if (!engine_) return "{}";
    return buildReport().dump();
}
#endif

}  // namespace engine

#ifdef __EMSCRIPTEN__
// For the page and its tests: the run's report so far, as JSON (valid until the next call).
extern "C" EMSCRIPTEN_KEEPALIVE const char* wingsuitReport() {
    static std::string text;
    engine::Application* app = engine::Application::current();
    text = app ? app->reportJson() : std::string("{}");
    return text.c_str();
}
#endif

namespace engine {

namespace {
constexpr int kFrameBins = 2100;  // 0.1 us x 1.01^2100 is past 100 s
// Sorts frame times into bins that each reach 1% further than the last, so a run of any length
// needs the same memory. 1 ms is 1.01^925.6 times 0.1 us and lands in bin 926. The negated test
// also sends NaN to bin 0, and times past the end go into the last bin.
int frameBin(double ms) {
    if (!(ms >= 1e-4)) return 0;
    const double k = std::log(ms / 1e-4) / std::log(1.01);
    return std::clamp(static_cast<int>(k) + 1, 1, kFrameBins - 1);
}
// Gives the middle of a bin on the logarithmic scale, about half a percent from any time in it.
// Bin 926 reads back as 0.9987 ms.
double frameBinMs(int bin) {
    return bin == 0 ? 0.0 : 1e-4 * std::pow(1.01, static_cast<double>(bin) - 0.5);
}

// What the process holds at the end of the run: resident pages and the heap in use (the
// latter exact to the byte, so runs of different length compare well).
nlohmann::json memoryReport() {
    nlohmann::json m = nlohmann::json::object();
#if defined(__linux__) && defined(__GLIBC__)
    if (std::ifstream statm("/proc/self/statm"); statm) {
        long pages = 0, resident = 0;
        statm >> pages >> resident;
        // The second number in statm is the resident size in pages: 5000 pages of 4096 bytes make
        // 20000 KB.
        m["rssKB"] = resident * (sysconf(_SC_PAGESIZE) / 1024);
    }
    m["heapKB"] = static_cast<double>(mallinfo2().uordblks) / 1024.0;
#endif
    return m;
}
}  // namespace

// Must follow runFrame(), since the frame number, scene and stage times are read as that frame
// left them. Besides the histogram it keeps the slowest frames, longest first and at most
// kSlowFrames of them.
void Application::recordFrame(double ms) {
    if (frameHist_.empty()) frameHist_.assign(kFrameBins, 0);
    ++frameHist_[static_cast<std::size_t>(frameBin(ms))];
    ++frameCount_;
    frameMaxMs_ = std::max(frameMaxMs_, ms);
    // Most frames of a long run can stop here before a record is built. On a tie with the shortest
    // entry the older frame stays.
    if (slowest_.size() == kSlowFrames && ms <= slowest_.back().ms) return;
    SlowFrame f;
    f.frame = engine_->time().frameCount();
    f.time = engine_->time().unscaledMicros() * 1e-6;
    f.ms = ms;
    f.scene = engine_->scenes().activeSceneName();
    const auto& last = FrameProfiler::instance().last();
    for (std::size_t i = 0; i < kFrameStageCount && i < f.stageNanos.size(); ++i)
        f.stageNanos[i] = last.nanos[i];
    if (slowest_.size() == kSlowFrames) slowest_.pop_back();
    // The comparison is reversed to keep the list falling: 25 goes between 30 and 20. Equal times
    // go after those already there.
    slowest_.insert(
        std::upper_bound(slowest_.begin(), slowest_.end(), f,
                         [](const SlowFrame& a, const SlowFrame& b) { return a.ms > b.ms; }),
        std::move(f));
}

Application::FrameStats Application::frameStats() const {
    FrameStats s;
    if (frameCount_ == 0) return s;
    // Walks up the bins until more than rank frames are counted, rank starting at 0. A bin's
    // middle can lie above its longest real frame, so the result is capped at the true maximum.
    auto at = [&](std::int64_t rank) {
        std::int64_t seen = 0;
        for (int b = 0; b < kFrameBins; ++b) {
            seen += frameHist_[static_cast<std::size_t>(b)];
            if (seen > rank) return std::min(frameBinMs(b), frameMaxMs_);
        }
        return frameMaxMs_;
    };
    // With 150 frames the median is rank 75 and the 99th percentile rank 148.
    s.median = at(frameCount_ / 2);
    s.p99 = at(std::min(frameCount_ - 1,
                        static_cast<std::int64_t>(static_cast<double>(frameCount_) * 0.99)));
    s.max = frameMaxMs_;
    return s;
}

void Application::writeReport() {
    if (options_.reportPath.empty()) return;
    const nlohmann::json r = buildReport();
    std::ofstream out(options_.reportPath);
    out << r.dump(2) << "\n";
    // A file that could not be opened leaves the stream failed through the write, so one check at
    // the end covers it.
    if (!out) std::cerr << "wingsuit: cannot write the report " << options_.reportPath << "\n";
}

// Can be called in mid-run as well as at the end, but only once the engine exists.
nlohmann::json Application::buildReport() const {
    Engine& e = *engine_;
    nlohmann::json r;
    r["scene"] = e.scenes().activeSceneName();
    r["frames"] = e.time().frameCount();
    r["gameTime"] = e.time().timeAsDouble();
    r["unscaledTime"] = e.time().unscaledMicros() * 1e-6;
    r["physicsSteps"] = e.time().physicsStepCount();
    const FrameStats fs = frameStats();
    r["frameMs"] = {{"median", fs.median}, {"p99", fs.p99}, {"max", fs.max}};
    nlohmann::json loads = nlohmann::json::array();
    for (const auto& l : e.scenes().loadRecords()) {
        nlohmann::json stages = nlohmann::json::object();
        for (const auto& [stage, ms] : l.stages) stages[stage] = ms;
        loads.push_back({{"scene", l.scene},
                         {"ms", l.ms},
                         {"waitMs", l.waitMs},
                         {"firstFrameMs", l.firstFrameMs},
                         {"shownAtMs", l.shownAtMs},
                         {"stages", stages}});
    }
    r["loads"] = loads;
    r["loadCount"] = e.scenes().loadCount();
    r["memory"] = memoryReport();
    // Where the frames' time went, stage by stage (milliseconds).
    nlohmann::json stages = nlohmann::json::object();
    const FrameProfiler& prof = FrameProfiler::instance();
    for (std::size_t i = 0; i < kFrameStageCount; ++i) {
        const auto stage = static_cast<FrameStage>(i);
        const FrameProfiler::Summary sum = prof.summary(stage);
        stages[frameStageName(stage)] = {{"median", sum.median}, {"p99", sum.p99}};
    }
    r["stages"] = stages;
    nlohmann::json slow = nlohmann::json::array();
    for (const SlowFrame& f : slowest_) {
        nlohmann::json st = nlohmann::json::object();
        // Nanoseconds to milliseconds: 2,000,000 becomes 2.
        for (std::size_t i = 0; i < kFrameStageCount && i < f.stageNanos.size(); ++i)
            st[frameStageName(static_cast<FrameStage>(i))] = f.stageNanos[i] * 1e-6;
        slow.push_back({{"frame", f.frame},
                        {"time", f.time},
                        {"scene", f.scene},
                        {"ms", f.ms},
                        {"stages", st}});
    }
    r["slowFrames"] = slow;
    // The registered report steps come last, when all the keys above are in place.
    for (auto& fn : report_) fn(r);
    return r;
}

}  // namespace engine
