/*
 * Sends each message to one spdlog logger on stderr and, while capture is on, also keeps a copy in
 * memory. The three public logging calls share write, and the logger and captured lines live in a
 * single state created on first use.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace engine::log {
namespace {

struct State {
    std::shared_ptr<spdlog::logger> logger;
    bool capturing = false;
    std::vector<Entry> entries;
    State() {
        logger = spdlog::stderr_color_mt("wingsuit");
        logger->set_pattern("[%l] %v");
        logger->set_level(spdlog::level::info);
    }
};

State& state() {
    static State s;
    return s;
}

void write(Level level, std::string_view message) {
    State& s = state();
    // Stored before the logger applies its level, so console verbosity has no effect on wasLogged.
    if (s.capturing) s.entries.push_back({level, std::string(message)});
    switch (level) {
        case Level::Info:
            // Passed as an argument, not as the format string, so braces in a message print
            // unchanged.
            s.logger->info("{}", message);
            break;
        case Level::Warning:
            s.logger->warn("{}", message);
            break;
        case Level::Error:
            s.logger->error("{}", message);
            break;
    }
}

}  // namespace

void info(std::string_view message) {
    write(Level::Info, message);
}
void warning(std::string_view message) {
    write(Level::Warning, message);
}
void error(std::string_view message) {
    write(Level::Error, message);
}

void startCapture() {
    state().capturing = true;
    state().entries.clear();
}
void stopCapture() {
    state().capturing = false;
    // Captured lines must be read before this call.
    state().entries.clear();
}
const std::vector<Entry>& captured() {
    return state().entries;
}
bool wasLogged(std::string_view message) {
    const auto& e = state().entries;
    return std::any_of(e.begin(), e.end(), [&](const Entry& x) { return x.message == message; });
}
void setConsoleLevel(Level level) {
    // Indexed by the enum's value, so the order must follow Level.
    static constexpr spdlog::level::level_enum map[] = {spdlog::level::info, spdlog::level::warn,
                                                        spdlog::level::err};
    state().logger->set_level(map[static_cast<int>(level)]);
}

}  // namespace engine::log
