// The server's store in one SQLite file: one writer connection, a pool of reader connections.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "server/server_store.h"
#include "server/sqlite_db.h"
#include "server/top_rows.h"

namespace server {

// A player written straight into the database, for moving players in from elsewhere.
struct ImportedPlayer {
    Digest custom_id{};
    std::optional<std::string> display_name;
    std::string name_key;
    std::vector<StatisticValue> statistics;
};

class SqliteServerStore : public ServerStore {
  public:
    // Locks the file for this store alone, opens or creates the database and brings its schema
    // up to date; throws when the file is in use by another server, cannot be opened or was
    // made by a newer server. `log` is told when copying the log into the database starts to
    // fail, with the reason, and when it copies again.
    explicit SqliteServerStore(std::string path,
                               std::function<void(std::string_view)> log = nullptr);
    ~SqliteServerStore() override;

    std::optional<LoginOutcome> log_in(const LoginRequest& request) override;
    // Logins wait for a thread of the store's own, which commits all that are waiting at once;
    // `done` is called on another thread of the store's once the commit is over.
    void log_in_later(const LoginRequest& request, LoginDone done) override;
    std::optional<int64_t> session_player(int64_t session_id, const Digest& secret,
                                          int64_t now) override;
    void end_session(int64_t session_id) override;
    std::optional<AccountRecord> account(int64_t player_id) override;
    NameChange set_display_name(int64_t player_id, std::string_view name, std::string_view key,
                                std::string_view unfolded_key) override;
    void set_statistics(int64_t player_id, std::span<const StatisticValue> values,
                        int64_t now) override;
    std::optional<PostedValue> posted_value(int64_t player_id, std::string_view statistic) override;
    std::vector<LeaderboardRow> leaderboard(std::string_view statistic, int64_t start,
                                            int max) override;
    std::optional<LeaderboardPlace> leaderboard_place(std::string_view statistic,
                                                      int64_t player_id) override;
    std::optional<CloudSave> cloud_save(int64_t player_id) override;
    SaveWrite put_cloud_save(int64_t player_id, int64_t base_version, std::string_view body,
                             int64_t now) override;
    bool add_transfer_code(const TransferCodeRequest& request) override;
    std::optional<int64_t> redeem_transfer_code(const Digest& code_hash, const Digest& custom_id,
                                                int64_t now) override;

    // Adds `count` players made by `make` (called with 0 to count - 1) in one transaction.
    void import_players(std::size_t count, const std::function<ImportedPlayer(std::size_t)>& make);

    // The schema version this server writes.
    static int64_t schema_version();

  private:
    struct Writer;
    struct Reader;
    class ReaderLease;
    struct PendingLogin;

    ReaderLease reader();
    std::vector<LeaderboardRow> read_rows(std::string_view statistic, int64_t start, int64_t max);
    std::optional<int64_t> find_account(const Digest& custom_id);
    void commit_logins(std::vector<PendingLogin>& batch);
    static void add_sessions(Writer& writer, std::vector<PendingLogin>& batch);
    void log_in_until_stopped();
    void answer_until_stopped();
    // Hands the log's copying to the checkpointer, or to the writer once the log is long.
    void watch_log();
    void checkpoint_until_stopped();

    std::string path_;
    // Declared before the connections, so it is let go only after they have closed.
    FileLock lock_;
    std::mutex writer_mutex_;
    std::unique_ptr<Writer> writer_;
    std::mutex readers_mutex_;
    std::vector<std::unique_ptr<Reader>> idle_readers_;
    // Kept until a write changes them: this process is the only writer.
    TopRows tops_;
    // Logins that arrive while a commit is under way go together in the next one: one
    // transaction for many sessions instead of one each.
    std::mutex logins_mutex_;
    std::condition_variable logins_waiting_;
    std::vector<PendingLogin> waiting_logins_;
    bool logins_stopping_ = false;
    std::thread login_writer_;
    // Committed logins are told on a thread of their own, so that the writer goes on to the next
    // commit meanwhile.
    std::mutex answers_mutex_;
    std::condition_variable answers_waiting_;
    std::vector<PendingLogin> committed_logins_;
    bool answers_stopping_ = false;
    std::thread login_answerer_;
    // The log is copied into the database file on a thread of its own, so that no request waits
    // for that copy and its flush to disk.
    std::mutex checkpoint_mutex_;
    std::condition_variable checkpoint_wanted_;
    bool checkpoint_due_ = false;
    bool stopping_ = false;
    std::thread checkpointer_;
    // Held by whichever thread copies the log: the checkpointer, or the writer once the log is
    // long.
    std::mutex copying_mutex_;
    // Tells a copy's outcome: the first failure of a run with its reason, then the first copy
    // that works again with the count of those that failed. Called with copying_mutex_ held.
    void copied(int result, sqlite3* db, const char* failure);
    std::function<void(std::string_view)> log_;
    int copies_failed_ = 0;
};

}  // namespace server
