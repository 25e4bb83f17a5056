// A disk that fills up on demand: SQLite's own file system, except that while it is full every
// write and every growth of a file (the log's shared index too) fails, as a real full disk makes
// them fail.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace full_disk_detail {

// The real file sits right after this header in the space SQLite hands the wrapper.
struct File {
    // Must stay the first member: SQLite hands every call a sqlite3_file*, and real() casts it
    // back to File*, which holds only while base sits at offset zero.
    sqlite3_file base;
    sqlite3_file* real;
};

// One flag for every open file, kept in an inline function so that all sources including this
// header share it; atomic because a test may flip it while another thread writes.
inline std::atomic<bool>& full() {
    static std::atomic<bool> value{false};
    return value;
}

inline sqlite3_vfs*& original() {
    static sqlite3_vfs* value = nullptr;
    return value;
}

inline sqlite3_file* real(sqlite3_file* file) {
    return reinterpret_cast<File*>(file)->real;
}

inline int close(sqlite3_file* f) {
    return real(f)->pMethods->xClose(real(f));
}
inline int read(sqlite3_file* f, void* out, int n, sqlite3_int64 at) {
    return real(f)->pMethods->xRead(real(f), out, n, at);
}
inline int write(sqlite3_file* f, const void* in, int n, sqlite3_int64 at) {
    // The check comes before the real write, so nothing reaches the file while full, not even an
    // overwrite within its present size.
    return full() ? SQLITE_FULL : real(f)->pMethods->xWrite(real(f), in, n, at);
}
inline int truncate(sqlite3_file* f, sqlite3_int64 size) {
    sqlite3_int64 now = 0;
    real(f)->pMethods->xFileSize(real(f), &now);
    // Shrinking stays possible while full. With a file of 4096 bytes, a size of 0 or 4096 goes
    // through and 8192 gives SQLITE_FULL.
    return full() && size > now ? SQLITE_FULL : real(f)->pMethods->xTruncate(real(f), size);
}
inline int sync(sqlite3_file* f, int flags) {
    return real(f)->pMethods->xSync(real(f), flags);
}
inline int file_size(sqlite3_file* f, sqlite3_int64* size) {
    return real(f)->pMethods->xFileSize(real(f), size);
}
inline int lock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xLock(real(f), level);
}
inline int unlock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xUnlock(real(f), level);
}
inline int check_lock(sqlite3_file* f, int* out) {
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
inline int control(sqlite3_file* f, int op, void* arg) {
    // Growing a file ahead of its writes is a write too.
    if (op == SQLITE_FCNTL_SIZE_HINT && full()) {
        return SQLITE_FULL;
    }
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
inline int sector_size(sqlite3_file* f) {
    return real(f)->pMethods->xSectorSize(real(f));
}
inline int device(sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
// The log's shared index is a file too: growing it fails as SQLite's own file system reports a
// full disk there.
inline int shm_map(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    // With extend zero the call asks only for a part of the index that already exists, so it goes
    // through even while full.
    if (extend && full()) {
        // SQLite's Unix file system answers xGetLastError from errno, so last_error() then reports
        // a full disk for this failure.
        errno = ENOSPC;
        return SQLITE_IOERR_SHMSIZE;
    }
    return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
}
inline int shm_lock(sqlite3_file* f, int offset, int n, int flags) {
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
inline void shm_barrier(sqlite3_file* f) {
    real(f)->pMethods->xShmBarrier(real(f));
}
inline int shm_unmap(sqlite3_file* f, int remove) {
    return real(f)->pMethods->xShmUnmap(real(f), remove);
}
inline int fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
    return real(f)->pMethods->xFetch(real(f), at, n, out);
}
inline int unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
    return real(f)->pMethods->xUnfetch(real(f), at, p);
}

inline const sqlite3_io_methods& methods() {
    // Version 3 tells SQLite that the shared-memory and fetch entries may be called. They forward
    // unchecked, so the real file's table must have them too.
    static const sqlite3_io_methods value = {
        3,        close,       read,       write,   truncate,    sync,   file_size,
        lock,     unlock,      check_lock, control, sector_size, device, shm_map,
        shm_lock, shm_barrier, shm_unmap,  fetch,   unfetch,
    };
    return value;
}

inline int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out) {
    File* wrapper = reinterpret_cast<File*>(file);
    // The real file needs no allocation of its own: szOsFile reserves room for it behind the
    // wrapper.
    wrapper->real = reinterpret_cast<sqlite3_file*>(wrapper + 1);
    wrapper->base.pMethods = nullptr;
    // The original gets itself, not the wrapper's vfs, because it may read its own fields, such as
    // pAppData, which is null in vfs_.
    const int rc = original()->xOpen(original(), name, wrapper->real, flags, out);
    // SQLite closes a file whose pMethods is set even when the open failed, so the wrapper follows
    // the real file's pMethods and not rc.
    if (wrapper->real->pMethods) {
        wrapper->base.pMethods = &methods();
    }
    return rc;
}
inline int remove(sqlite3_vfs*, const char* name, int sync_dir) {
    return original()->xDelete(original(), name, sync_dir);
}
inline int access(sqlite3_vfs*, const char* name, int flags, int* out) {
    return original()->xAccess(original(), name, flags, out);
}
inline int full_path(sqlite3_vfs*, const char* name, int n, char* out) {
    return original()->xFullPathname(original(), name, n, out);
}
inline int randomness(sqlite3_vfs*, int n, char* out) {
    return original()->xRandomness(original(), n, out);
}
inline int sleep(sqlite3_vfs*, int microseconds) {
    return original()->xSleep(original(), microseconds);
}
inline int current_time(sqlite3_vfs*, double* out) {
    return original()->xCurrentTime(original(), out);
}
inline int last_error(sqlite3_vfs*, int n, char* out) {
    return original()->xGetLastError(original(), n, out);
}
inline int current_time_64(sqlite3_vfs*, sqlite3_int64* out) {
    return original()->xCurrentTimeInt64(original(), out);
}

}  // namespace full_disk_detail

// While one exists it is SQLite's default file system; stores opened meanwhile must be closed
// before it goes.
class FullDisk {
  public:
    FullDisk() {
        namespace d = full_disk_detail;
        // Looked up before registering, or it would find this object and every call would forward
        // to itself. There is one slot, so only one FullDisk may exist at a time.
        d::original() = sqlite3_vfs_find(nullptr);
        std::memset(&vfs_, 0, sizeof vfs_);
        vfs_.iVersion = 2;
        // Two pointers take 16 bytes on a 64-bit machine, so an original asking for 120 makes this
        // 136.
        vfs_.szOsFile = static_cast<int>(sizeof(d::File)) + d::original()->szOsFile;
        vfs_.mxPathname = d::original()->mxPathname;
        vfs_.zName = "full-disk";
        vfs_.xOpen = d::open;
        vfs_.xDelete = d::remove;
        vfs_.xAccess = d::access;
        vfs_.xFullPathname = d::full_path;
        vfs_.xRandomness = d::randomness;
        vfs_.xSleep = d::sleep;
        vfs_.xCurrentTime = d::current_time;
        vfs_.xGetLastError = d::last_error;
        vfs_.xCurrentTimeInt64 = d::current_time_64;
        // SQLite keeps this pointer rather than a copy, so the object must stay at its address
        // until it is unregistered.
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FullDisk() {
        // The flag outlives the object; without this reset the next FullDisk would start full.
        full_disk_detail::full() = false;
        sqlite3_vfs_unregister(&vfs_);
        // Registering a file system again is allowed and here makes the original the default once
        // more.
        sqlite3_vfs_register(full_disk_detail::original(), 1);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // Takes effect from the next call, on files already open as well.
    void fill() { full_disk_detail::full() = true; }
    void free_space() { full_disk_detail::full() = false; }

  private:
    sqlite3_vfs vfs_;
};
