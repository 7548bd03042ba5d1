// The settings store: everything the game remembers between runs (controls, audio levels,
// choices made on the pages, scores, install date) as int, float and string values by key, kept in
// one SQLite file in the data folder. Writes land in memory at once and reach the file only at
// flush(), as one transaction, so a crash mid-flush leaves the last flushed state intact.
// Main thread only. The engine flushes on quit and when the app goes to the background.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class SettingsStore {
  public:
    static constexpr const char* kDefaultFileName = "settings.sqlite3";

    SettingsStore();
    // Closes the file. Changes not flushed are dropped, exactly as when the process ends.
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The store the game uses; memory only until open() is called on it.
    static SettingsStore& instance();

    // Opens (or creates) `dir`/`fileName` and reads every stored value. A file that cannot be
    // opened or is not a sound database is renamed "<file>.broken-YYYYMMDD-HHMMSS" with a
    // warning and a fresh one is started. Returns false when no file could be used at all; the
    // store then keeps values in memory only. Changes not yet flushed are kept across a reopen
    // and written at the next flush.
    bool open(const std::filesystem::path& dir, const std::string& fileName = kDefaultFileName);
    bool isOpen() const;
    const std::filesystem::path& file() const { return file_; }
    // Closes the file; unflushed changes are dropped. Values read so far stay readable.
    void close();
    // Tests: closes and forgets every value.
    void reset();

    // Reads: the stored value, or `defaultValue` when the key is absent or holds another type.
    int getInt(std::string_view key, int defaultValue = 0) const;
    float getFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const;
    bool hasKey(std::string_view key) const;
    // True when `key` holds a string (false when absent or of another type).
    bool holdsString(std::string_view key) const;
    // Copies the value under `from`, in its own type, to `to`; nothing when `from` is absent.
    void copyValue(std::string_view from, std::string_view to);

    // Writes: visible to reads at once, written to the file at the next flush. A float that is
    // not finite is refused with a warning (the file could not hold it): the key keeps what it
    // had.
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    void deleteKey(std::string_view key);
    void deleteAll();

    // Writes every change since the last successful flush in one transaction. True when the
    // file holds them (or there was nothing to write). A failure is logged as an error and the
    // changes stay pending for the next flush; nothing is dropped.
    bool flush();
    // Changes made since the last successful flush.
    std::size_t pendingCount() const { return pending_.size() + (clearAll_ ? 1 : 0); }

  private:
    using Value = std::variant<int, float, std::string>;
    struct Db;

    void set(std::string_view key, Value value);
    bool openFile();
    void moveAside(const std::string& why);

    std::map<std::string, Value, std::less<>> values_;
    // key -> new value, or no value for a deletion; applied in one transaction at flush.
    std::map<std::string, std::optional<Value>, std::less<>> pending_;
    bool clearAll_ = false;
    std::filesystem::path file_;
    std::unique_ptr<Db> db_;
    bool warnedNoFile_ = false;
};

}  // namespace engine
