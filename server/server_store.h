// Where the game's server keeps accounts, sessions and statistics; one implementation per database.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// A SHA-256 digest: how custom ids and session tickets are kept.
using Digest = std::array<unsigned char, 32>;

struct LoginRequest {
    Digest custom_id;
    bool create_account = false;
    // The hash of the new session's secret, and when the session ends (Unix seconds).
    Digest secret;
    int64_t now = 0;
    int64_t expires_at = 0;
    // The player's newest sessions kept, this one included; older ones end.
    int max_sessions = 5;
};

struct LoginOutcome {
    int64_t player_id = 0;
    bool newly_created = false;
    // Names the new session; the ticket carries it beside the secret.
    int64_t session_id = 0;
};

// Told of a login once its session is stored: the outcome as log_in gives it, or the failure that
// log_in would have thrown.
using LoginDone = std::function<void(std::optional<LoginOutcome>, std::exception_ptr)>;

struct AccountRecord {
    int64_t player_id = 0;
    std::optional<std::string> display_name;
};

struct StatisticValue {
    std::string name;
    int32_t value = 0;
};

// A player's value of a statistic and since when it stands (Unix seconds).
struct PostedValue {
    int32_t value = 0;
    int64_t since = 0;
};

struct LeaderboardRow {
    int64_t player_id = 0;
    std::optional<std::string> display_name;
    int32_t value = 0;
};

// A player's own row: the position counts from 0 at the top.
struct LeaderboardPlace {
    int64_t position = 0;
    int32_t value = 0;
};

enum class NameChange { Stored, Taken };

// The town a player keeps on the server: the saved game's JSON under a version that counts its
// uploads from 1, and when it arrived (Unix seconds).
struct CloudSave {
    int64_t version = 0;
    std::string body;
    int64_t saved_at = 0;
};

// What became of an upload: stored under `version`, or refused because the account's save is
// at `version` rather than the one the upload was made on (0 when it has none).
struct SaveWrite {
    bool stored = false;
    int64_t version = 0;
};

// A transfer code to store: only its hash, for the player, usable until `expires_at`.
struct TransferCodeRequest {
    int64_t player_id = 0;
    Digest code_hash{};
    int64_t now = 0;
    int64_t expires_at = 0;
    // Codes a player may be given in any day; a request beyond them stores nothing.
    int max_per_day = 5;
};

// The database cannot be reached for now: it is down, restarting or the link to it was lost.
// Requests are answered 503 until it answers again; the server itself keeps running.
class StoreUnavailable : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The connections of a store's pool: how many there may be and how many a request holds now.
struct PoolUse {
    int in_use = 0;
    int size = 0;
};

// Every call is safe from any number of threads at once. Failures of the database itself are
// thrown as exceptions whose text never holds a custom id or a ticket.
class ServerStore {
  public:
    virtual ~ServerStore() = default;

    // Finds the account of the custom id, creating it when asked and absent, and opens a session
    // for it; nullopt when it is absent and was not to be created.
    virtual std::optional<LoginOutcome> log_in(const LoginRequest& request) = 0;
    // The same login, told to `done` on this thread or another one once it is stored, so that the
    // caller's thread may go on with other work meanwhile. This one calls log_in and then `done`.
    virtual void log_in_later(const LoginRequest& request, LoginDone done) {
        std::optional<LoginOutcome> outcome;
        std::exception_ptr error;
        try {
            outcome = log_in(request);
        } catch (...) {
            error = std::current_exception();
        }
        done(std::move(outcome), error);
    }
    // The player of a session whose secret matches and that is still valid at `now`.
    virtual std::optional<int64_t> session_player(int64_t session_id, const Digest& secret,
                                                  int64_t now) = 0;
    // Ends the session; nothing happens when it has ended already.
    virtual void end_session(int64_t session_id) = 0;
    virtual std::optional<AccountRecord> account(int64_t player_id) = 0;
    // `key` and `unfolded_key` are the name's look-alike keys (often one and the same): neither
    // may equal a key of another player's name. `key` is the one kept with the account.
    virtual NameChange set_display_name(int64_t player_id, std::string_view name,
                                        std::string_view key, std::string_view unfolded_key) = 0;
    // Stores each value as the player's latest; a changed value counts as a new update for the
    // tie order of the leaderboard, and stands from `now` (Unix seconds).
    virtual void set_statistics(int64_t player_id, std::span<const StatisticValue> values,
                                int64_t now) = 0;
    // The player's value of the statistic and when it last changed, the account's creation for a
    // value stored before changes were timed; 0 since the account was made for a player with no
    // value; nullopt when there is no such account.
    virtual std::optional<PostedValue> posted_value(int64_t player_id,
                                                    std::string_view statistic) = 0;
    // Rows from position `start`, ordered by value (highest first), then by the earlier update,
    // then by player.
    virtual std::vector<LeaderboardRow> leaderboard(std::string_view statistic, int64_t start,
                                                    int max) = 0;
    // Where the player stands in that order, read through the ranking index; nullopt when the
    // player has no value of the statistic.
    virtual std::optional<LeaderboardPlace> leaderboard_place(std::string_view statistic,
                                                              int64_t player_id) = 0;

    // The player's kept town; nullopt when none was ever uploaded.
    virtual std::optional<CloudSave> cloud_save(int64_t player_id) = 0;
    // Stores `body` as the player's town when the kept one is at `base_version` (0: none kept
    // yet), as the next version; otherwise changes nothing and tells the version kept.
    virtual SaveWrite put_cloud_save(int64_t player_id, int64_t base_version, std::string_view body,
                                     int64_t now) = 0;
    // Stores the code's hash unless the player has been given max_per_day codes in the day
    // before `now`; whether it was stored. Codes older than a day are forgotten meanwhile.
    virtual bool add_transfer_code(const TransferCodeRequest& request) = 0;
    // Uses up the code of this hash, when it is unused and unexpired at `now`, and makes
    // `custom_id` a way into its player's account, ahead of any account of its own; the player,
    // or nullopt when no such code is usable.
    virtual std::optional<int64_t> redeem_transfer_code(const Digest& code_hash,
                                                        const Digest& custom_id, int64_t now) = 0;

    // Whether the database answers now; a file the process holds open always does.
    virtual bool reachable() { return true; }
    // Whether the database is reached over the network, where any call may wait on it: the
    // server then makes its calls on threads of their own, never on the threads that serve
    // connections.
    virtual bool remote() const { return false; }
    virtual PoolUse pool_use() const { return {}; }
};

}  // namespace server
