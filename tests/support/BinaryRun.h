// Runs the game binary the way a player's shell would, for the tests that drive it end to end:
// the command line in, exit status and everything it printed out, and what the run left behind
// (its JSON report, the settings store in its data folder).
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace testsupport {

struct BinaryRun {
    int status = -1;        // exit status; -1 when it could not start or did not exit normally
    std::string output;     // stdout and stderr together
    nlohmann::json report;  // the --report file, when readRun() read one
    std::map<std::string, std::string> store;  // settings key -> value as text (readRun())
    bool ok() const { return status == 0; }
};

// Runs the built game binary with `args`. `env` goes in front of the command as a shell would
// read it ("SDL_AUDIODRIVER=dummy", "env -u WINGSUIT_GL"); empty for the test's own environment.
BinaryRun runBinary(const std::string& args, const std::string& env = {});

// A fresh, empty folder under the temporary folder, its name unique to this process:
// "wingsuit-<name>-<pid>".
std::filesystem::path scratchDir(const std::string& name);

// The JSON file at `path`; a discarded value (is_discarded()) when it is missing or not JSON.
nlohmann::json readJson(const std::filesystem::path& path);

// Every key of the settings store in `dataDir` (settings.sqlite3) with its value as text;
// empty when there is no store.
std::map<std::string, std::string> readStore(const std::filesystem::path& dataDir);

// runBinary(), then the run's report (`report`) and the store of `dataDir` into the result.
BinaryRun runAndRead(const std::string& args, const std::filesystem::path& report,
                     const std::filesystem::path& dataDir);

}  // namespace testsupport
