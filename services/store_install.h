// Puts a new preference store in place of the data directory's, losing nothing of the old one.
#pragma once

#include <memory>
#include <string>

// A folder of its own in the data directory where a new store is made before it goes in place;
// removed with whatever is left in it when done.
class StagedStore {
  public:
    // Nothing, with the reason, when the folder cannot be made.
    static std::unique_ptr<StagedStore> make(const std::string& data_dir, std::string& error);
    ~StagedStore();
    StagedStore(const StagedStore&) = delete;
    StagedStore& operator=(const StagedStore&) = delete;

    const std::string& dir() const { return dir_; }
    // The store file in it, named as the game names its store.
    std::string file() const;

  private:
    explicit StagedStore(std::string dir) : dir_(std::move(dir)) {}
    std::string dir_;
};

// Checks that staged is a sound preference store and renames it over the data directory's
// prefs.sqlite3. A sound store there is first copied into the backups (and its journal folded
// back, so it cannot be read into the new file); a damaged or unreadable one is kept beside it
// as prefs.sqlite3.damaged-YYYYMMDD-HHMMSS with its journal. A store held by a running game, or
// any failure before the rename, leaves everything as it was and says why. replaced tells what
// became of the old store, for the player; empty when there was none.
bool install_store(const std::string& data_dir, const std::string& staged, std::string& replaced,
                   std::string& error);

// Whether path is a sound preference store: it passes the store's own check and holds its
// table. Gives the reason when not.
bool is_sound_store(const std::string& path, std::string& reason);
