// Checks an existing preference file before the store opens it for writing.
#pragma once

#include <string>

#include "platform/prefs.h"

struct PrefsFileCheck {
    enum class Verdict {
        // A SQLite database whose log is whole, that passes its integrity check and holds
        // nothing yet or a prefs table in which every record passes the check written with it
        // (an older build's prefs(key, type, value) has none yet) and no saved record has lost
        // its marker key.
        Usable,
        // Another running game holds the file.
        InUse,
        // Damaged (its log, its structure or a record), not SQLite, or laid out for something
        // else.
        Unusable,
        // The file may well be sound, but the disk or the system would not let it be read.
        Unreadable,
    };
    Verdict verdict = Verdict::Usable;
    // Why the file is in use, unusable or unreadable.
    std::string reason;
    // For an unreadable file, what stands in the way.
    SaveProblem problem = SaveProblem::None;
};

// Reads path without changing it and says whether it can serve as the preference store.
PrefsFileCheck check_prefs_file(const std::string& path);
