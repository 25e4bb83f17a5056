// Keeps the account's town on the server in step with the saved game on this computer.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/backend.h"
#include "platform/cloud_town.h"
#include "platform/engine.h"
#include "services/sqlite_prefs.h"

// What this computer last had in step with the server, kept in <data-dir>/cloud-save.json: the
// account's version and a digest of the saved game's JSON as it was then; and the digest last
// seen here with when it was first seen (Unix seconds), which tells when the town here was last
// played, online or not.
struct CloudSyncState {
    int64_t version = 0;
    uint64_t digest = 0;
    uint64_t seen = 0;
    int64_t changed_at = 0;
};

// The first look after the login compares the account's town with this computer's: the newer
// one wins, and a town it replaces is kept as a backup first. Then the town is uploaded once a
// minute when it changed, and once more as the game ends. Every call goes through the backend
// client, answered on the frame loop; nothing waits for the server while frames run.
class CloudSync : public CloudTown {
  public:
    // The store and the backend client (null when offline: then only the town's changes are
    // noted) must outlive this; so must the engine, whose device id is the account's key and
    // whose services offer this while it lives.
    CloudSync(engine::Engine& engine, Backend* backend, SqlitePrefs& prefs, std::string data_dir,
              std::string title_id);
    // Uploads the town once more when it changed, through a client of its own, since the
    // engine's queue is no longer served; waits a few seconds at most.
    ~CloudSync() override;
    CloudSync(const CloudSync&) = delete;
    CloudSync& operator=(const CloudSync&) = delete;

    void update(float unscaled_seconds, bool town_loaded) override;
    bool busy() const override;
    void ask_transfer_code(Done done) override;
    void use_transfer_code(std::string code, Done done) override;
    std::string take_notice() override;

    // How often a changed town is uploaded, in seconds of real time.
    static constexpr float kUploadSeconds = 60;

  private:
    // The saved game's JSON as the export writes it; nothing, logged, when it cannot be read.
    std::optional<std::string> current_save() const;
    void look();
    void looked(const std::optional<CloudSaveCopy>& copy);
    void upload(std::string save, int64_t base_version);
    // Puts the account's town in place of this computer's, backing this one up first when
    // there is a town; the sentence on where the old town went (empty when there was none), or
    // nothing with the reason when the town here was left as it was.
    std::optional<std::string> install(const CloudSaveCopy& copy, std::string& error);
    // After a code linked this computer and the account was signed into: its town comes here.
    void bring_account_town(const Done& done);
    void linked(const Done& done, std::string sentence);
    // The last change of the store file on this computer, in Unix seconds.
    int64_t store_changed_at() const;
    void keep_state();
    // Notes the time when the town is found other than it was last seen.
    void note_changes(const std::string& save);
    void final_upload();

    engine::Engine& engine_;
    Backend* backend_;
    SqlitePrefs& prefs_;
    std::string data_dir_;
    std::string title_id_;
    CloudSyncState state_;
    bool looked_ = false;
    // An upload found the account's town moved on: the next time no town is loaded, look again.
    bool look_again_ = false;
    bool in_flight_ = false;
    float since_upload_ = 0;
    std::string notice_;
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

// The state file's reading and writing; a file that cannot be read counts as never in step.
CloudSyncState read_cloud_sync_state(const std::string& data_dir, engine::Log& log);
bool write_cloud_sync_state(const std::string& data_dir, const CloudSyncState& state);

// The digest the state keeps of a save's JSON (64-bit FNV-1a: no one forges a town against it,
// it only tells whether the town changed).
uint64_t save_digest(const std::string& save);
