// The game's own server, run inside the game on loopback when no other server is named.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace server {
class GameServer;
}

class EmbeddedServer {
  public:
    // Starts serving `<data_dir>/server.sqlite3` on 127.0.0.1 at a free port, taking every login
    // of its one player however often it comes; `log` receives the server's lines, and a
    // `service_time` fixes the time its time service answers. Throws
    // std::runtime_error with a readable reason when it cannot.
    EmbeddedServer(const std::string& data_dir, const std::string& title_id,
                   std::optional<std::chrono::system_clock::time_point> service_time,
                   std::function<void(std::string_view)> log);
    // Stops the server: requests in flight finish, then the database closes.
    ~EmbeddedServer();
    EmbeddedServer(const EmbeddedServer&) = delete;
    EmbeddedServer& operator=(const EmbeddedServer&) = delete;

    // "http://127.0.0.1:PORT".
    const std::string& url() const { return url_; }

  private:
    std::unique_ptr<server::GameServer> server_;
    std::string url_;
};
