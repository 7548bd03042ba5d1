// Checked conversions for numbers that come from outside the program: content files, the
// settings store, stored result lists. A value that does not fit the target type (1e30 into an
// int, -3 into an unsigned, NaN anywhere) is refused instead of converted, so a damaged file
// can never reach the undefined conversions of the language. Callers decide what a refusal
// means (an error naming the key, or a default with a warning).
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace engine {

// `v` truncated toward zero as I, or nullopt when it is not finite or out of I's range.
template <class I>
std::optional<I> checkedTruncate(double v) {
    static_assert(std::is_integral_v<I> && !std::is_same_v<I, bool>);
    if (!std::isfinite(v)) return std::nullopt;
    const double t = std::trunc(v);
    // Compare in double against limits that are exactly representable: min is a power of two
    // (or 0); max + 1 is one too, and every double below it fits.
    const double lo = static_cast<double>(std::numeric_limits<I>::min());
    const double hiExclusive = static_cast<double>(std::numeric_limits<I>::max() / 2 + 1) * 2.0;
    if (t < lo || t >= hiExclusive) return std::nullopt;
    return static_cast<I>(t);
}

// `v` truncated toward zero and held within I's range; NaN gives 0. For the game's own values
// (a flight's score as a whole number) where a saturated figure beats a refusal.
template <class I>
I saturatingTruncate(double v) {
    if (std::isnan(v)) return 0;
    if (const std::optional<I> t = checkedTruncate<I>(v)) return *t;
    return v > 0 ? std::numeric_limits<I>::max() : std::numeric_limits<I>::min();
}

// `v` as I when it lies in I's range (integer to integer).
template <class I, class J>
std::optional<I> checkedInteger(J v) {
    static_assert(std::is_integral_v<I> && std::is_integral_v<J>);
    if (!std::in_range<I>(v)) return std::nullopt;
    return static_cast<I>(v);
}

// `v` as a float when it is finite and within float's range.
inline std::optional<float> checkedFloat(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(v);
}

// A JSON number as T (an integer type, float or double), refusing what does not fit. Integer
// targets take integer values and floating values with no fraction beyond truncation toward
// zero; floating targets take any finite number in range. Non-numbers are refused.
template <class T>
std::optional<T> jsonNumber(const nlohmann::json& j) {
    if (!j.is_number()) return std::nullopt;
    if constexpr (std::is_integral_v<T>) {
        if (j.is_number_unsigned()) return checkedInteger<T>(j.get<std::uint64_t>());
        if (j.is_number_integer()) return checkedInteger<T>(j.get<std::int64_t>());
        return checkedTruncate<T>(j.get<double>());
    } else if constexpr (std::is_same_v<T, float>) {
        return checkedFloat(j.get<double>());
    } else {
        static_assert(std::is_same_v<T, double>);
        const double v = j.get<double>();
        if (!std::isfinite(v)) return std::nullopt;
        return v;
    }
}

}  // namespace engine
