// Starts and stops the in-process server that the game talks to by default.
#include "app/embedded_server.h"

#include <utility>

#include "server/game_server.h"

EmbeddedServer::EmbeddedServer(const std::string& data_dir, const std::string& title_id,
                               std::optional<std::chrono::system_clock::time_point> service_time,
                               std::function<void(std::string_view)> log) {
    server::ServerOptions options;
    options.db_path = data_dir + "/server.sqlite3";
    options.title_id = title_id;
    options.service_time = service_time;
    // One player on loopback: a couple of threads serve it, and start quickly.
    options.threads = 2;
    // The per-address login limit stops guessing of device identifiers across many players; here
    // the only address is the player's own, and the menu and the town each log in when they
    // start, so a player or a script switching scenes a few times a minute would run into it.
    options.logins_per_minute = 0;
    options.log = std::move(log);
    server_ = std::make_unique<server::GameServer>(std::move(options));
    server_->start("127.0.0.1", 0);
    url_ = "http://127.0.0.1:" + std::to_string(server_->port());
}

EmbeddedServer::~EmbeddedServer() {
    server_->stop();
}
