// Transactions of the profile store: all or nothing in the file, writes the file refuses held
// in order and written later, and two processes on one file losing nothing.
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/log.h"
#include "support/scratch_path.h"
#include "platform/profile_store.h"
#include "support/faulty_vfs.h"

namespace fs = std::filesystem;
using lf::testing::faulty_vfs;

namespace {

/// Ends a child process with status 1 and a line on stderr when `ok` is false.
void require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "failed: %s\n", what);
    // _Exit skips the exit handlers and static destructors that the child copied from the test
    // runner by fork, so the runner's own cleanup does not run twice. The line on stderr still
    // gets out, since stderr is unbuffered.
    std::_Exit(1);
}

/// Runs `body` in a child process; its exit status (or -signal when killed).
int in_child(const std::function<void()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        // A body that returns counts as success. A failed gtest expectation in here would be
        // recorded in the child's copy of the runner and lost on exit, so bodies report through
        // require().
        body();
        std::_Exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The sign keeps the two endings apart: a failed require() gives 1, while a child killed by
    // SIGKILL gives -9 on Linux.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

/// Sets the value with a plain connection of its own, as another program would.
void write_elsewhere(const fs::path& file, const std::string& key, int value) {
    sqlite3* db = nullptr;
    // ASSERT_EQ returns from this helper alone, not from the test that called it, and it needs a
    // void function to do so.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // Waits up to two seconds for another connection's lock instead of failing at once with
    // SQLITE_BUSY.
    sqlite3_busy_timeout(db, 2000);
    // The values go in by position, so the table must already exist with the key first and the
    // value second. REPLACE swaps out the old row because the key is unique.
    const std::string sql =
        "INSERT OR REPLACE INTO profile VALUES('" + key + "', " + std::to_string(value) + ")";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Gives a test an empty scratch folder, with the fault-injecting file layer installed before a
// store is opened. The tests fork children, which inherit this state as a copy: a sink or a fault
// set in a child does not reach the parent.
class profile_transactions : public ::testing::Test {
protected:
    void SetUp() override {
        faulty_vfs::install();
        dir_ = lf::testing::scratch_path("lf_txn");
        // Clears what an interrupted earlier run may have left, so a store starts with no file.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        lf::log::set_sink([this](lf::log::level l, std::string_view message) {
            if (l == lf::log::level::error) errors_.emplace_back(message);
        });
    }
    void TearDown() override {
        faulty_vfs::install();
        // The sink captures this fixture, so it has to go before the fixture is destroyed.
        lf::log::reset_sink();
        fs::remove_all(dir_);
    }
    fs::path file() const { return dir_ / "profile.db"; }

    fs::path dir_;
    std::vector<std::string> errors_;
};

TEST_F(profile_transactions, a_transaction_sees_its_own_changes_and_a_throw_keeps_nothing) {
    lf::profile_store store(file());
    store.write("money", 100);
    // Inside the transaction money goes 100, 120, 70. The returned and read values already include
    // the changes not yet committed.
    store.transact([](lf::profile_txn& t) {
        EXPECT_EQ(t.add("money", 20), 120);
        EXPECT_EQ(t.read("money"), 120);
        EXPECT_FALSE(t.exists("gun7"));
        t.set("gun7", 1);
        EXPECT_TRUE(t.exists("gun7"));
        EXPECT_EQ(t.add("money", -50), 70);
    });
    // The exception must come out of transact with its own type, and the set to 0 must be rolled
    // back: the read further down still gives 70.
    EXPECT_THROW(store.transact([](lf::profile_txn& t) {
        t.set("money", 0);
        throw std::logic_error("changed its mind");
    }),
                 std::logic_error);
    // Using the store itself inside its own transaction is refused with a logic_error instead of
    // being nested. Money stays at 70, not 71.
    EXPECT_THROW(store.transact([&](lf::profile_txn&) { store.add("money", 1); }),
                 std::logic_error);
    EXPECT_EQ(store.read("money"), 70);
    // A second store on the same path shows what reached the file, apart from what the first one
    // holds in memory.
    lf::profile_store again(file());
    EXPECT_EQ(again.read("money"), 70);
    EXPECT_EQ(again.read("gun7"), 1);
    EXPECT_FALSE(store.saving_held());
}

TEST_F(profile_transactions, a_kill_at_any_write_of_a_transaction_leaves_all_of_it_or_none) {
    {
        lf::profile_store store(file());
        store.write("money", 1000);
        store.write("moneyround", 15);
        store.write("exp", 40);
    }
    int kills = 0;
    // Moves the kill point on by one write per round until a child finishes unharmed, so the
    // number of writes in a commit need not be known here.
    for (long n = 0;; ++n) {
        const int status = in_child([&] {
            // The store is opened before the kill is armed, so writes made by opening do not count
            // towards n.
            lf::profile_store store(file());
            faulty_vfs::kill_before_write(n);
            store.transact([](lf::profile_txn& t) {
                t.add("money", t.read("moneyround"));
                t.add("exp", 60);
                t.set("moneyround", 0);
            });
            // Disarmed before the store closes, so that status 0 means the whole transaction went
            // through without meeting the kill point.
            faulty_vfs::kill_before_write(-1);
        });
        // Opens the file just as the child left it, so a half-done commit has to be sorted out
        // here. The store closes at the end of the round, which keeps an open SQLite connection
        // from being carried into the next fork.
        lf::profile_store store(file());
        // Money tells which state the file is in: 1000 + 15 = 1015 means the transaction landed.
        // The other two keys must then agree, with 0 and 100 if it did, or 15 and 40 if not.
        const bool paid = store.read("money") == 1015;
        EXPECT_EQ(store.read("moneyround"), paid ? 0 : 15) << "killed before write " << n;
        EXPECT_EQ(store.read("exp"), paid ? 100 : 40) << "killed before write " << n;
        EXPECT_TRUE(paid || store.read("money") == 1000) << store.read("money");
        if (paid) {  // undo, so that the next kill point starts from the same file
            store.transact([](lf::profile_txn& t) {
                t.set("money", 1000);
                t.set("moneyround", 15);
                t.set("exp", 40);
            });
        }
        // Tested after the checks above, so the round that survives is verified too.
        if (status == 0) break;
        // Another ending, such as status 1, is not the kill being tested. Stopping here also keeps
        // the unbounded loop from going on.
        ASSERT_EQ(status, -SIGKILL);
        ++kills;
    }
    EXPECT_GE(kills, 2);  // the commit writes at least a page and its frame header
}

/// A way the file refuses writes for a while: `on(true)` starts it, `on(false)` ends it.
struct refusal {
    const char* name;
    std::function<void(const fs::path& file, bool on)> on;
};

/// Holds the write lock from a connection of its own, as another copy of the game could.
struct lock_holder {
    sqlite3* db = nullptr;
    void set(const fs::path& file, bool on) {
        if (on) {
            sqlite3_open(file.c_str(), &db);
            // IMMEDIATE takes the write lock now, where a plain BEGIN would wait for the first
            // write. The COMMIT later has nothing to save and just lets go of the lock.
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        } else {
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }
    }
};

TEST_F(profile_transactions,
       refused_writes_are_held_seen_and_written_in_order_once_the_file_takes_them) {
    lock_holder lock;
    const refusal refusals[] = {
        {"full disk", [](const fs::path&, bool on) { faulty_vfs::refuse_writes(on); }},
        {"lock held elsewhere", [&](const fs::path& f, bool on) { lock.set(f, on); }},
        {"file size limit",
         [](const fs::path&, bool on) {
             // A real I/O error: the log cannot grow. The signal would end the process.
             signal(SIGXFSZ, SIG_IGN);
             rlimit limit{};
             getrlimit(RLIMIT_FSIZE, &limit);
             // Changes the soft limit alone. A process may raise that again up to the hard limit
             // without special rights, which is how the refusal ends.
             limit.rlim_cur = on ? 0 : limit.rlim_max;
             setrlimit(RLIMIT_FSIZE, &limit);
         }},
    };
    for (const refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        fs::remove(file());
        // Runs in a child so that the signal setting, the size limit and the refusing file layer
        // end with it and do not leak into the next case.
        const int status = in_child([&] {
            std::vector<std::string> errors;
            lf::log::set_sink([&](lf::log::level l, std::string_view m) {
                if (l == lf::log::level::error) errors.emplace_back(m);
            });
            {
                lf::profile_store store(file());
                store.write("money", 10);
                store.checkpoint();
                r.on(file(), true);
                // Starting from 10, the refused calls give 10 + 5 - 3 = 12 for money. They make
                // three held entries, because the transaction counts once although it changes two
                // keys.
                store.add("money", 5);
                store.transact([](lf::profile_txn& t) {
                    t.set("gun7", 1);
                    t.add("money", -3);
                });
                store.write("level", 3);
                require(store.saving_held(), "held");
                require(store.read("money") == 12 && store.read("gun7") == 1 &&
                            store.read("level") == 3,
                        "held changes are seen");
                require(store.held_changes().size() == 3, "three transactions held");
                require(errors.size() == 1, "the failure is logged once");
                require(errors[0].find("progress not saved") != std::string::npos,
                        "the log says so");
                // An attempt that fails must keep the changes held, not drop them.
                store.save_held();
                require(store.saving_held(), "still held while the file refuses");
                // The refusal ends before the other program writes, since that write needs the
                // lock which one of the cases is holding.
                r.on(file(), false);
                // Another program changes a key meanwhile; the held writes replay over it.
                write_elsewhere(file(), "money", 100);
                // What is replayed is the operations, not their results: 100 + 5 - 3 = 102. Saving
                // the 12 seen earlier would wipe out the other program's 100.
                store.save_held();
                require(!store.saving_held(), "saved again");
                require(store.read("money") == 100 + 5 - 3, "replayed in order over the file");
            }
            // The first store has closed with its block, so this one reads what was really saved.
            lf::profile_store again(file());
            require(
                again.read("money") == 102 && again.read("gun7") == 1 && again.read("level") == 3,
                "in the file");
        });
        EXPECT_EQ(status, 0);
    }
}

TEST_F(profile_transactions, held_writes_are_retried_once_a_second_by_refresh) {
    lf::profile_store store(file());
    faulty_vfs::refuse_writes(true);
    store.add("money", 20);
    faulty_vfs::refuse_writes(false);
    // The file takes writes again by now, but the retry interval counted from the refused add has
    // not passed, so refresh must leave the add held.
    store.refresh();
    EXPECT_TRUE(store.saving_held());  // too soon
    // The interval is in milliseconds and usleep takes microseconds: 1000 ms would give 1,000,000,
    // plus 20,000 as a margin of 20 ms.
    usleep(static_cast<useconds_t>(lf::profile_store::retry_interval.count()) * 1000 + 20000);
    store.refresh();
    EXPECT_FALSE(store.saving_held());
    lf::profile_store again(file());
    EXPECT_EQ(again.read("money"), 20);
}

TEST_F(profile_transactions, another_copys_changes_are_seen_and_adds_use_the_file_value) {
    // Two stores in one process stand for two copies of the game on one file.
    lf::profile_store a(file()), b(file());
    a.add("money", 20);
    // Plain reads come from what b last saw, so a's add stays unseen until b refreshes.
    EXPECT_EQ(b.read("money"), 0);
    b.refresh();
    EXPECT_EQ(b.read("money"), 20);
    a.add("money", 20);
    // No refresh: the add reads the file inside its own transaction.
    EXPECT_EQ(b.add("money", 20), 60);
    a.write("exp", 5);
    // The read inside a transaction gives 5 although b has not refreshed since a wrote it.
    b.transact([](lf::profile_txn& t) { EXPECT_EQ(t.read("exp"), 5); });
    a.refresh();
    EXPECT_EQ(a.read("money"), 60);
}

TEST_F(profile_transactions, two_processes_adding_at_once_lose_nothing) {
    constexpr int each = 400;
    std::vector<pid_t> children;
    for (int c = 0; c < 2; ++c) {
        // Forks directly because in_child waits for its child, which would run the two one after
        // the other.
        const pid_t child = fork();
        if (child == 0) {
            {
                // Opened after the fork, so each process has a connection of its own; SQLite
                // connections must not be carried across fork.
                lf::profile_store store(file());
                for (int i = 0; i < each; ++i) {
                    store.add("count", 1);
                    store.transact([](lf::profile_txn& t) {
                        t.add("money", 20);
                        t.add("exp", 3);
                    });
                }
            }  // held writes, if any, are written as the store closes
            // _Exit runs no destructors, which is why the store sits in an inner block that ends
            // first.
            std::_Exit(0);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    lf::profile_store store(file());
    // With 400 rounds in each of two children: 800 for count, 16000 for money and 2400 for exp. A
    // smaller number means that one process overwrote the other's add.
    EXPECT_EQ(store.read("count"), 2 * each);
    EXPECT_EQ(store.read("money"), 2 * each * 20);
    EXPECT_EQ(store.read("exp"), 2 * each * 3);
}

/// Runs `body` in a child that cannot write what it does not own (root gives that up).
int as_plain_user(const fs::path& owned, const std::function<void()>& body) {
    constexpr uid_t nobody = 65534;
    // Root is not stopped by permission bits, so a read-only file would not refuse its writes.
    const bool root = geteuid() == 0;
    // Done while still root. The child needs to own the files and their folder, because just the
    // owner or root may change permissions.
    if (root)
        for (auto& entry : fs::recursive_directory_iterator(owned.parent_path()))
            chown(entry.path().c_str(), nobody, nobody);
    if (root) chown(owned.parent_path().c_str(), nobody, nobody);
    return in_child([&] {
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups.
        if (root)
            require(setgroups(0, nullptr) == 0 && setgid(nobody) == 0 && setuid(nobody) == 0,
                    "drop root");
        body();
    });
}

TEST_F(profile_transactions,
       a_profile_that_cannot_be_written_is_said_at_start_and_saved_once_it_can) {
    struct case_t {
        const char* name;
        bool file_exists;
        fs::path locked;  ///< made read-only, then writable again
    };
    // The folder counts even when the file itself is writable, since SQLite creates its side files
    // next to the database.
    const case_t cases[] = {
        {"read-only file", true, file()},
        {"read-only folder, no file yet", false, dir_ / "inner"},
        {"read-only folder with the file", true, dir_ / "inner"},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        const fs::path profile = c.locked == file() ? file() : c.locked / "profile.db";
        fs::create_directories(profile.parent_path());
        // Written and closed while writing is still allowed. Without a file the profile starts at
        // 0, hence the pairs 40 or 0, and 42 or 2, below.
        if (c.file_exists) {
            lf::profile_store store(profile);
            store.write("money", 40);
        }
        const int status = as_plain_user(profile, [&] {
            // Takes away the write permission alone, so what the file holds can still be read.
            fs::permissions(c.locked, fs::perms::owner_write, fs::perm_options::remove);
            std::vector<std::string> errors;
            lf::log::set_sink([&](lf::log::level l, std::string_view m) {
                if (l == lf::log::level::error) errors.emplace_back(m);
            });
            {
                // The constructor must not throw here: a profile that cannot be written opens with
                // saving held.
                lf::profile_store store(profile);
                require(store.saving_held(), "held from the start");
                require(
                    errors.size() == 1 && errors[0].find("cannot be written") != std::string::npos,
                    "one line says so at start");
                require(store.read("money") == (c.file_exists ? 40 : 0),
                        "what the file holds is read");
                store.add("money", 2);
                // The refresh must neither drop the held add nor log the failure a second time.
                store.refresh();
                require(store.read("money") == (c.file_exists ? 42 : 2),
                        "the game sees its writes");
                require(errors.size() == 1, "no more lines");
                fs::permissions(c.locked, fs::perms::owner_write, fs::perm_options::add);
                store.save_held();
                // If the first try fails, the log goes back to its normal output, so that messages
                // from the second try are not swallowed by the vector.
                if (store.saving_held()) lf::log::reset_sink();
                store.save_held();
                require(!store.saving_held(), "saved once it can be");
            }
            lf::profile_store again(profile);
            require(again.read("money") == (c.file_exists ? 42 : 2), "in the file");
        });
        EXPECT_EQ(status, 0);
    }
}

TEST_F(profile_transactions, paths_that_cannot_be_a_profile_are_refused) {
    EXPECT_THROW(lf::profile_store(""), std::runtime_error);
    // A folder is refused with a throw, unlike the unwritable profiles above, which open and hold
    // their writes.
    EXPECT_THROW(lf::profile_store(dir_.string()), std::runtime_error);
}

}  // namespace
