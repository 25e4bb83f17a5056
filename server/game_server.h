// The game's web server: time of day, accounts, display names and the leaderboard over HTTP(S).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "server/server_options.h"
#include "server/server_store.h"

namespace server {

class Api;
class HttpServer;
class Operations;
class StoreQueue;

// Runs the protocol on its own threads; the game embeds one on loopback, shopstreet-server runs
// one from its command line.
class GameServer {
  public:
    // Serves from the database named in the options (a SQLite file or a PostgreSQL connection
    // string), opened when the server starts.
    explicit GameServer(ServerOptions options);
    // Serves from a store of the caller's, such as a shared database.
    GameServer(ServerOptions options, std::unique_ptr<ServerStore> store);
    // Stops the server if it still runs.
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Opens the store and listens on host:port, port 0 picking a free one; requests are served
    // once this returns. Throws std::runtime_error with a readable reason when it cannot start.
    void start(const std::string& host, int port);
    // The port listened on, once started.
    int port() const { return port_; }
    bool secure() const { return !options_.cert_file.empty(); }
    // Stops taking connections and closes every open one at once (a request being answered
    // finishes first), then closes the store.
    void stop();

  private:
    ServerOptions options_;
    std::unique_ptr<ServerStore> store_;
    std::unique_ptr<Api> api_;
    std::unique_ptr<Operations> operations_;
    // The threads that make a remote database's calls; null when the store is a local file.
    std::unique_ptr<StoreQueue> store_queue_;
    // Where the lines of --log-json go; null without it.
    std::function<void(std::string_view)> request_log_;
    std::unique_ptr<HttpServer> http_;
    int port_ = 0;
};

}  // namespace server
