// Reading the authored fields of a settings asset file. A field that is absent keeps its
// built-in default; one of the wrong kind is reported with the file and the field name and
// also keeps its default, so a typo in one value never costs the rest of the asset.
#pragma once

#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/NumberCast.h"
#include "engine/core/Reflection.h"

namespace assetfields {

inline void reportBad(const std::string& file, const std::string& field, const std::string& why) {
    engine::log::error(file + ": field '" + field + "' " + why + "; keeping its default");
}

// Decodes one value; false when it is not of the field's kind.
template <class T>
bool decode(const nlohmann::json& j, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) return false;
        out = j.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        if (j.is_string()) return engine::EnumNames<T>::parse(j.get<std::string>(), out);
        if (!j.is_number_integer()) return false;
        const auto raw = engine::jsonNumber<int>(j);
        if (!raw) return false;
        T v = static_cast<T>(*raw);
        if (!engine::EnumNames<T>::nameOf(v)) return false;
        out = v;
    } else if constexpr (std::is_integral_v<T>) {
        if (!j.is_number_integer()) return false;
        const auto v = engine::jsonNumber<T>(j);
        if (!v) return false;
        out = *v;
    } else if constexpr (std::is_floating_point_v<T>) {
        const auto v = engine::jsonNumber<T>(j);
        if (!v) return false;
        out = *v;
    } else {
        static_assert(sizeof(T) == 0, "no decoder for this field type");
    }
    return true;
}

template <class T>
void read(const nlohmann::json& doc, const char* field, T& out, const std::string& file) {
    auto it = doc.find(field);
    if (it == doc.end()) return;
    T value = out;
    if (!decode(*it, value)) {
        reportBad(file, field, "has an unusable value " + it->dump());
        return;
    }
    out = value;
}

}  // namespace assetfields
