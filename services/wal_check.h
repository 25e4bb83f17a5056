// Reads the store's write-ahead log before SQLite does, to tell damage from a crash's torn tail.
#pragma once

#include <string>
#include <string_view>

struct WalCheck {
    enum class Verdict {
        // Every frame SQLite will read is whole, and what it leaves off is what a killed game
        // was still writing: a frame cut short, or the older frames a new round of the log had
        // not yet written over.
        Sound,
        // SQLite would silently leave off frames the game had committed.
        Damaged,
        // The log could not be read at all.
        Unreadable,
    };
    Verdict verdict = Verdict::Sound;
    std::string reason;
};

// Checks the log at `path` (the store's name with "-wal"); an absent or empty log is sound.
// SQLite reads a log up to the first frame whose checksum or salt fails and drops the rest, so
// damage there would lose every later save without a word. It is damage when the header fails
// its checksum while frames follow it, when a frame that fails is followed by a frame of the
// same round (the header's salt), when a frame that chains to its predecessor's checksum
// carries another salt, and when a frame's checksum fails by what one flipped bit makes of it.
WalCheck check_wal(const std::string& path);

// The same on the log's bytes, for logs that are not in a file.
WalCheck check_wal_bytes(std::string_view log);
