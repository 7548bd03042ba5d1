// Stored flight-result lists: any stored text reads as a list (damaged entries dropped), as
// absent, or as unreadable; and whatever list was read is written so that it reads back the
// same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/state/ScoreHolders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::log::setConsoleLevel(engine::log::Level::Error);  // dropped entries warn
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<HighScoreEntry> list;
    if (scores::parse(text, "mountainsScoreEntriesList", list) != scores::ReadResult::Read)
        return 0;
    const std::string written = scores::toJsonText("mountainsScoreEntriesList", list);
    std::vector<HighScoreEntry> again;
    if (scores::parse(written, "mountainsScoreEntriesList", again) != scores::ReadResult::Read)
        std::abort();
    if (again != list) std::abort();
    (void)scores::best(again);
    return 0;
}
