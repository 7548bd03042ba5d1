/*
 * Passes the game's typed reads, writes and key queries unchanged to the one
 * engine::SettingsStore. No value is cached, range-checked or logged at this layer; readers that
 * need a range go through the stored namespace, which calls these functions. The setters do not
 * flush, so a caller such as GameManager::GetScoreSum follows its setInt with flush().
 */
#include "game/settings/Store.h"

#include "engine/store/SettingsStore.h"

namespace store {
namespace {
engine::SettingsStore& db() {
    return engine::SettingsStore::instance();
}
}  // namespace

int getInt(const std::string& key, int defaultValue) {
    return db().getInt(key, defaultValue);
}
float getFloat(const std::string& key, float defaultValue) {
    return db().getFloat(key, defaultValue);
}
std::string getString(const std::string& key, const std::string& defaultValue) {
    return db().getString(key, defaultValue);
}
void setInt(const std::string& key, int value) {
    db().setInt(key, value);
}
void setFloat(const std::string& key, float value) {
    db().setFloat(key, value);
}
void setString(const std::string& key, const std::string& value) {
    db().setString(key, value);
}
bool hasKey(const std::string& key) {
    return db().hasKey(key);
}
bool holdsString(const std::string& key) {
    return db().holdsString(key);
}
void copyValue(const std::string& from, const std::string& to) {
    db().copyValue(from, to);
}
void deleteKey(const std::string& key) {
    db().deleteKey(key);
}
void flush() {
    db().flush();
}
void clearForTests() {
    db().reset();
}

}  // namespace store
