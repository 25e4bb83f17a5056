// Checks an existing preference file before the store opens it for writing.
#pragma once

#include <string>

struct PrefsFileCheck {
    enum class Verdict {
        // A SQLite database that passes its quick check and holds nothing yet or a
        // prefs(key, type, value) table.
        Usable,
        // Another running game holds the file.
        InUse,
        // Damaged, not SQLite, or laid out for something else.
        Unusable,
    };
    Verdict verdict = Verdict::Usable;
    // Why the file is in use or unusable.
    std::string reason;
};

// Reads path without changing it and says whether it can serve as the preference store.
PrefsFileCheck check_prefs_file(const std::string& path);
