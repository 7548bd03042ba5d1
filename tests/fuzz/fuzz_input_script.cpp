// Input scripts (--input-script): any text either parses or is refused with an error naming
// the line; events come out in time order with finite values.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/input/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const engine::InputScript s = engine::InputScript::parse(text, "fuzz.txt");
        std::int64_t last = -1;
        for (const auto& e : s.events()) {
            if (e.micros < 0 || e.micros < last) std::abort();  // out of order or negative
            last = e.micros;
            if (!std::isfinite(e.value) || !std::isfinite(e.point.x) || !std::isfinite(e.point.y) ||
                !std::isfinite(e.vector.x) || !std::isfinite(e.vector.y) ||
                !std::isfinite(e.vector.z))
                std::abort();
        }
    } catch (const engine::InputScriptError&) {
    }
    return 0;
}
