// The device's settings store as the game reaches it: typed values by key that survive a
// restart once flushed. Every reader passes the default it wants for an absent key. The
// settings assets, the game manager, the countdown and the result lists all go through here.
#pragma once

#include <string>

namespace store {

int getInt(const std::string& key, int defaultValue = 0);
float getFloat(const std::string& key, float defaultValue = 0.0f);
std::string getString(const std::string& key, const std::string& defaultValue = {});

// Writes land in memory at once and reach the device at the next flush.
void setInt(const std::string& key, int value);
void setFloat(const std::string& key, float value);
void setString(const std::string& key, const std::string& value);

bool hasKey(const std::string& key);
// True when `key` holds a string value (false when absent or of another type).
bool holdsString(const std::string& key);
// Copies the value under `from`, in its own type, to `to` (nothing when `from` is absent).
void copyValue(const std::string& from, const std::string& to);
void deleteKey(const std::string& key);
void flush();

// Tests: closes the store and forgets every value (each case starts on a fresh device).
void clearForTests();

}  // namespace store
