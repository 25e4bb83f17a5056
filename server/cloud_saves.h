// The town kept on the server for each player, and the codes that let another computer in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "server/rate_limiter.h"
#include "server/reply.h"
#include "server/server_options.h"
#include "server/server_store.h"

namespace server {

// The largest saved game kept: a whole town's JSON is a few kilobytes.
inline constexpr std::size_t kMaxCloudSave = 256 * 1024;
// How long a transfer code can be used, and how many a player may ask for in a day.
inline constexpr int64_t kTransferCodeSeconds = 15 * 60;
inline constexpr int kTransferCodesPerDay = 5;

// Every call is safe from many threads at once; refusals carry {"error", "message"} as the
// rest of the protocol's do.
class CloudSaves {
  public:
    // The player of a session ticket's Authorization field, nullopt when it names none.
    using SignedIn = std::function<std::optional<int64_t>(std::string_view authorization)>;

    // `options` must have its clock and log set.
    CloudSaves(ServerStore& store, const ServerOptions& options, SignedIn signed_in);

    // GET: the kept save with its version in ETag; 404 when the player has none.
    ApiReply download(std::string_view authorization);
    // PUT: `if_match` is the version the upload was made on ("0" for none); the new version
    // answers in ETag, a stale one is 409 with the version kept.
    ApiReply upload(std::string_view authorization, std::string_view if_match,
                    std::string_view body);
    // A new code for the signed-in player: {"code", "expires_at"}.
    ApiReply new_transfer_code(std::string_view address, std::string_view authorization);
    // {"title_id", "custom_id", "code"}: lets the device of custom_id into the code's account.
    ApiReply transfer(std::string_view address, std::string_view body);

  private:
    template <class F>
    ApiReply guarded(std::string_view call, F&& work);
    int64_t player_of(std::string_view authorization);
    int64_t now() const;

    ServerStore& store_;
    const ServerOptions& options_;
    SignedIn signed_in_;
    RateLimiter uploads_;
    RateLimiter code_requests_;
    RateLimiter transfers_;
};

}  // namespace server
