// The SQLite store's cloud saves and the transfer codes that move an account to another device.
#include "server/sqlite_connections.h"

namespace server {

// Reads through the writer's connection under its mutex, so it sees the latest committed save and
// never one half written. A player without a row gets nullopt, which differs from a save whose
// body is empty.
std::optional<CloudSave> SqliteServerStore::cloud_save(int64_t player_id) {
    std::lock_guard lock(writer_mutex_);
    Statement read(writer_->connection,
                   "SELECT version, body, saved_at FROM cloud_saves WHERE player_id = ?1");
    auto use = read.use();
    use.bind(1, player_id);
    if (!use.step()) {
        return std::nullopt;
    }
    return CloudSave{use.column_int(0), use.column_text(1).value_or(""), use.column_int(2)};
}

// Stores a save only when the caller built it on the version now kept; no row counts as version 0.
// With version 4 kept, a save based on 4 becomes version 5 and returns {true, 5}; a second device
// still on 4 then gets {false, 5} and nothing is overwritten. The check and the write share one
// transaction and one hold of the mutex, so no other save can slip between them.
SaveWrite SqliteServerStore::put_cloud_save(int64_t player_id, int64_t base_version,
                                            std::string_view body, int64_t now) {
    std::lock_guard lock(writer_mutex_);
    Connection& connection = writer_->connection;
    Transaction transaction(connection);
    int64_t kept = 0;
    {
        Statement read(connection, "SELECT version FROM cloud_saves WHERE player_id = ?1");
        auto use = read.use();
        use.bind(1, player_id);
        if (use.step()) {
            kept = use.column_int(0);
        }
    }
    if (kept != base_version) {
        return {false, kept};
    }
    Statement write(connection,
                    "INSERT INTO cloud_saves(player_id, version, body, saved_at) VALUES(?1, ?2, "
                    "?3, ?4) ON CONFLICT(player_id) DO UPDATE SET version = excluded.version, "
                    "body = excluded.body, saved_at = excluded.saved_at");
    auto use = write.use();
    use.bind(1, player_id).bind(2, kept + 1).bind(3, body).bind(4, now);
    use.step();
    transaction.commit();
    return {true, kept + 1};
}

// Adds a code unless the player already made max_per_day of them within the last 24 hours. Used
// codes count too, since redeeming only sets used_at and leaves the row.
bool SqliteServerStore::add_transfer_code(const TransferCodeRequest& request) {
    constexpr int64_t kDay = 24 * 60 * 60;
    std::lock_guard lock(writer_mutex_);
    Connection& connection = writer_->connection;
    Transaction transaction(connection);
    {
        // Clearing the player's old rows first lets the plain count below mean "in the last day".
        // At now = 200000 the cutoff is 113600: a code made at 113600 goes, one made at 113601
        // still counts.
        Statement forget(connection,
                         "DELETE FROM transfer_codes WHERE player_id = ?1 AND created_at <= ?2");
        auto use = forget.use();
        use.bind(1, request.player_id).bind(2, request.now - kDay);
        use.step();
    }
    {
        Statement count(connection, "SELECT count(*) FROM transfer_codes WHERE player_id = ?1");
        auto use = count.use();
        use.bind(1, request.player_id);
        use.step();
        // Returning here rolls back the deletion above as well; the next call simply repeats it.
        if (use.column_int(0) >= request.max_per_day) {
            return false;
        }
    }
    Statement add(connection,
                  "INSERT INTO transfer_codes(code_hash, player_id, created_at, expires_at) "
                  "VALUES(?1, ?2, ?3, ?4)");
    auto use = add.use();
    use.bind(1, bytes(request.code_hash))
        .bind(2, request.player_id)
        .bind(3, request.now)
        .bind(4, request.expires_at);
    use.step();
    transaction.commit();
    return true;
}

// Spends a code and links the device in one transaction. If the link fails, used_at is rolled back
// with it and the code can still be redeemed.
std::optional<int64_t> SqliteServerStore::redeem_transfer_code(const Digest& code_hash,
                                                               const Digest& custom_id,
                                                               int64_t now) {
    std::lock_guard lock(writer_mutex_);
    Connection& connection = writer_->connection;
    Transaction transaction(connection);
    int64_t player_id = 0;
    {
        // One UPDATE both checks and spends the code, so it works only once. An unknown, used or
        // expired code all match no row and give nullopt; a code is already expired when now
        // equals expires_at.
        Statement use_up(connection,
                         "UPDATE transfer_codes SET used_at = ?2 WHERE code_hash = ?1 AND used_at "
                         "IS NULL AND expires_at > ?2 RETURNING player_id");
        auto use = use_up.use();
        use.bind(1, bytes(code_hash)).bind(2, now);
        if (!use.step()) {
            return std::nullopt;
        }
        player_id = use.column_int(0);
    }
    // A device linked before is moved to the new account rather than refused. Its own row in
    // accounts stays, but the account lookup ranks links first.
    Statement link(connection,
                   "INSERT INTO linked_devices(custom_id_hash, player_id, linked_at) VALUES(?1, "
                   "?2, ?3) ON CONFLICT(custom_id_hash) DO UPDATE SET player_id = "
                   "excluded.player_id, linked_at = excluded.linked_at");
    auto use = link.use();
    use.bind(1, bytes(custom_id)).bind(2, player_id).bind(3, now);
    use.step();
    transaction.commit();
    return player_id;
}

}  // namespace server
