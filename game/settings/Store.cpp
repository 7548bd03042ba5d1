#include "game/settings/Store.h"

#include <map>
#include <variant>

// Until the engine's own settings store is linked in, the values live in this process only.
namespace store {
namespace {

using Value = std::variant<int, float, std::string>;

std::map<std::string, Value>& values() {
    static std::map<std::string, Value> v;
    return v;
}

template <class T>
T read(const std::string& key, T defaultValue) {
    auto it = values().find(key);
    if (it == values().end()) return defaultValue;
    if (auto* p = std::get_if<T>(&it->second)) return *p;
    return defaultValue;  // stored with another type
}

}  // namespace

int getInt(const std::string& key, int defaultValue) {
    return read<int>(key, defaultValue);
}
float getFloat(const std::string& key, float defaultValue) {
    return read<float>(key, defaultValue);
}
std::string getString(const std::string& key, const std::string& defaultValue) {
    return read<std::string>(key, defaultValue);
}
void setInt(const std::string& key, int value) {
    values()[key] = value;
}
void setFloat(const std::string& key, float value) {
    values()[key] = value;
}
void setString(const std::string& key, const std::string& value) {
    values()[key] = value;
}
bool hasKey(const std::string& key) {
    return values().count(key) != 0;
}
void deleteKey(const std::string& key) {
    values().erase(key);
}
void flush() {}
void clearForTests() {
    values().clear();
}

}  // namespace store
