// The one place that knows which kinds of database the server can keep its players in.
#include "server/store_factory.h"

#include "server/pg_connection.h"
#include "server/pg_store.h"
#include "server/sqlite_store.h"

namespace server {

std::unique_ptr<ServerStore> open_store(const std::string& db, int connections,
                                        std::function<void(std::string_view)> log) {
    if (!is_postgres_conninfo(db)) {
        return std::make_unique<SqliteServerStore>(db, std::move(log));
    }
    try {
        return std::make_unique<PgServerStore>(db, connections, PgServerStore::kTopMaxAge,
                                               std::move(log));
    } catch (const std::exception& failure) {
        throw std::runtime_error(mask_password(failure.what(), db));
    }
}

}  // namespace server
