// The binary under conditions a player or a supervisor creates: a quit signal in every mode,
// and a scene on the command line that cannot be built.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>
#include "tests/support/BinaryRun.h"

namespace fs = std::filesystem;

namespace {

fs::path scratch(const std::string& name) {
    auto d =
        fs::temp_directory_path() / ("wingsuit-robust-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

// Starts the binary with `args`, its output going to `log`.
pid_t start(const std::vector<std::string>& args, const fs::path& log) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::FILE* out = std::fopen(log.c_str(), "w");
        if (out) {
            dup2(fileno(out), 1);
            dup2(fileno(out), 2);
        }
        std::vector<char*> argv;
        std::string bin = WINGSUIT_BINARY;
        argv.push_back(bin.data());
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(bin.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

// The exit status, or -1 when the process had to be killed (a hang, not a slow exit: the
// guard is far beyond any clean shutdown).
int waitFor(pid_t pid, std::chrono::seconds guard) {
    const auto until = std::chrono::steady_clock::now() + guard;
    int st = 0;
    while (std::chrono::steady_clock::now() < until) {
        if (waitpid(pid, &st, WNOHANG) == pid) return WIFEXITED(st) ? WEXITSTATUS(st) : -2;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &st, 0);
    return -1;
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string storedValue(const fs::path& dataDir, const std::string& key) {
    const auto store = testsupport::readStore(dataDir);
    const auto it = store.find(key);
    return it == store.end() ? std::string() : it->second;
}

struct SignalCase {
    const char* name;
    std::vector<std::string> mode;
    int sig;
};

// The run never ends by itself (no --frames or --seconds): only the signal stops it, and the
// report and the store show that it stopped the way the last frame of a run does.
TEST(Signals, QuitEveryModeFlushingTheStoreAndWritingTheReport) {
    const SignalCase cases[] = {
        {"no-render SIGTERM", {"--no-render"}, SIGTERM},
        {"no-render SIGINT", {"--no-render"}, SIGINT},
        {"headless SIGTERM", {"--headless"}, SIGTERM},
        {"window SIGTERM", {}, SIGTERM},
    };
    for (const SignalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = scratch("signal");
        const fs::path report = dir / "r.json", data = dir / "data";
        std::vector<std::string> args = c.mode;
        for (const std::string& a : std::vector<std::string>{
                 "--scene", "Menu", "--fixed-frame", "20", "--data-dir", data.string(),
                 "--input-script",
                 std::string(WINGSUIT_SOURCE_DIR) + "/tests/scripts/kill-test-run.txt", "--report",
                 report.string()})
            args.push_back(a);
        const pid_t pid = start(args, dir / "log.txt");
        ASSERT_GT(pid, 0);
        // Time for the settings page to change some settings (in memory: nothing but the quit
        // flushes them). How far the script got does not matter: what the report says the
        // settings were at the quit is what the store must hold.
        // The store file appears once the run is set up (the handlers are in place by then);
        // a busy machine may take a while to get there.
        for (int i = 0; i < 1200 && !fs::exists(data / "settings.sqlite3"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::this_thread::sleep_for(std::chrono::seconds(2));
        ASSERT_NE(waitpid(pid, nullptr, WNOHANG), pid) << "ended by itself";
        kill(pid, c.sig);
        const int status = waitFor(pid, std::chrono::seconds(120));
        ASSERT_EQ(status, 128 + c.sig) << slurp(dir / "log.txt");
        ASSERT_TRUE(fs::exists(report));
        const auto j = nlohmann::json::parse(slurp(report));
        EXPECT_TRUE(j["frames"].get<int>() > 0) << "the report of the run so far";
        const auto& set = j["settings"];
        const std::string quality = storedValue(data, "quality");
        if (set["quality"] == "Medium") {
            EXPECT_TRUE(quality.empty() || quality == "2") << quality;
        } else {
            EXPECT_EQ(quality, set["quality"] == "High" ? "4" : "0");
        }
        const std::string music = storedValue(data, "music");
        if (!music.empty()) {
            EXPECT_EQ(std::stoi(music), set["music"].get<int>());
        }
        fs::remove_all(dir);
    }
}

// A content folder that is the game's own except for one scene file.
fs::path contentWithScene(const fs::path& dir, const std::string& scene, const std::string& text) {
    const fs::path content = dir / "content", src = WINGSUIT_CONTENT_DIR;
    fs::create_directories(content / "Scenes");
    for (const auto& e : fs::directory_iterator(src))
        if (e.path().filename() != "Scenes")
            fs::create_symlink(e.path(), content / e.path().filename());
    for (const auto& e : fs::directory_iterator(src / "Scenes"))
        fs::create_symlink(e.path(), content / "Scenes" / e.path().filename());
    fs::remove(content / "Scenes" / (scene + ".json"));
    std::ofstream(content / "Scenes" / (scene + ".json")) << text;
    return content;
}

TEST(BrokenScene, OnTheCommandLineIsOneErrorAndAFailedRun) {
    struct Case {
        const char* name;
        const char* scene;
        const char* mention;
    } cases[] = {
        {"wrong type", R"({"objects": [{"name": "Probe",
             "components": [{"type": "SandboxProbe", "tickSeconds": "soon"}]}]})",
         "object 'Probe', component SandboxProbe, key 'tickSeconds'"},
        {"unknown key", R"({"objects": [{"name": "Probe",
             "components": [{"type": "SandboxProbe", "tickSecs": 1}]}]})",
         "object 'Probe', component SandboxProbe, key 'tickSecs'"},
        {"name not text", R"({"objects": [{"name": ["Probe"]}]})", "key 'name'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = scratch("broken");
        const fs::path content = contentWithScene(dir, "Sandbox", c.scene);
        const pid_t pid = start(
            {"--no-render", "--scene", "Sandbox", "--frames", "30", "--content", content.string(),
             "--data-dir", (dir / "data").string(), "--report", (dir / "r.json").string()},
            dir / "log.txt");
        const int status = waitFor(pid, std::chrono::seconds(60));
        const std::string out = slurp(dir / "log.txt");
        EXPECT_NE(status, 0) << out;
        EXPECT_NE(status, -1) << "hung: " << out;
        int errors = 0;
        for (std::size_t at = out.find("[error]"); at != std::string::npos;
             at = out.find("[error]", at + 1))
            ++errors;
        EXPECT_EQ(errors, 1) << out;
        EXPECT_NE(out.find("Sandbox.json"), std::string::npos) << out;
        EXPECT_NE(out.find(c.mention), std::string::npos) << out;
        EXPECT_FALSE(fs::exists(dir / "r.json")) << "no run, so no report of one";
        fs::remove_all(dir);
    }
}

}  // namespace

namespace {

double heapAfter(int flights) {
    const fs::path dir = scratch("memory" + std::to_string(flights));
    const pid_t pid = start({"--no-render", "--autopilot", "--flights", std::to_string(flights),
                             "--scene", "Mountains", "--fixed-frame", "20", "--data-dir",
                             (dir / "data").string(), "--report", (dir / "r.json").string()},
                            dir / "log.txt");
    const int status = waitFor(pid, std::chrono::seconds(240));
    EXPECT_EQ(status, 0) << slurp(dir / "log.txt");
    const auto j = nlohmann::json::parse(slurp(dir / "r.json"));
    EXPECT_EQ(j["loadCount"], flights) << "one load of Mountains per flight";
    const double kb = j["memory"].value("heapKB", 0.0);
    fs::remove_all(dir);
    return kb;
}

// Restarted flights leave nothing behind: the heap after 25 flights is within a few KB per
// flight of the heap after 5 (the world's result list grows by one entry a flight; a frame-time
// list kept for the whole run used to add about 15 KB a flight). Over these first flights the
// heap still settles by 3.2-3.6 KB a flight (4.2 seen on a busy machine), and by about 1.8 a
// flight after them: the limit sits well between that and the fault.
// bench/memory/restarts.sh measures the same over hundreds of flights.
TEST(Memory, StaysFlatOverRestartedFlights) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a sanitized build's heap is not the game's (and its flights are slow)";
#endif
    const double few = heapAfter(5), many = heapAfter(25);
    ASSERT_GT(few, 0) << "the report gives the heap in use";
    EXPECT_LT((many - few) / 20.0, 6.0) << few << " KB after 5 flights, " << many << " after 25";
}

}  // namespace
