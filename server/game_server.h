// The game's web server: time of day, accounts, display names and the leaderboard over HTTP(S).
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "server/server_options.h"
#include "server/server_store.h"

namespace httplib {
class Server;
}

namespace server {

class Api;

// Runs the protocol on its own threads; the game embeds one on loopback, shopstreet-server runs
// one from its command line.
class GameServer {
  public:
    // Serves from the SQLite file named in the options, opened when the server starts.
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
    // Stops taking connections, lets the requests in flight finish, then closes the store.
    // Connections kept alive but idle are dropped within the keep-alive time.
    void stop();

  private:
    void add_routes();

    ServerOptions options_;
    std::unique_ptr<ServerStore> store_;
    std::unique_ptr<Api> api_;
    std::unique_ptr<httplib::Server> http_;
    std::thread listener_;
    std::atomic<bool> listener_done_{false};
    int port_ = 0;
};

}  // namespace server
