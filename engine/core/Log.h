// The diagnostic log: information, warning and error lines, written through spdlog. Tests can
// capture what was logged to check the game's messages word for word.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

enum class Level { Info, Warning, Error };

void info(std::string_view message);
void warning(std::string_view message);
void error(std::string_view message);

// One logged line, as captured for tests.
struct Entry {
    Level level;
    std::string message;
};

// Starts keeping every line in memory (in addition to printing it) until stopCapture().
void startCapture();
void stopCapture();
const std::vector<Entry>& captured();
bool wasLogged(std::string_view message);  // an exact captured line, at any level
// Console verbosity: lines below this level are not printed (they are still captured).
void setConsoleLevel(Level level);

}  // namespace engine::log
