// The game's own server, run inside the game on loopback when no other server is named.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace server {
class GameServer;
}

class EmbeddedServer {
  public:
    // Starts serving `<data_dir>/server.sqlite3` on 127.0.0.1 at a free port; `log` receives
    // the server's lines. Throws std::runtime_error with a readable reason when it cannot.
    EmbeddedServer(const std::string& data_dir, const std::string& title_id,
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
