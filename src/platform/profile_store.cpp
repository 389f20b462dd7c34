#include "platform/profile_store.h"

#include <fcntl.h>
#include <sqlite3.h>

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

/// Reads the open file into `values`. Returns true for an empty database (a new profile);
/// throws not_a_profile when the file holds something else.
bool load(sqlite3* db, const fs::path& file, std::map<std::string, int32_t, std::less<>>& values) {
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
    return false;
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

void profile_store::closer::operator()(sqlite3* db) const {
    sqlite3_close(db);
}
void profile_store::closer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

profile_store::profile_store(fs::path file) : path_(std::move(file)) {
    if (path_.has_parent_path()) fs::create_directories(path_.parent_path());
    open();
    bool fresh = false;
    std::optional<std::string> problem;
    try {
        fresh = load(db_.get(), path_, values_);
    } catch (const not_a_profile& bad) {
        problem = bad.what();
    } catch (const sqlite_error& e) {
        const int primary = e.code & 0xff;
        if (primary != SQLITE_NOTADB && primary != SQLITE_CORRUPT) throw;
        problem = sqlite3_errstr(e.code);
    }
    if (problem) {
        values_.clear();
        db_.reset();
        set_aside_ = move_aside(path_);
        log::error("profile " + path_.string() + " is not a valid profile (" + *problem +
                   "); moved it to " + set_aside_->string() + " and started a new profile");
        open();
        fresh = load(db_.get(), path_, values_);
    }
    start_using(fresh);
}

profile_store::~profile_store() = default;

void profile_store::open() {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(
        path_.c_str(), &db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
        nullptr);
    db_.reset(db);
    if (rc != SQLITE_OK) fail(db, rc, "open", path_);
    // Until the file is known to be ours, closing must not fold a log back into it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db, 1000);
}

void profile_store::start_using(bool fresh) {
    for (auto entry = values_.begin(); entry != values_.end(); ++entry) remember(entry);
    sqlite3* db = db_.get();
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (text_of(db, "PRAGMA journal_mode = WAL", path_) != "wal")
        fail(db, SQLITE_CANTOPEN, "the write-ahead log cannot be used", path_);
    execute(db, "PRAGMA synchronous = NORMAL", path_);
    // Automatic checkpoints stall the writing frame for milliseconds; checkpoint() runs them.
    execute(db, "PRAGMA wal_autocheckpoint = 0", path_);
    if (fresh) {
        const std::string setup =
            "BEGIN IMMEDIATE; PRAGMA application_id = " + std::to_string(application_id) +
            "; PRAGMA user_version = " + std::to_string(format_version) + "; " +
            std::string(create_table) + "; COMMIT";
        execute(db, setup.c_str(), path_);
    }
    upsert_.reset(prepare(db,
                          "INSERT INTO profile(key, value) VALUES(?1, ?2) "
                          "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                          path_)
                      .release());
}

void profile_store::remember(value_map::iterator entry) {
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

void profile_store::write(std::string_view key, int32_t value) {
    const auto it = index_.find(key);
    // The copy is exactly what was committed, so an unchanged value is already in the file.
    if (it != index_.end() && *it->second == value) return;
    sqlite3* db = db_.get();
    sqlite3_stmt* s = upsert_.get();
    // A null pointer would bind SQL NULL, so the empty key needs a real (empty) string.
    int rc = sqlite3_bind_text64(s, 1, key.empty() ? "" : key.data(), key.size(), SQLITE_STATIC,
                                 SQLITE_UTF8);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(s, 2, value);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) {
        const std::string message = sqlite3_errmsg(db);
        sqlite3_reset(s);
        throw std::runtime_error("profile " + path_.string() + ": cannot write \"" +
                                 std::string(key) + "\": " + message);
    }
    sqlite3_reset(s);
    if (it != index_.end())
        *it->second = value;
    else
        remember(values_.emplace(std::string(key), value).first);
}

int32_t profile_store::add(std::string_view key, int32_t delta) {
    const int32_t value = wrapping_add(read(key), delta);
    write(key, value);
    return value;
}

void profile_store::checkpoint() {
    sqlite3* db = db_.get();
    const int rc =
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK) fail(db, rc, "checkpoint", path_);
}

}  // namespace lf
