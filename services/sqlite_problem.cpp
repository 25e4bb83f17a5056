// Sorts SQLite's failures into the causes a player can act on, and says what to do about each.
#include "services/sqlite_problem.h"

#include <sqlite3.h>

#include <cerrno>

SaveProblem classify_sqlite_failure(int extended_code, int system_error) {
    const int primary = extended_code & 0xFF;
    // A disk call that failed says more than SQLite's general "disk I/O error": a full disk
    // shows up there when the journal's index cannot grow, a read-only mount when a file opens.
    if (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_FULL) {
        switch (system_error) {
            case ENOSPC:
            case EDQUOT:
                return SaveProblem::DiskFull;
            case EROFS:
            case EACCES:
            case EPERM:
                return SaveProblem::ReadOnly;
            default:
                break;
        }
    }
    switch (primary) {
        case SQLITE_FULL:
            return SaveProblem::DiskFull;
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return SaveProblem::ReadOnly;
        case SQLITE_BUSY:
            return SaveProblem::Busy;
        case SQLITE_LOCKED:
            return SaveProblem::Locked;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return SaveProblem::Damaged;
        default:
            return SaveProblem::Failed;
    }
}

SaveProblem classify_sqlite_failure(sqlite3* db) {
    if (!db) {
        return SaveProblem::Failed;
    }
    return classify_sqlite_failure(sqlite3_extended_errcode(db), sqlite3_system_errno(db));
}

std::string_view save_problem_advice(SaveProblem problem) {
    switch (problem) {
        case SaveProblem::None:
            return "";
        case SaveProblem::DiskFull:
            return "Free some space on the disk that holds the data directory.";
        case SaveProblem::ReadOnly:
            return "Make the data directory and its prefs.sqlite3 writable for this user.";
        case SaveProblem::Busy:
            return "Close the other game that uses this data directory.";
        case SaveProblem::Locked:
            return "Close any other program that has prefs.sqlite3 open.";
        case SaveProblem::Damaged:
            return "Keep a copy of prefs.sqlite3; move it out of the data directory to start a "
                   "new town, or put back a backup.";
        case SaveProblem::Failed:
            break;
    }
    return "Check the disk that holds the data directory.";
}
