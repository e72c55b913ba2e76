// A SQLite file layer for the store tests that wraps the usual one and makes chosen operations
// fail, as a full or failing disk would, without needing such a disk. While a FaultyDisk lives
// it is SQLite's default, so the store opens every file through it.
#pragma once
#include <sqlite3.h>

#include <cstring>
#include <string>

namespace qm::test {

struct Faults {
    int writes = SQLITE_OK;       // every write and truncation of a file answers this
    int sharedIndex = SQLITE_OK;  // mapping the journal's shared-memory index answers this
    std::string refuseOpen;       // opening a file whose name holds this fails (when not empty)
};

class FaultyDisk {
public:
    explicit FaultyDisk(Faults faults) {
        faults_() = faults;
        real_() = sqlite3_vfs_find(nullptr);
        vfs_ = *real_();
        vfs_.zName = "faulty-disk";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_()->szOsFile;
        vfs_.xOpen = &open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FaultyDisk() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_(), 1);
    }
    FaultyDisk(const FaultyDisk&) = delete;
    FaultyDisk& operator=(const FaultyDisk&) = delete;

    // Changes what fails from now on, for files already open too.
    static void set(Faults faults) { faults_() = faults; }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;  // the wrapped file, stored right after this struct
    };

    static Faults& faults_() {
        static Faults f;
        return f;
    }
    static sqlite3_vfs*& real_() {
        static sqlite3_vfs* v = nullptr;
        return v;
    }
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        File* f = reinterpret_cast<File*>(file);
        f->base.pMethods = nullptr;
        if (!faults_().refuseOpen.empty() && name && std::strstr(name, faults_().refuseOpen.c_str()))
            return SQLITE_CANTOPEN;
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        const int rc = real_()->xOpen(real_(), name, f->real, flags, outFlags);
        if (f->real->pMethods) f->base.pMethods = methods(f->real->pMethods->iVersion);
        return rc;
    }

    static const sqlite3_io_methods* methods(int version) {
        static sqlite3_io_methods m = [] {
            sqlite3_io_methods io{};
            io.iVersion = 3;
            io.xClose = [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); };
            io.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
                return real(f)->pMethods->xRead(real(f), p, n, at);
            };
            io.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
                if (faults_().writes != SQLITE_OK) return faults_().writes;
                return real(f)->pMethods->xWrite(real(f), p, n, at);
            };
            io.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
                if (faults_().writes != SQLITE_OK) return faults_().writes;
                return real(f)->pMethods->xTruncate(real(f), size);
            };
            io.xSync = [](sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); };
            io.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
                return real(f)->pMethods->xFileSize(real(f), size);
            };
            io.xLock = [](sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); };
            io.xUnlock = [](sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); };
            io.xCheckReservedLock = [](sqlite3_file* f, int* out) {
                return real(f)->pMethods->xCheckReservedLock(real(f), out);
            };
            io.xFileControl = [](sqlite3_file* f, int op, void* arg) {
                return real(f)->pMethods->xFileControl(real(f), op, arg);
            };
            io.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
            io.xDeviceCharacteristics = [](sqlite3_file* f) {
                return real(f)->pMethods->xDeviceCharacteristics(real(f));
            };
            io.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
                if (faults_().sharedIndex != SQLITE_OK) return faults_().sharedIndex;
                return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
            };
            io.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
                return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
            };
            io.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
            io.xShmUnmap = [](sqlite3_file* f, int drop) {
                return real(f)->pMethods->xShmUnmap(real(f), drop);
            };
            io.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
                return real(f)->pMethods->xFetch(real(f), at, n, out);
            };
            io.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) {
                return real(f)->pMethods->xUnfetch(real(f), at, p);
            };
            return io;
        }();
        // Methods the wrapped file lacks are not offered either.
        static sqlite3_io_methods v1 = [] {
            sqlite3_io_methods io = m;
            io.iVersion = 1;
            io.xShmMap = nullptr;
            io.xShmLock = nullptr;
            io.xShmBarrier = nullptr;
            io.xShmUnmap = nullptr;
            io.xFetch = nullptr;
            io.xUnfetch = nullptr;
            return io;
        }();
        static sqlite3_io_methods v2 = [] {
            sqlite3_io_methods io = m;
            io.iVersion = 2;
            io.xFetch = nullptr;
            io.xUnfetch = nullptr;
            return io;
        }();
        return version >= 3 ? &m : version == 2 ? &v2 : &v1;
    }

    sqlite3_vfs vfs_;
};

}  // namespace qm::test
