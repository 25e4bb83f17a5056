// The server's store in a PostgreSQL database that several server processes share.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "server/pg_pool.h"
#include "server/server_store.h"
#include "server/top_rows.h"

namespace server {

class PgServerStore : public ServerStore {
  public:
    // Connects (throwing StoreUnavailable with libpq's message, the password masked, when it
    // cannot) and brings the schema up to date under an advisory lock, so that processes starting
    // at once migrate it one after another; throws when the schema is newer than this server's.
    // At most `connections` are open at a time. The first rows of each leaderboard are kept for
    // at most `top_max_age`: a write through this store shows in them at once, a write through
    // another process within that age. `log` receives one line when the database stops
    // answering and one when it answers again.
    PgServerStore(std::string conninfo, int connections,
                  std::chrono::milliseconds top_max_age = kTopMaxAge,
                  std::function<void(std::string_view)> log = nullptr);

    std::optional<LoginOutcome> log_in(const LoginRequest& request) override;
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
    bool reachable() override;
    bool remote() const override { return true; }
    PoolUse pool_use() const override { return pool_.use(); }

    // The schema version this server writes.
    static int64_t schema_version();

    // How long the server keeps a leaderboard's first rows before reading them again.
    static constexpr std::chrono::milliseconds kTopMaxAge{1000};

  private:
    std::vector<LeaderboardRow> read_rows(std::string_view statistic, int64_t start, int64_t max);

    PgPool pool_;
    std::atomic<int> logins_since_sweep_{0};
    // Writes through other processes are not seen here, so the kept rows are read again once
    // older than the store's top_max_age.
    TopRows tops_;
};

}  // namespace server
