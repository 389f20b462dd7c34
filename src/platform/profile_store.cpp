#include "platform/profile_store.h"

#include <fcntl.h>
#include <sqlite3.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <stdexcept>

#include "platform/log.h"
#include "platform/wrapping.h"

namespace lf {
namespace fs = std::filesystem;

namespace {

constexpr int32_t application_id = 0x4C464952;  // "LFIR"
constexpr int64_t format_version = 1;
constexpr std::string_view create_table =
    "CREATE TABLE profile(key TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID";
constexpr const char* sidecars[] = {"-wal", "-shm", "-journal"};

/// An SQLite failure, with its result code so that damaged files can be told from I/O errors.
struct sqlite_error : std::runtime_error {
    sqlite_error(int rc, const std::string& message) : std::runtime_error(message), code(rc) {}
    int code;
};

/// Thrown while looking at an existing file that turns out not to be a profile.
struct not_a_profile : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(sqlite3* db, int rc, std::string_view what, const fs::path& file) {
    throw sqlite_error(rc, "profile " + file.string() + ": " + std::string(what) + ": " +
                               (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
}

using statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

statement prepare(sqlite3* db, std::string_view sql, const fs::path& file) {
    sqlite3_stmt* s = nullptr;
    const int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    if (rc != SQLITE_OK) fail(db, rc, sql, file);
    return statement(s, sqlite3_finalize);
}

/// Steps once; true when a row is ready.
bool step(sqlite3* db, sqlite3_stmt* s, std::string_view what, const fs::path& file) {
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail(db, rc, what, file);
}

/// First column of the first row as text ("" when there is no row).
std::string text_of(sqlite3* db, std::string_view sql, const fs::path& file) {
    statement s = prepare(db, sql, file);
    if (!step(db, s.get(), sql, file)) return {};
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
    return std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s.get(), 0)));
}

/// First column of the first row as an integer (0 when there is no row).
int64_t integer_of(sqlite3* db, std::string_view sql, const fs::path& file) {
    statement s = prepare(db, sql, file);
    return step(db, s.get(), sql, file) ? sqlite3_column_int64(s.get(), 0) : 0;
}

/// Steps a kept statement once and resets it; SQLITE_DONE or SQLITE_ROW on success.
int run_kept(sqlite3_stmt* s) {
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc;
}

void execute(sqlite3* db, const char* sql, const fs::path& file) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fail(db, rc, sql, file);
}

/// The text with each line break turned into "; ", for one-line log messages.
std::string one_line(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n')
            out += "; ";
        else
            out += c;
    }
    return out;
}

/// Every row of the profile table into `values`; throws not_a_profile for a row that is not a
/// text key with a 32-bit value.
void read_rows(sqlite3* db, const fs::path& file, profile_values& values) {
    values.clear();
    statement rows = prepare(db, "SELECT key, value FROM profile", file);
    while (step(db, rows.get(), "reading the profile", file)) {
        const int64_t value = sqlite3_column_int64(rows.get(), 1);
        if (sqlite3_column_type(rows.get(), 0) != SQLITE_TEXT ||
            sqlite3_column_type(rows.get(), 1) != SQLITE_INTEGER ||
            value < std::numeric_limits<int32_t>::min() ||
            value > std::numeric_limits<int32_t>::max())
            throw not_a_profile("a row is not a text key with a 32-bit value");
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 0));
        values.emplace(std::string(key, static_cast<size_t>(sqlite3_column_bytes(rows.get(), 0))),
                       static_cast<int32_t>(value));
    }
}

/// Reads the open file into `values`. Returns true for an empty database (a new profile);
/// throws not_a_profile when the file holds something else.
bool load(sqlite3* db, const fs::path& file, profile_values& values) {
    const int64_t id = integer_of(db, "PRAGMA application_id", file);
    const int64_t version = integer_of(db, "PRAGMA user_version", file);
    const int64_t objects = integer_of(db, "SELECT count(*) FROM sqlite_schema", file);
    if (id == 0 && version == 0 && objects == 0) return true;
    if (id != application_id) {
        char reason[64];
        std::snprintf(reason, sizeof reason, "application id 0x%08llx is not ours",
                      static_cast<unsigned long long>(static_cast<uint32_t>(id)));
        throw not_a_profile(reason);
    }
    if (version != format_version)
        throw not_a_profile("format version " + std::to_string(version) + " is not known");
    const std::string table = text_of(
        db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'profile'", file);
    if (table != create_table) throw not_a_profile("no profile table of the expected shape");
    const std::string check = text_of(db, "PRAGMA quick_check", file);
    if (check != "ok") throw not_a_profile("quick_check failed: " + one_line(check));
    read_rows(db, file, values);
    return false;
}

/// Turns the log on and returns the journal mode. The switch of a new file takes a lock that
/// SQLite does not wait for, so a second copy of the game starting at the same moment retries.
std::string switch_to_wal(sqlite3* db, const fs::path& file) {
    for (int attempt = 0;; ++attempt) {
        try {
            return text_of(db, "PRAGMA journal_mode = WAL", file);
        } catch (const sqlite_error& e) {
            if ((e.code & 0xff) != SQLITE_BUSY || attempt == 50) throw;
            sqlite3_sleep(20);
        }
    }
}

/// load() inside one read transaction, so that a file another copy of the game is setting up
/// is seen before or after, never half made.
bool load_snapshot(sqlite3* db, const fs::path& file, profile_values& values) {
    execute(db, "BEGIN", file);
    try {
        const bool fresh = load(db, file, values);
        execute(db, "COMMIT", file);
        return fresh;
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

/// The final values of the keys `changes` touch, each change applied in order over `base`.
profile_values results_of(const std::vector<profile_change>& changes, const profile_values& base) {
    profile_values out;
    for (const profile_change& c : changes) {
        auto [entry, fresh] = out.try_emplace(c.key, 0);
        if (fresh) {
            const auto known = base.find(c.key);
            entry->second = known == base.end() ? 0 : known->second;
        }
        entry->second = c.add ? wrapping_add(entry->second, c.value) : c.value;
    }
    return out;
}

/// A file: URI for `p`, every byte outside the unreserved set percent-encoded.
std::string file_uri(const fs::path& p, std::string_view query) {
    std::string out = "file:";
    for (const unsigned char c : fs::absolute(p).string()) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out + "?" + std::string(query);
}

fs::path with_suffix(fs::path p, std::string_view suffix) {
    p += suffix;
    return p;
}

/// Renames without ever replacing an existing file; false when `to` already exists.
bool rename_no_replace(const fs::path& from, const fs::path& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) return false;
    throw std::runtime_error("profile: cannot move " + from.string() + " to " + to.string() + ": " +
                             std::strerror(errno));
}

/// Moves `file` and its SQLite side files to `<file>.bad-<UTC time>[-n]`; returns the new path.
fs::path move_aside(const fs::path& file) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    for (int n = 0;; ++n) {
        fs::path target = with_suffix(file, std::string(".bad-") + stamp);
        if (n > 0) target += "-" + std::to_string(n);
        bool taken = fs::exists(fs::symlink_status(target));
        for (const char* s : sidecars)
            taken = taken || fs::exists(fs::symlink_status(with_suffix(target, s)));
        if (taken || !rename_no_replace(file, target)) continue;
        for (const char* s : sidecars) {
            const fs::path side = with_suffix(file, s);
            if (fs::exists(fs::symlink_status(side)) &&
                !rename_no_replace(side, with_suffix(target, s)))
                throw std::runtime_error("profile: " + with_suffix(target, s).string() +
                                         " appeared while moving " + side.string());
        }
        return target;
    }
}

}  // namespace

int32_t profile_txn::read(std::string_view key) const {
    if (const auto it = changed_.find(key); it != changed_.end()) return it->second;
    const auto it = base_.find(key);
    return it == base_.end() ? 0 : it->second;
}

bool profile_txn::exists(std::string_view key) const {
    return changed_.contains(key) || base_.contains(key);
}

void profile_txn::set(std::string_view key, int32_t value) {
    changes_.push_back({std::string(key), false, value});
    changed_.insert_or_assign(std::string(key), value);
}

int32_t profile_txn::add(std::string_view key, int32_t delta) {
    const int32_t value = wrapping_add(read(key), delta);
    changes_.push_back({std::string(key), true, delta});
    changed_.insert_or_assign(std::string(key), value);
    return value;
}

void profile_store::closer::operator()(sqlite3* db) const {
    sqlite3_close(db);
}
void profile_store::closer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

profile_store::profile_store(fs::path file) : path_(std::move(file)) {
    if (path_.empty()) throw std::runtime_error("profile: the path is empty");
    std::error_code ignored;
    if (fs::is_directory(path_, ignored))
        throw std::runtime_error("profile " + path_.string() + " is a folder, not a file");
    try {
        connect();
    } catch (const std::exception& e) {
        disconnect();
        read_without_writing();
        held_ = true;
        last_error_ = e.what();
        last_try_ = std::chrono::steady_clock::now();
        log::error("profile " + path_.string() + " cannot be written (" + one_line(e.what()) +
                   "); progress is kept only until the game ends, unless the file takes writes");
    }
    rebuild_view();
}

profile_store::~profile_store() {
    if (pending_.empty()) return;
    // Leaving is the last chance, so a lock held by another copy of the game is waited for.
    if (db_) sqlite3_busy_timeout(db_.get(), 2000);
    write_held();
    if (!pending_.empty())
        log::error("profile " + path_.string() + ": " + std::to_string(pending_.size()) +
                   " changes were not saved (" + last_error_ + ")");
    disconnect();
}

void profile_store::connect() {
    if (path_.has_parent_path()) fs::create_directories(path_.parent_path());
    open();
    bool fresh = false;
    std::optional<std::string> problem;
    try {
        fresh = load_snapshot(db_.get(), path_, committed_);
    } catch (const not_a_profile& bad) {
        problem = bad.what();
    } catch (const sqlite_error& e) {
        const int primary = e.code & 0xff;
        if (primary != SQLITE_NOTADB && primary != SQLITE_CORRUPT) throw;
        problem = sqlite3_errstr(e.code);
    }
    if (problem) {
        committed_.clear();
        disconnect();
        set_aside_ = move_aside(path_);
        log::error("profile " + path_.string() + " is not a valid profile (" + *problem +
                   "); moved it to " + set_aside_->string() + " and started a new profile");
        open();
        fresh = load_snapshot(db_.get(), path_, committed_);
    }
    start_using(fresh);
}

void profile_store::disconnect() {
    // Statements first: a connection with live statements does not close.
    for (statement_ptr* s : {&upsert_, &begin_, &commit_, &rollback_, &data_version_}) s->reset();
    db_.reset();
}

void profile_store::open() {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(
        path_.c_str(), &db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
        nullptr);
    db_.reset(db);
    if (rc != SQLITE_OK) fail(db, rc, "open", path_);
    // SQLite falls back to reading a file it may not write; that is no profile to play on.
    if (sqlite3_db_readonly(db, "main") == 1) fail(db, SQLITE_READONLY, "open", path_);
    // Until the file is known to be ours, closing must not fold a log back into it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db, 1000);
}

void profile_store::start_using(bool fresh) {
    sqlite3* db = db_.get();
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (switch_to_wal(db, path_) != "wal")
        fail(db, SQLITE_CANTOPEN, "the write-ahead log cannot be used", path_);
    execute(db, "PRAGMA synchronous = NORMAL", path_);
    // Automatic checkpoints stall the writing frame for milliseconds; checkpoint() runs them.
    execute(db, "PRAGMA wal_autocheckpoint = 0", path_);
    if (fresh) {
        execute(db, "BEGIN IMMEDIATE", path_);
        // Another copy of the game may have set the file up since it was found empty.
        if (integer_of(db, "SELECT count(*) FROM sqlite_schema", path_) == 0) {
            const std::string setup = "PRAGMA application_id = " + std::to_string(application_id) +
                                      "; PRAGMA user_version = " + std::to_string(format_version) +
                                      "; " + std::string(create_table) + "; COMMIT";
            execute(db, setup.c_str(), path_);
        } else {
            execute(db, "ROLLBACK", path_);
            if (load(db, path_, committed_)) fail(db, SQLITE_CORRUPT, "set-up", path_);
        }
    }
    const auto keep = [&](statement_ptr& slot, std::string_view sql) {
        slot.reset(prepare(db, sql, path_).release());
    };
    keep(upsert_,
         "INSERT INTO profile(key, value) VALUES(?1, ?2) "
         "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    keep(begin_, "BEGIN IMMEDIATE");
    keep(commit_, "COMMIT");
    keep(rollback_, "ROLLBACK");
    keep(data_version_, "PRAGMA data_version");
    // The values and the version that goes with them, from one snapshot: another copy of the
    // game may have written since the file was checked.
    execute(db, "BEGIN", path_);
    seen_version_ = -1;
    reload_if_changed();
    execute(db, "COMMIT", path_);
    // Another copy of the game holds the lock for microseconds; longer is a failed write.
    sqlite3_busy_timeout(db, 100);
}

void profile_store::read_without_writing() {
    committed_.clear();
    // Without a log beside it the file is read as it stands: a read-only connection would leave
    // a shared-memory file as unwritable as the profile, which later writes then trip on. With
    // a log, its commits are read where possible, else the main file alone.
    std::error_code ignored;
    const bool has_log = fs::file_size(with_suffix(path_, "-wal"), ignored) > 0 && !ignored;
    for (const char* mode : {has_log ? "mode=ro" : "immutable=1", "immutable=1"}) {
        sqlite3* raw = nullptr;
        const std::string uri = file_uri(path_, mode);
        const int rc =
            sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        std::unique_ptr<sqlite3, closer> db(raw);
        if (rc != SQLITE_OK) continue;
        try {
            profile_values found;
            load(db.get(), path_, found);
            committed_ = std::move(found);
            return;
        } catch (const std::exception&) {
        }
    }
}

void profile_store::rebuild_view() {
    index_.clear();
    values_ = committed_;
    for (auto entry = values_.begin(); entry != values_.end(); ++entry)
        index_.emplace(entry->first, &entry->second);
    for (const auto& changes : pending_)
        for (auto& [key, value] : results_of(changes, values_)) set_value(key, value);
}

void profile_store::set_value(const std::string& key, int32_t value) {
    if (const auto it = index_.find(key); it != index_.end()) {
        *it->second = value;
        return;
    }
    const auto entry = values_.emplace(key, value).first;
    index_.emplace(entry->first, &entry->second);
}

fs::path profile_store::default_path() {
    // Relative XDG paths are invalid by the base-directory rules and are ignored.
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') return fs::path(data) / "ledgefire" / "profile.db";
    const char* home = std::getenv("HOME");
    const fs::path base = home && home[0] ? fs::path(home) : fs::current_path();
    return base / ".local" / "share" / "ledgefire" / "profile.db";
}

int32_t profile_store::read(std::string_view key) const {
    const auto it = index_.find(key);
    return it == index_.end() ? 0 : *it->second;
}

bool profile_store::exists(std::string_view key) const {
    return index_.contains(key);
}

bool profile_store::begin() {
    if (!db_) {
        note_failure("the file is not open");
        return false;
    }
    if (run_kept(begin_.get()) != SQLITE_DONE) {
        note_failure(sqlite3_errmsg(db_.get()));
        return false;
    }
    try {
        reload_if_changed();
    } catch (const std::exception& e) {
        end(false);
        note_failure(e.what());
        return false;
    }
    return true;
}

bool profile_store::end(bool commit_it) {
    if (commit_it && run_kept(commit_.get()) == SQLITE_DONE) return true;
    const std::string reason = sqlite3_errmsg(db_.get());
    // A failed COMMIT can leave the transaction open; it must not swallow later writes.
    if (!sqlite3_get_autocommit(db_.get())) run_kept(rollback_.get());
    if (commit_it) note_failure(reason);
    return false;
}

std::optional<profile_values> profile_store::write_rows(
    const std::vector<profile_change>& changes) {
    profile_values results = results_of(changes, committed_);
    sqlite3_stmt* s = upsert_.get();
    for (const auto& [key, value] : results) {
        // The copy is exactly what the file holds, so an unchanged value is already there.
        if (const auto it = committed_.find(key); it != committed_.end() && it->second == value)
            continue;
        int rc = sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(s, 2, value);
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc != SQLITE_DONE) {
            note_failure("cannot write \"" + key + "\": " + sqlite3_errmsg(db_.get()));
            return std::nullopt;
        }
    }
    return results;
}

void profile_store::reload_if_changed() {
    sqlite3* db = db_.get();
    sqlite3_stmt* s = data_version_.get();
    const int rc = sqlite3_step(s);
    const int64_t version = rc == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
    sqlite3_reset(s);
    if (rc != SQLITE_ROW) fail(db, rc, "PRAGMA data_version", path_);
    // Only commits of other connections change it.
    if (version == seen_version_) return;
    read_rows(db, path_, committed_);
    seen_version_ = version;
    rebuild_view();
}

void profile_store::transact(const std::function<void(profile_txn&)>& body) {
    // The body sees one snapshot and writes once; a transaction inside it would do neither.
    if (in_body_) throw std::logic_error("profile: a transaction inside a transaction");
    if (held_ && std::chrono::steady_clock::now() - last_try_ >= retry_interval) write_held();
    const bool direct = !held_ && begin();
    profile_txn t(values_);
    in_body_ = true;
    try {
        body(t);
    } catch (...) {
        in_body_ = false;
        if (direct) end(false);
        throw;
    }
    in_body_ = false;
    if (t.changes_.empty()) {
        if (direct) end(false);
        return;
    }
    if (direct) {
        if (auto written = write_rows(t.changes_); written && end(true)) {
            for (auto& [key, value] : *written) {
                committed_.insert_or_assign(key, value);
                set_value(key, value);
            }
            return;
        }
        end(false);
    }
    hold(std::move(t.changes_));
}

void profile_store::hold(std::vector<profile_change> changes) {
    for (auto& [key, value] : results_of(changes, values_)) set_value(key, value);
    pending_.push_back(std::move(changes));
}

void profile_store::note_failure(const std::string& reason) {
    last_try_ = std::chrono::steady_clock::now();
    last_error_ = one_line(reason);
    if (held_) return;
    held_ = true;
    log::error("profile " + path_.string() + ": progress not saved (" + last_error_ +
               "); it is kept and saved once the file takes writes again");
}

void profile_store::write_held() {
    last_try_ = std::chrono::steady_clock::now();
    if (!db_) {
        try {
            connect();
        } catch (const std::exception& e) {
            disconnect();
            last_error_ = one_line(e.what());
            return;
        }
        rebuild_view();
    }
    while (!pending_.empty()) {
        if (!begin()) break;
        const auto written = write_rows(pending_.front());
        if (!written || !end(true)) {
            if (!written) end(false);
            break;
        }
        for (auto& [key, value] : *written) committed_.insert_or_assign(key, value);
        pending_.pop_front();
    }
    rebuild_view();
    if (!pending_.empty()) return;
    held_ = false;
    log::debug("profile " + path_.string() + ": progress saved again");
}

void profile_store::write(std::string_view key, int32_t value) {
    transact([&](profile_txn& t) { t.set(key, value); });
}

int32_t profile_store::add(std::string_view key, int32_t delta) {
    int32_t value = 0;
    transact([&](profile_txn& t) { value = t.add(key, delta); });
    return value;
}

void profile_store::refresh() {
    if (held_) {
        if (std::chrono::steady_clock::now() - last_try_ >= retry_interval) write_held();
        return;
    }
    try {
        reload_if_changed();
    } catch (const std::exception& e) {
        note_failure(e.what());
    }
}

void profile_store::save_held() {
    if (held_) write_held();
}

void profile_store::checkpoint() {
    if (!db_) return;
    sqlite3* db = db_.get();
    // The log keeps every commit until a checkpoint succeeds, so a failed one loses nothing.
    if (sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) !=
        SQLITE_OK)
        log::debug("profile " + path_.string() + ": checkpoint: " + sqlite3_errmsg(db));
}

}  // namespace lf
