// The one-shot commands on the saved game: restore a backup, export it, import it.
#include "app/save_commands.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/save_entries.h"
#include "app/save_json.h"
#include "services/sqlite_prefs.h"
#include "services/store_install.h"
#include "services/store_restore.h"

namespace fs = std::filesystem;

namespace {

// Writes text to path through a temporary file beside it, flushed and renamed into place.
bool write_file_atomically(const std::string& path, const std::string& text, std::string& error) {
    // The temporary file shares the target's folder because a rename cannot cross file systems. A
    // bare name such as town.json has no parent path, so "." stands in and the template becomes
    // ./.shopstreet-save-XXXXXX.
    const fs::path folder = fs::path(path).parent_path();
    std::string temp =
        ((folder.empty() ? fs::path(".") : folder) / ".shopstreet-save-XXXXXX").string();
    // mkstemp puts the real name into temp's own buffer, which the rename and unlink below rely
    // on.
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        error = "cannot make a file beside it: " + std::string(std::strerror(errno));
        return false;
    }
    std::size_t written = 0;
    // A write may take only part of the text, so each round goes on from what has landed. An
    // interrupted call is tried again; any other failure leaves written short of the size, which
    // the next check catches.
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    // The flush comes before the rename, so the final name is not given to contents that the disk
    // may not hold yet.
    const bool whole = written == text.size() && fsync(fd) == 0;
    // Kept now because close may overwrite errno.
    const int saved_errno = errno;
    close(fd);
    if (!whole || std::rename(temp.c_str(), path.c_str()) != 0) {
        // With whole true it was the rename that failed and errno is still its own; otherwise the
        // reason is the one kept before close. It is read before unlink can change it.
        error = std::strerror(whole ? errno : saved_errno);
        unlink(temp.c_str());
        return false;
    }
    return true;
}

std::string store_path(const std::string& data_dir) {
    return (fs::path(data_dir) / SqlitePrefs::file_name).string();
}

// Nothing is written to the file until the whole store has been read without a reported error and
// turned into text, so a failed export leaves an earlier file of that name alone.
int export_save(const std::string& data_dir, const std::string& file, std::ostream& out,
                std::ostream& err) {
    std::error_code ec;
    if (!fs::exists(store_path(data_dir), ec)) {
        err << "shopstreet: there is no saved game in " << data_dir << " to export\n";
        return 1;
    }
    // Declared before prefs, whose error callback holds a reference to it, so it is still there
    // when the store closes.
    std::vector<std::string> read_errors;
    std::string error;
    std::unique_ptr<SqlitePrefs> prefs = SqlitePrefs::open(
        data_dir, error, [&read_errors](std::string_view line) { read_errors.emplace_back(line); });
    std::vector<SaveEntry> entries;
    std::vector<SqlitePrefs::StoredKey> skipped;
    if (!prefs || !read_save_entries(*prefs, entries, skipped, error)) {
        err << "shopstreet: cannot export the saved game: " << error << "\n";
        return 1;
    }
    // Written into the file by hand: the game never reads them, so they are no part of the town.
    for (const SqlitePrefs::StoredKey& stored : skipped) {
        out << "skipped the key '" << stored.key << "': its type '" << stored.type
            << "' is not one the game reads\n";
    }
    // The getters used by read_save_entries return a bare value, so a read that went wrong can
    // show only as a line reported here. One line is enough to refuse the export, or a wrong value
    // could pass for the saved one.
    if (!read_errors.empty()) {
        err << "shopstreet: cannot export the saved game: " << read_errors.front() << "\n";
        return 1;
    }
    std::string text;
    if (!save_to_json(entries, text, error) || !write_file_atomically(file, text, error)) {
        err << "shopstreet: cannot write " << file << ": " << error << "\n";
        return 1;
    }
    out << "Exported " << entries.size() << " keys of " << store_path(data_dir) << " to " << file
        << ".\n";
    return 0;
}

// Reads no more than one byte past what a save may hold, so the reader refuses a huge file by
// its size without holding all of it.
bool read_whole_file(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    text.resize(kMostSaveBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Trimmed to what arrived: a 10-byte file gives 10 bytes, and one over the limit gives
    // kMostSaveBytes + 1, which save_from_json refuses. Reaching the end early sets only the
    // stream's end and fail flags, so bad() alone marks a real read error.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return !in.bad();
}

// Writes the entries into a new store in staged's folder, all in one transaction.
bool fill_store(const StagedStore& staged, const std::vector<SaveEntry>& entries,
                std::string& error) {
    // Each reported line replaces the one before, so error ends up with the latest. The store
    // closes when prefs leaves this function, before import_save hands its file to install_store.
    std::unique_ptr<SqlitePrefs> prefs =
        SqlitePrefs::open(staged.dir(), error, [&error](std::string_view line) { error = line; });
    if (!prefs) {
        return false;
    }
    if (!write_save_entries(*prefs, entries, false)) {
        // A reason the store reported itself is kept; the general text only fills an empty one.
        error = error.empty() ? "the store would not take the keys" : error;
        return false;
    }
    return true;
}

// The file is read and checked in full, then written into a staged store, and only then does
// install_store touch the player's own store. A failure at an earlier step therefore has nothing
// to undo there.
int import_save(const std::string& data_dir, const std::string& file, std::ostream& out,
                std::ostream& err) {
    std::string text;
    if (!read_whole_file(file, text)) {
        err << "shopstreet: cannot read " << file << "; nothing was changed\n";
        return 1;
    }
    std::string error;
    const std::optional<std::vector<SaveEntry>> entries = save_from_json(text, error);
    if (!entries) {
        err << "shopstreet: " << file << " cannot be imported: " << error
            << "; nothing was changed\n";
        return 1;
    }
    // Kept until the function returns, because install_store works from the staged file.
    const std::unique_ptr<StagedStore> staged = StagedStore::make(data_dir, error);
    if (!staged || !fill_store(*staged, *entries, error)) {
        err << "shopstreet: cannot make the new store: " << error << "; nothing was changed\n";
        return 1;
    }
    std::string replaced;
    if (!install_store(data_dir, staged->file(), replaced, error)) {
        err << "shopstreet: " << file << " cannot be imported: " << error
            << "; nothing was changed\n";
        return 1;
    }
    // The text in replaced, if there is any, joins the sentence after a semicolon; when it is
    // empty the line ends at the store's path.
    out << "Imported " << entries->size() << " keys from " << file << " into "
        << store_path(data_dir) << (replaced.empty() ? "" : "; ") << replaced << ".\n";
    return 0;
}

}  // namespace

// Export and import return their own status, while restore is reported here. None does nothing and
// counts as success.
int run_save_command(const Settings& settings, std::ostream& out, std::ostream& err) {
    const std::string data_dir = resolve_data_dir(settings);
    switch (settings.save_command) {
        case SaveCommand::RestoreBackup: {
            std::string done;
            std::string error;
            if (!restore_backup(data_dir, settings.save_file, done, error)) {
                err << "shopstreet: cannot restore a backup: " << error << "\n";
                return 1;
            }
            out << done << "\n";
            return 0;
        }
        case SaveCommand::ExportSave:
            return export_save(data_dir, settings.save_file, out, err);
        case SaveCommand::ImportSave:
            return import_save(data_dir, settings.save_file, out, err);
        case SaveCommand::None:
            break;
    }
    return 0;
}
