// Picks the server's store from its --db setting: PostgreSQL for a connection string, else SQLite.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "server/server_store.h"

namespace server {

// Opens the store `db` names: a postgresql:// or postgres:// URI or a libpq key=value string
// selects PostgreSQL with at most `connections` open, anything else is a SQLite file. Throws
// std::runtime_error with a readable reason (never the password) when it cannot be opened.
// `log` receives the store's own lines, such as the start and end of a database outage.
std::unique_ptr<ServerStore> open_store(const std::string& db, int connections,
                                        std::function<void(std::string_view)> log);

}  // namespace server
