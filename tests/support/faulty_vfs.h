/*
 * Passes SQLite's file and system calls on to the layer that was the default before install(),
 * stepping in at xWrite alone. Opening a file lays a small header with this layer's method table
 * in front of the real layer's own file data, and later calls step over that header to reach it.
 * The fault settings and write count are shared by the whole process, so writes to a database, its
 * journal and its WAL all count together. install() has to run before the store opens its
 * database, since a connection keeps the layer it was opened with.
 */
#pragma once
// An SQLite file layer over the real one that can refuse writes (as a full disk does) or kill
// the process at a chosen write, for tests of what reaches a profile file. Installed as the
// default layer, so the store under test opens its files through it unchanged.
#include <signal.h>
#include <sqlite3.h>

#include <cstring>

namespace lf::testing {

// All members are static because SQLite takes plain C function pointers: the lambdas below can
// capture nothing, so they reach the settings and the real layer through static functions.
class faulty_vfs {
public:
    /// Writes from now on fail with SQLITE_FULL.
    static void refuse_writes(bool on) { state().refuse = on; }
    /// The process is killed (SIGKILL) just before its `n`-th write from now (0 is the next);
    /// a negative `n` never kills.
    static void kill_before_write(long n) {
        // Restarting the count makes `n` relative to this call. With n = 2, the writes that find
        // the count at 0 and 1 go ahead, and the third finds it at 2 and dies.
        state().writes = 0;
        state().kill_at = n;
    }
    /// Writes since the last kill_before_write (or install).
    static long writes() { return state().writes; }
    /// Makes this layer the default one (once per process) and clears every fault.
    static void install() {
        // The static initialiser runs once however often install() is called. A second run would
        // find this layer as the default and make it forward to itself without end.
        static const bool installed = [] {
            // The lookup must come before the registration below, while the default is still the
            // real layer, and before the next line, where real() reads this pointer.
            vfs().pAppData = sqlite3_vfs_find(nullptr);
            // SQLite allocates this many bytes for each open file: the header first, then room for
            // the real layer's own structure.
            vfs().szOsFile = static_cast<int>(sizeof(file)) + real()->szOsFile;
            return sqlite3_vfs_register(&vfs(), 1) == SQLITE_OK;
        }();
        (void)installed;
        // Runs on every call, so a test that installs again does not inherit the faults or the
        // count of an earlier one.
        refuse_writes(false);
        kill_before_write(-1);
    }

private:
    struct faults {
        bool refuse = false;
        long kill_at = -1;
        long writes = 0;
    };
    // `base` must stay the first member: SQLite hands back a sqlite3_file pointer, and in() casts
    // it to this type. The real file's data starts right behind the header, which is why inner()
    // is this + 1.
    struct file {
        sqlite3_file base;
        sqlite3_file* inner() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static faults& state() {
        static faults s;
        return s;
    }
    static sqlite3_vfs* real() { return static_cast<sqlite3_vfs*>(vfs().pAppData); }
    static sqlite3_file* in(sqlite3_file* f) { return reinterpret_cast<file*>(f)->inner(); }

    /// SQLITE_FULL when writes are refused; kills the process at the chosen write.
    static int before_write() {
        faults& s = state();
        // Tested before the count goes up, so the chosen write never reaches the file. SIGKILL
        // cannot be caught, so no destructor or SQLite cleanup runs, while earlier writes already
        // handed to the kernel outlive the process.
        if (s.kill_at >= 0 && s.writes == s.kill_at) raise(SIGKILL);
        ++s.writes;
        // A refused write has been counted too, so writes() tells attempts, not successes.
        return s.refuse ? SQLITE_FULL : SQLITE_OK;
    }

    // SQLite keeps a pointer to this table for as long as a file is open, hence one static table
    // for every file.
    static const sqlite3_io_methods& methods() {
        static const sqlite3_io_methods m = [] {
            sqlite3_io_methods io{};
            // Version 3 tells SQLite that the shared-memory and fetch entries below are filled in.
            // WAL mode needs the shared-memory ones.
            io.iVersion = 3;
            io.xClose = [](sqlite3_file* f) {
                // An inner file without methods was never opened by the real layer, so there is
                // nothing to close.
                const int rc = in(f)->pMethods ? in(f)->pMethods->xClose(in(f)) : SQLITE_OK;
                f->pMethods = nullptr;
                return rc;
            };
            io.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 at) {
                return in(f)->pMethods->xRead(in(f), b, n, at);
            };
            io.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 at) {
                // A refusal returns before the real layer is called, so not even part of the data
                // lands in the file.
                const int rc = before_write();
                return rc != SQLITE_OK ? rc : in(f)->pMethods->xWrite(in(f), b, n, at);
            };
            // Truncations and syncs are neither counted nor refused, so a kill point can only be
            // placed at an xWrite.
            io.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
                return in(f)->pMethods->xTruncate(in(f), size);
            };
            io.xSync = [](sqlite3_file* f, int flags) {
                return in(f)->pMethods->xSync(in(f), flags);
            };
            io.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
                return in(f)->pMethods->xFileSize(in(f), size);
            };
            io.xLock = [](sqlite3_file* f, int l) { return in(f)->pMethods->xLock(in(f), l); };
            io.xUnlock = [](sqlite3_file* f, int l) { return in(f)->pMethods->xUnlock(in(f), l); };
            io.xCheckReservedLock = [](sqlite3_file* f, int* out) {
                return in(f)->pMethods->xCheckReservedLock(in(f), out);
            };
            io.xFileControl = [](sqlite3_file* f, int op, void* arg) {
                return in(f)->pMethods->xFileControl(in(f), op, arg);
            };
            io.xSectorSize = [](sqlite3_file* f) { return in(f)->pMethods->xSectorSize(in(f)); };
            io.xDeviceCharacteristics = [](sqlite3_file* f) {
                return in(f)->pMethods->xDeviceCharacteristics(in(f));
            };
            // The WAL index lives in this shared memory and changes without xWrite, so those
            // changes do not move the count.
            io.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
                return in(f)->pMethods->xShmMap(in(f), page, size, extend, out);
            };
            io.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
                return in(f)->pMethods->xShmLock(in(f), offset, n, flags);
            };
            io.xShmBarrier = [](sqlite3_file* f) { in(f)->pMethods->xShmBarrier(in(f)); };
            io.xShmUnmap = [](sqlite3_file* f, int remove) {
                return in(f)->pMethods->xShmUnmap(in(f), remove);
            };
            io.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
                return in(f)->pMethods->xFetch(in(f), at, n, out);
            };
            io.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) {
                return in(f)->pMethods->xUnfetch(in(f), at, p);
            };
            return io;
        }();
        return m;
    }

    // Static because SQLite keeps the pointer once registered. install() fills in pAppData and
    // szOsFile, which depend on the real layer.
    static sqlite3_vfs& vfs() {
        static sqlite3_vfs v = [] {
            sqlite3_vfs x{};
            x.iVersion = 2;
            x.mxPathname = 4096;
            x.zName = "lf_faulty";
            x.xOpen = [](sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags,
                         int* out) {
                std::memset(f, 0, sizeof(file));
                // The real layer gets its own sqlite3_vfs pointer, here and in the calls below,
                // because it may look up its private data there.
                const int rc = real()->xOpen(real(), name, in(f), flags, out);
                // SQLite closes a file whose methods are set, even when the open failed.
                f->pMethods = in(f)->pMethods ? &methods() : nullptr;
                return rc;
            };
            x.xDelete = [](sqlite3_vfs*, const char* name, int sync) {
                return real()->xDelete(real(), name, sync);
            };
            x.xAccess = [](sqlite3_vfs*, const char* name, int flags, int* out) {
                return real()->xAccess(real(), name, flags, out);
            };
            x.xFullPathname = [](sqlite3_vfs*, const char* name, int n, char* out) {
                return real()->xFullPathname(real(), name, n, out);
            };
            x.xDlOpen = [](sqlite3_vfs*, const char* name) {
                return real()->xDlOpen(real(), name);
            };
            x.xDlError = [](sqlite3_vfs*, int n, char* out) { real()->xDlError(real(), n, out); };
            x.xDlSym = [](sqlite3_vfs*, void* h, const char* sym) {
                return real()->xDlSym(real(), h, sym);
            };
            x.xDlClose = [](sqlite3_vfs*, void* h) { real()->xDlClose(real(), h); };
            x.xRandomness = [](sqlite3_vfs*, int n, char* out) {
                return real()->xRandomness(real(), n, out);
            };
            x.xSleep = [](sqlite3_vfs*, int us) { return real()->xSleep(real(), us); };
            x.xCurrentTime = [](sqlite3_vfs*, double* out) {
                return real()->xCurrentTime(real(), out);
            };
            x.xGetLastError = [](sqlite3_vfs*, int n, char* out) {
                return real()->xGetLastError(real(), n, out);
            };
            x.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* out) {
                return real()->xCurrentTimeInt64(real(), out);
            };
            return x;
        }();
        return v;
    }
};

}  // namespace lf::testing
