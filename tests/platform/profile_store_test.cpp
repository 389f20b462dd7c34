/*
 * Exercises an SQLite-backed store of 32-bit integers by string key, covering its reads and
 * writes, how it handles unusable files, and the default location of its file. The fixture gives
 * each test its own folder and gathers error log lines, and the helpers read and write the file
 * behind the store's back, either as bytes or through a plain SQLite connection. Persistence tests
 * close one store before opening another on the same path, so that values must come from disk.
 * Tests of bad files plant content first, then open a store and compare the preserved copy with
 * what was planted.
 */
#include "platform/profile_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/log.h"
#include "support/scratch_path.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t int_max = std::numeric_limits<int32_t>::max();
constexpr int32_t int_min = std::numeric_limits<int32_t>::min();

// A file that cannot be opened yields an empty string, the same as an empty file, so callers that
// care check existence or size themselves.
std::string file_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is flushed and closed at the end of this statement and the
// bytes are in place before a store opens the path.
void put_file(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

/// Runs SQL on a raw connection to `file`; the first column of the first row, as text.
std::string raw_sql(const fs::path& file, const char* sql, bool keep_wal = false) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // By default the last connection to close checkpoints the log into the database and deletes
    // it; this switch leaves the "-wal" file behind for a test to find.
    if (keep_wal) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    std::string first;
    char* error = nullptr;
    // SQLite passes a NULL column as a null pointer, hence the check. Returning 0 lets the
    // remaining statements run, while later rows no longer change a non-empty result.
    const auto grab = [](void* out, int, char** values, char**) {
        auto* s = static_cast<std::string*>(out);
        if (s->empty() && values[0]) *s = values[0];
        return 0;
    };
    EXPECT_EQ(sqlite3_exec(db, sql, grab, &first, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    return first;
}

/// A fresh folder per test, removed afterwards; captures error log lines.
class profile_store_test : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = lf::testing::scratch_path("lf_profile");
        fs::remove_all(dir_);
        // The sink captures this fixture, so TearDown must reset it before the fixture is
        // destroyed.
        lf::log::set_sink([this](lf::log::level l, std::string_view message) {
            if (l == lf::log::level::error) errors_.emplace_back(message);
        });
    }
    void TearDown() override {
        lf::log::reset_sink();
        fs::remove_all(dir_);
    }
    // SetUp does not create "sub", so a store opened here has to make the folder itself, and tests
    // that plant a file must create it first.
    fs::path file() const { return dir_ / "sub" / "profile.db"; }

    /// Asserts that `file()` now holds a working, empty profile and the original bytes were kept.
    void expect_set_aside(const std::string& original) {
        // Declared outside the block because the path is still needed after the first store has
        // closed.
        std::optional<fs::path> aside;
        {
            lf::profile_store store(file());
            aside = store.set_aside();
            ASSERT_TRUE(aside.has_value());
            EXPECT_TRUE(store.all().empty());
            store.write("money", 5);
        }
        EXPECT_EQ(file_bytes(*aside), original);
        EXPECT_EQ(aside->parent_path(), file().parent_path());
        EXPECT_TRUE(aside->filename().string().starts_with("profile.db.bad-")) << *aside;
        // Checked before the second store opens, so the single error line belongs to the first
        // opening. Callers that loop must clear `errors_` between rounds.
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_NE(errors_[0].find(file().string()), std::string::npos) << errors_[0];
        EXPECT_NE(errors_[0].find(aside->string()), std::string::npos) << errors_[0];
        EXPECT_EQ(errors_[0].find('\n'), std::string::npos) << errors_[0];
        lf::profile_store again(file());
        EXPECT_FALSE(again.set_aside().has_value());
        EXPECT_EQ(again.read("money"), 5);
    }

    fs::path dir_;
    std::vector<std::string> errors_;
};

// A stored zero and an absent key read alike, so only `exists` can tell them apart. Keys also
// differ by case: writing "Money" leaves "money" at 0.
TEST_F(profile_store_test, absent_keys_read_zero_and_exist_only_once_written) {
    lf::profile_store store(file());
    EXPECT_TRUE(fs::exists(file()));
    EXPECT_EQ(store.path(), file());
    EXPECT_FALSE(store.set_aside().has_value());
    EXPECT_EQ(store.read("money"), 0);
    EXPECT_FALSE(store.exists("money"));
    store.write("money", 0);
    EXPECT_TRUE(store.exists("money"));
    EXPECT_EQ(store.read("money"), 0);
    EXPECT_FALSE(store.exists("Money"));
    store.write("Money", 7);
    EXPECT_EQ(store.read("money"), 0);
    EXPECT_EQ(store.read("Money"), 7);
    EXPECT_TRUE(errors_.empty());
}

TEST_F(profile_store_test, values_survive_reopening) {
    {
        lf::profile_store store(file());
        store.write("money", -250);
        store.write("level", 3);
        store.write("level", 4);
        store.write("zero", 0);
        EXPECT_EQ(store.add("exp", 40), 40);
    }
    lf::profile_store store(file());
    const std::map<std::string, int32_t, std::less<>> expected{
        {"exp", 40}, {"level", 4}, {"money", -250}, {"zero", 0}};
    EXPECT_EQ(store.all(), expected);
    EXPECT_EQ(raw_sql(file(), "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(raw_sql(file(), "PRAGMA application_id"), std::to_string(0x4C464952));
    EXPECT_EQ(raw_sql(file(), "PRAGMA user_version"), "1");
    EXPECT_EQ(raw_sql(file(), "PRAGMA journal_mode"), "wal");
}

// Sums wrap modulo 2^32, and an absent key counts as 0. For "big", 2147483647 + 2147483647 =
// 4294967294, which less 4294967296 gives -2. Reopening shows that the wrapped value is what was
// stored.
TEST_F(profile_store_test, add_wraps_at_the_32_bit_limits) {
    {
        lf::profile_store store(file());
        store.write("up", int_max);
        store.write("down", int_min);
        EXPECT_EQ(store.add("up", 1), int_min);
        EXPECT_EQ(store.add("down", -1), int_max);
        EXPECT_EQ(store.add("fresh", -5), -5);
        EXPECT_EQ(store.add("big", int_max), int_max);
        EXPECT_EQ(store.add("big", int_max), -2);
    }
    lf::profile_store store(file());
    EXPECT_EQ(store.read("up"), int_min);
    EXPECT_EQ(store.read("down"), int_max);
    EXPECT_EQ(store.read("fresh"), -5);
    EXPECT_EQ(store.read("big"), -2);
}

TEST_F(profile_store_test, odd_keys_are_stored_verbatim) {
    const std::vector<std::string> keys{
        "it's",   "say \"hi\"", "a'); DROP TABLE profile; --",  "semi;colon", "Ключ",
        "日本語", "🎯 target",   std::string("nul\0inside", 10), "",           " padded ",
        "?1",     "%_*",        "\xff\xfe not utf-8",           "UPPER",      "upper"};
    {
        lf::profile_store store(file());
        // Values start at 1 because 0 is what an absent key reads, so a lost key cannot pass as a
        // stored one.
        for (size_t i = 0; i < keys.size(); ++i) store.write(keys[i], static_cast<int32_t>(i) + 1);
    }
    lf::profile_store store(file());
    ASSERT_EQ(store.all().size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_TRUE(store.exists(keys[i])) << keys[i];
        EXPECT_EQ(store.read(keys[i]), static_cast<int32_t>(i) + 1) << keys[i];
    }
    // Would exist if the key "nul\0inside" had been cut at its zero byte.
    EXPECT_FALSE(store.exists("nul"));
    EXPECT_EQ(raw_sql(file(), "PRAGMA integrity_check"), "ok");
}

TEST_F(profile_store_test, killed_writer_loses_no_returned_write) {
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child never returns to the test framework: it loops until it is killed, or leaves
    // through `_exit` if the pipe fails. Its store is therefore never closed in an orderly way.
    if (child == 0) {
        close(report[0]);
        lf::profile_store store(file());
        for (int32_t i = 0;; ++i) {
            store.write("key" + std::to_string(i), i * 7 + 1);
            store.add("count", 1);
            if (i % 500 == 0) store.checkpoint();
            // Reported only after both calls have returned, so a number read from the pipe vouches
            // for that key and for its count.
            if (::write(report[1], &i, sizeof i) != sizeof i) _exit(1);
        }
    }
    // The parent must drop its own copy of the write end, or the reads below would never see end
    // of file once the child is dead.
    close(report[1]);
    int32_t last = -1, got = 0;
    while (last < 3000 && ::read(report[0], &got, sizeof got) == sizeof got) last = got;
    kill(child, SIGKILL);
    // Writes reported after the kill signal was sent still returned before the child died.
    while (::read(report[0], &got, sizeof got) == sizeof got) last = got;
    close(report[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // Fails if the child ended early, since the first read loop also stops at end of file.
    ASSERT_GE(last, 3000);

    lf::profile_store store(file());
    EXPECT_FALSE(store.set_aside().has_value());
    // With `last` at 3000, keys 0 to 3000 make 3001 additions. The count may be higher, because
    // the child can die after an addition but before reporting it.
    EXPECT_GE(store.read("count"), last + 1);
    for (int32_t i = 0; i <= last; ++i)
        ASSERT_EQ(store.read("key" + std::to_string(i)), i * 7 + 1) << "key" << i;
    EXPECT_EQ(raw_sql(file(), "PRAGMA integrity_check"), "ok");
}

TEST_F(profile_store_test, empty_file_is_a_new_profile) {
    fs::create_directories(file().parent_path());
    put_file(file(), "");
    lf::profile_store store(file());
    EXPECT_FALSE(store.set_aside().has_value());
    EXPECT_TRUE(errors_.empty());
    store.write("gun", 1);
    EXPECT_EQ(raw_sql(file(), "PRAGMA application_id"), std::to_string(0x4C464952));
}

// The seed is fixed, so every call starts with the same bytes and a shorter result is a prefix of
// a longer one. Callers needing distinct content must add their own.
std::string random_bytes(size_t n) {
    std::mt19937 gen(42);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(gen());
    return s;
}

struct bad_file_case {
    const char* name;
    std::string bytes;  ///< written as the file when not empty
    const char* sql;    ///< run on a new SQLite file otherwise
};

TEST_F(profile_store_test, invalid_files_are_kept_aside_and_a_new_profile_starts) {
    // The later SQL cases each get further before they fail. 1279674706 is 0x4C464952 in decimal,
    // the id the store writes, so those files pass as its own until the table, the version or a
    // value is wrong. The last is right except for 5000000000, which exceeds the 32-bit maximum of
    // 2147483647.
    const std::vector<bad_file_case> cases{
        {"random bytes", random_bytes(8192), nullptr},
        {"short junk", "not a database", nullptr},
        {"header then junk", "SQLite format 3" + std::string(1, '\0') + random_bytes(4000),
         nullptr},
        {"another application", "",
         "PRAGMA application_id = 305419896; CREATE TABLE notes(text TEXT);"
         "INSERT INTO notes VALUES('keep me');"},
        {"foreign table without id", "", "CREATE TABLE scores(name TEXT, score INTEGER);"},
        {"our id, other table", "",
         "PRAGMA application_id = 1279674706; PRAGMA user_version = 1;"
         "CREATE TABLE profile(key TEXT, value REAL);"},
        {"our id, unknown version", "",
         "PRAGMA application_id = 1279674706; PRAGMA user_version = 2;"
         "CREATE TABLE profile(key TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;"},
        {"value out of range", "",
         "PRAGMA application_id = 1279674706; PRAGMA user_version = 1;"
         "CREATE TABLE profile(key TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;"
         "INSERT INTO profile VALUES('money', 5000000000);"},
    };
    for (const bad_file_case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        errors_.clear();
        fs::create_directories(file().parent_path());
        if (c.sql)
            raw_sql(file(), c.sql);
        else
            put_file(file(), c.bytes);
        // Read back from disk rather than taken from the case, since the SQL cases only have bytes
        // once SQLite has written them.
        expect_set_aside(file_bytes(file()));
    }
}

TEST_F(profile_store_test, damaged_pages_fail_the_check_and_are_kept_aside) {
    {
        lf::profile_store store(file());
        for (int i = 0; i < 2000; ++i) store.write("entry number " + std::to_string(i), i);
    }
    std::string bytes = file_bytes(file());
    ASSERT_GT(bytes.size(), 16384u);
    // Keep the header page, scramble the middle of the tree.
    const std::string junk = random_bytes(bytes.size() / 2);
    // The replacement has the same length as what it covers, and with more than 16384 bytes it
    // ends before the end of the file, so the size stays unchanged and only content is damaged.
    bytes.replace(4096, junk.size(), junk);
    put_file(file(), bytes);
    expect_set_aside(bytes);
}

TEST_F(profile_store_test, foreign_log_files_move_with_the_file) {
    fs::create_directories(file().parent_path());
    raw_sql(file(),
            "PRAGMA journal_mode = WAL; PRAGMA application_id = 7; CREATE TABLE t(x);"
            "INSERT INTO t VALUES(1);",
            true);
    const fs::path wal = fs::path(file().string() + "-wal");
    ASSERT_TRUE(fs::exists(wal));
    const std::string wal_bytes = file_bytes(wal);
    lf::profile_store store(file());
    ASSERT_TRUE(store.set_aside().has_value());
    const fs::path aside_wal = fs::path(store.set_aside()->string() + "-wal");
    // Must come before the query below, whose connection may fold the log into the database and
    // delete it on closing. That query finds the row only if the log sits beside the moved file
    // under the matching name.
    EXPECT_EQ(file_bytes(aside_wal), wal_bytes);
    EXPECT_EQ(raw_sql(*store.set_aside(), "SELECT x FROM t"), "1");
}

TEST_F(profile_store_test, repeated_set_asides_never_overwrite) {
    std::set<fs::path> asides;
    fs::create_directories(file().parent_path());
    for (int i = 0; i < 3; ++i) {
        const std::string junk = "junk number " + std::to_string(i) + random_bytes(600);
        put_file(file(), junk);
        lf::profile_store store(file());
        ASSERT_TRUE(store.set_aside().has_value());
        EXPECT_EQ(file_bytes(*store.set_aside()), junk);
        asides.insert(*store.set_aside());
        // Clears the new profile and its logs so that the next round's junk is not paired with a
        // leftover log.
        fs::remove(file());
        fs::remove(file().string() + "-wal");
        fs::remove(file().string() + "-shm");
    }
    // A set drops duplicates, so three entries mean three different paths.
    EXPECT_EQ(asides.size(), 3u);
    for (const fs::path& p : asides) EXPECT_TRUE(fs::exists(p)) << p;
}

TEST_F(profile_store_test, file_passes_integrity_check_after_heavy_use) {
    {
        lf::profile_store store(file());
        for (int round = 0; round < 20; ++round) {
            // Indexes 0 to 199 modulo 37 touch keys counter0 to counter36, hence the 37 entries
            // expected after reopening.
            for (int i = 0; i < 200; ++i) store.add("counter" + std::to_string(i % 37), i);
            store.checkpoint();
        }
    }
    EXPECT_EQ(raw_sql(file(), "PRAGMA integrity_check"), "ok");
    lf::profile_store store(file());
    EXPECT_EQ(store.all().size(), 37u);
}

TEST(profile_store_paths, default_path_follows_the_data_folder_variables) {
    // Copies the value, because the pointer from `getenv` may not survive the `setenv` calls
    // below. An unset variable stays distinct from an empty one, so `restore` can unset it again.
    const auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            setenv(name, v->c_str(), 1);
        else
            unsetenv(name);
    };
    const auto xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
    setenv("HOME", "/home/someone", 1);
    setenv("XDG_DATA_HOME", "/data/place", 1);
    EXPECT_EQ(lf::profile_store::default_path(), fs::path("/data/place/ledgefire/profile.db"));
    // An empty or relative XDG_DATA_HOME counts as unset, and the path falls back to
    // ".local/share" under HOME.
    setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(lf::profile_store::default_path(),
              fs::path("/home/someone/.local/share/ledgefire/profile.db"));
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(lf::profile_store::default_path(),
              fs::path("/home/someone/.local/share/ledgefire/profile.db"));
    restore("XDG_DATA_HOME", xdg);
    restore("HOME", home);
}

}  // namespace
