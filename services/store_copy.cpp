// Copies a preference store with SQLite's online backup, into a file that is whole or absent.
#include "services/store_copy.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "services/prefs_file_check.h"

namespace {

// The temporary file of a copy, removed unless it was renamed into place.
struct TempFile {
    explicit TempFile(const std::string& dest)
        : path((std::filesystem::path(dest).parent_path() / ".store-copy-XXXXXX").string()) {
        const int fd = mkstemp(path.data());
        if (fd < 0) {
            path.clear();
        } else {
            close(fd);
        }
    }
    ~TempFile() {
        if (!path.empty()) {
            unlink(path.c_str());
            unlink((path + "-journal").c_str());
        }
    }
    std::string path;
};

bool flush_file(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        return false;
    }
    const bool flushed = fsync(fd) == 0;
    close(fd);
    return flushed;
}

}  // namespace

bool copy_database(sqlite3* from, const std::string& dest, std::string& error) {
    TempFile temp(dest);
    if (temp.path.empty()) {
        error = "cannot make a file beside " + dest + ": " + std::strerror(errno);
        return false;
    }
    sqlite3* to = nullptr;
    if (sqlite3_open_v2(temp.path.c_str(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        error = to ? sqlite3_errmsg(to) : "out of memory";
        sqlite3_close_v2(to);
        return false;
    }
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    bool copied = false;
    if (!backup) {
        error = sqlite3_errmsg(to);
    } else {
        const int step = sqlite3_backup_step(backup, -1);
        const int finish = sqlite3_backup_finish(backup);
        copied = step == SQLITE_DONE && finish == SQLITE_OK;
        if (!copied) {
            error = sqlite3_errstr(step == SQLITE_DONE ? finish : step);
        }
    }
    // The copy takes the source's write-ahead log setting with its pages; a backup or a moved
    // town is one file, so it goes back to the plain journal.
    char* message = nullptr;
    if (copied &&
        sqlite3_exec(to, "PRAGMA journal_mode=DELETE", nullptr, nullptr, &message) != SQLITE_OK) {
        error = message ? message : sqlite3_errmsg(to);
        copied = false;
    }
    sqlite3_free(message);
    if (sqlite3_close(to) != SQLITE_OK) {
        error = "cannot close the copy";
        copied = false;
    }
    if (!copied) {
        return false;
    }
    if (!flush_file(temp.path)) {
        error = "cannot flush the copy to the disk: " + std::string(std::strerror(errno));
        return false;
    }
    // A backup is for putting the town back: one that a failing disk returned wrong must not
    // take the place of a good one.
    if (const PrefsFileCheck check = check_prefs_file(temp.path);
        check.verdict != PrefsFileCheck::Verdict::Usable) {
        error = "the copy fails its check (" + check.reason + ")";
        return false;
    }
    if (std::rename(temp.path.c_str(), dest.c_str()) != 0) {
        error = "cannot rename the copy to " + dest + ": " + std::strerror(errno);
        return false;
    }
    temp.path.clear();
    return true;
}

bool copy_database_file(const std::string& from, const std::string& dest, std::string& error) {
    // A reader of a journalled file makes the journal's shared index beside it, which would stay
    // behind for good; one that was there already belongs to someone else.
    const std::string index = from + "-shm";
    std::error_code ec;
    const bool index_existed = std::filesystem::exists(index, ec);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(from.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close_v2(db);
        return false;
    }
    const bool copied = copy_database(db, dest, error);
    sqlite3_close_v2(db);
    if (!index_existed) {
        std::filesystem::remove(index, ec);
    }
    return copied;
}
