#pragma once
// The player's profile: a persistent map from string keys to 32-bit integers in an SQLite file.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace lf {

/// Each write is committed before it returns (write-ahead log: a killed process loses nothing
/// written); reads come from an in-memory copy. Keys are case-sensitive byte strings. One thread.
class profile_store {
public:
    /// Opens or creates the profile (and its folders). A file that is not a valid profile is
    /// moved aside, logged, and a new profile starts. Throws std::runtime_error on I/O errors.
    explicit profile_store(std::filesystem::path file);
    ~profile_store();
    profile_store(const profile_store&) = delete;
    profile_store& operator=(const profile_store&) = delete;

    /// $XDG_DATA_HOME/ledgefire/profile.db, else $HOME/.local/share/ledgefire/profile.db.
    static std::filesystem::path default_path();

    /// The stored value; 0 for an absent key.
    int32_t read(std::string_view key) const;
    /// Stores the value, committed to the file on return; throws std::runtime_error on failure.
    void write(std::string_view key, int32_t value);
    bool exists(std::string_view key) const;
    /// Adds delta with 32-bit wrap-around, writes and returns the new value.
    int32_t add(std::string_view key, int32_t delta);
    /// Every key with its value, sorted by key.
    const std::map<std::string, int32_t, std::less<>>& all() const { return values_; }
    /// Copies the log into the main file without waiting for readers; may take milliseconds.
    void checkpoint();
    const std::filesystem::path& path() const { return path_; }
    /// Where an invalid file found at open was moved, if that happened.
    std::optional<std::filesystem::path> set_aside() const { return set_aside_; }

private:
    struct closer {
        void operator()(sqlite3* db) const;
        void operator()(sqlite3_stmt* statement) const;
    };
    using value_map = std::map<std::string, int32_t, std::less<>>;
    void open();
    void start_using(bool fresh);
    void remember(value_map::iterator entry);

    std::filesystem::path path_;
    std::optional<std::filesystem::path> set_aside_;
    std::unique_ptr<sqlite3, closer> db_;
    std::unique_ptr<sqlite3_stmt, closer> upsert_;
    value_map values_;
    /// Hashed view of values_ for reads (map nodes never move, so the views stay valid).
    std::unordered_map<std::string_view, int32_t*> index_;
};

}  // namespace lf
