#pragma once
// The player's profile: a persistent map from string keys to 32-bit integers in an SQLite file.
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace lf {

/// One change made by a transaction, kept so that a change not yet in the file can be replayed.
struct profile_change {
    std::string key;
    bool add = false;  ///< add `value` (wrapping) to what the file holds, else set it
    int32_t value = 0;
};

using profile_values = std::map<std::string, int32_t, std::less<>>;

/// The keys as one transaction sees them: the file's current values and its own changes so far.
class profile_txn {
public:
    int32_t read(std::string_view key) const;
    bool exists(std::string_view key) const;
    void set(std::string_view key, int32_t value);
    /// Adds with 32-bit wrap-around; returns the new value.
    int32_t add(std::string_view key, int32_t delta);

private:
    friend class profile_store;
    explicit profile_txn(const profile_values& base) : base_(base) {}
    const profile_values& base_;
    profile_values changed_;
    std::vector<profile_change> changes_;
};

/// Every transaction is committed whole before it returns (write-ahead log: a killed process
/// loses nothing written, and never half a transaction). A write the file refuses (full disk,
/// read-only file, lock held too long) is kept in memory in order, seen by every read, and
/// written as the transaction it was once the file takes writes again. Reads come from an
/// in-memory copy, refreshed when another process changes the file. One thread.
class profile_store {
public:
    /// Opens or creates the profile (and its folders). A file that is not a valid profile is
    /// moved aside, logged, and a new profile starts. A profile that cannot be written is read
    /// if it can be, said in one log line, and the store starts with saving held. Throws
    /// std::runtime_error when the path cannot be a profile at all (a folder, an empty path).
    explicit profile_store(std::filesystem::path file);
    /// Tries once more to write what is held; says in the log what could not be saved.
    ~profile_store();
    profile_store(const profile_store&) = delete;
    profile_store& operator=(const profile_store&) = delete;

    /// $XDG_DATA_HOME/ledgefire/profile.db, else $HOME/.local/share/ledgefire/profile.db.
    static std::filesystem::path default_path();

    /// The stored value; 0 for an absent key.
    int32_t read(std::string_view key) const;
    bool exists(std::string_view key) const;
    /// Runs `body` on the file's current values under the file's write lock, then writes all
    /// its changes in one commit: all of them reach the file or none. If `body` throws,
    /// nothing changes. Transactions do not nest (std::logic_error).
    void transact(const std::function<void(profile_txn&)>& body);
    /// One-key transaction: stores the value.
    void write(std::string_view key, int32_t value);
    /// One-key transaction: adds delta to the file's current value with 32-bit wrap-around;
    /// returns the new value.
    int32_t add(std::string_view key, int32_t delta);
    /// Every key with its value, sorted by key.
    const profile_values& all() const { return values_; }

    /// Once a frame: takes in changes another process made, and retries held writes when
    /// `retry_interval` has passed since the last try. Costs a few microseconds.
    void refresh();
    /// Tries to write what is held now (scene loads, the end of a run).
    void save_held();
    /// True while progress is not reaching the file: changes are held, or it cannot be written.
    bool saving_held() const { return held_; }
    /// Transactions waiting to be written, oldest first.
    const std::deque<std::vector<profile_change>>& held_changes() const { return pending_; }
    static constexpr std::chrono::milliseconds retry_interval{1000};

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
    using statement_ptr = std::unique_ptr<sqlite3_stmt, closer>;
    /// Opens the file for writing and loads it (moving an invalid one aside); throws.
    void connect();
    void disconnect();
    void open();
    void start_using(bool fresh);
    /// Loads what can be read from a file that cannot be written; an empty profile otherwise.
    void read_without_writing();
    /// Starts a write transaction on the file's latest values; false (noted) when refused.
    bool begin();
    /// Commits (or rolls back); false when the commit failed (noted).
    bool end(bool commit_it);
    /// Writes the results of `changes` over the file's values; nullopt (noted) on failure.
    std::optional<profile_values> write_rows(const std::vector<profile_change>& changes);
    void reload_if_changed();
    void rebuild_view();
    void set_value(const std::string& key, int32_t value);
    /// Keeps changes the file refused, after those already kept.
    void hold(std::vector<profile_change> changes);
    /// Holds saving; the first failure of a run of failures is logged.
    void note_failure(const std::string& reason);
    /// Writes the held transactions in order, as far as the file takes them.
    void write_held();

    std::filesystem::path path_;
    std::optional<std::filesystem::path> set_aside_;
    std::unique_ptr<sqlite3, closer> db_;
    statement_ptr upsert_, begin_, commit_, rollback_, data_version_;
    int64_t seen_version_ = 0;
    /// What the file held at the last look, and what the game sees: that plus the held changes.
    profile_values committed_, values_;
    /// Hashed view of values_ for reads (map nodes never move, so the views stay valid).
    std::unordered_map<std::string_view, int32_t*> index_;
    std::deque<std::vector<profile_change>> pending_;
    bool held_ = false;
    bool in_body_ = false;
    std::string last_error_;
    std::chrono::steady_clock::time_point last_try_{};
};

}  // namespace lf
