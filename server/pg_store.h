// The server's store in a PostgreSQL database that several server processes share.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/pg_pool.h"
#include "server/server_store.h"

namespace server {

class PgServerStore : public ServerStore {
  public:
    // Connects (throwing StoreUnavailable with libpq's message, the password masked, when it
    // cannot) and brings the schema up to date under an advisory lock, so that processes starting
    // at once migrate it one after another; throws when the schema is newer than this server's.
    // At most `connections` are open at a time. The first rows of each leaderboard are kept for
    // at most `top_max_age`: a write through this store shows in them at once, a write through
    // another process within that age.
    PgServerStore(std::string conninfo, int connections,
                  std::chrono::milliseconds top_max_age = kTopMaxAge);

    std::optional<LoginOutcome> log_in(const LoginRequest& request) override;
    std::optional<int64_t> session_player(int64_t session_id, const Digest& secret,
                                          int64_t now) override;
    void end_session(int64_t session_id) override;
    std::optional<AccountRecord> account(int64_t player_id) override;
    NameChange set_display_name(int64_t player_id, std::string_view name,
                                std::string_view key) override;
    void set_statistics(int64_t player_id, std::span<const StatisticValue> values) override;
    std::vector<LeaderboardRow> leaderboard(std::string_view statistic, int64_t start,
                                            int max) override;
    std::optional<LeaderboardPlace> leaderboard_place(std::string_view statistic,
                                                      int64_t player_id) override;
    bool reachable() override;
    PoolUse pool_use() const override { return pool_.use(); }

    // The schema version this server writes.
    static int64_t schema_version();

    // How long the server keeps a leaderboard's first rows before reading them again.
    static constexpr std::chrono::milliseconds kTopMaxAge{1000};

  private:
    struct Top {
        std::shared_ptr<const std::vector<LeaderboardRow>> rows;
        std::chrono::steady_clock::time_point read_at;
    };

    std::vector<LeaderboardRow> read_rows(std::string_view statistic, int64_t start, int64_t max);
    // Forgets the kept tops a write through this store may have changed: `touches` says whether
    // it changes a statistic's top rows.
    void forget_tops(const std::function<bool(const std::string& statistic,
                                              const std::vector<LeaderboardRow>& top)>& touches);

    PgPool pool_;
    std::atomic<int> logins_since_sweep_{0};
    // The first rows of each statistic's leaderboard, which nearly every read asks for. Writes
    // through other processes are not seen here, so a top is read again once older than
    // `top_max_age_`. A read that began before a write through this store (`top_writes_` moved
    // on) keeps its rows to itself: they may be from before that write.
    const std::chrono::milliseconds top_max_age_;
    std::mutex top_mutex_;
    std::unordered_map<std::string, Top> tops_;
    uint64_t top_writes_ = 0;
};

}  // namespace server
