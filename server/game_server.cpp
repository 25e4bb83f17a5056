// Wires the protocol to the HTTP layer: settings checked, store opened, start and stop.
#include "server/game_server.h"

#include <algorithm>
#include <ctime>
#include <iostream>
#include <stdexcept>
#include <thread>

#include "server/api.h"
#include "server/http_server.h"
#include "server/routes.h"
#include "server/sqlite_store.h"

namespace server {

namespace {

// Shorter sessions would end before a player's next call.
constexpr double kMinSessionHours = 1.0 / 60;

void write_stderr(std::string_view line) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ ", &utc);
    std::cerr << stamp << line << std::endl;
}

}  // namespace

GameServer::GameServer(ServerOptions options) : GameServer(std::move(options), nullptr) {}

GameServer::GameServer(ServerOptions options, std::unique_ptr<ServerStore> store)
    : options_(std::move(options)), store_(std::move(store)) {
    if (!options_.clock) {
        options_.clock = [] { return std::chrono::system_clock::now(); };
    }
    if (!options_.log) {
        options_.log = write_stderr;
    }
}

GameServer::~GameServer() {
    stop();
}

void GameServer::start(const std::string& host, int port) {
    if (http_) {
        throw std::runtime_error("the server is already running");
    }
    if (options_.cert_file.empty() != options_.key_file.empty()) {
        throw std::runtime_error("HTTPS needs both a certificate and a key");
    }
    if (!(options_.session_hours >= kMinSessionHours)) {
        throw std::runtime_error("the session length must be at least one minute");
    }
    if (!store_) {
        if (options_.db_path.empty()) {
            throw std::runtime_error("no database file was given");
        }
        store_ = std::make_unique<SqliteServerStore>(options_.db_path);
    }
    api_ = std::make_unique<Api>(*store_, options_);

    HttpSettings settings;
    settings.threads = options_.threads > 0
                           ? options_.threads
                           : static_cast<int>(std::max(4u, std::thread::hardware_concurrency()));
    settings.request_time = options_.request_time;
    settings.keep_alive = std::chrono::seconds(options_.keep_alive_seconds);
    settings.connections_per_address = options_.connections_per_address;
    settings.cert_file = options_.cert_file;
    settings.key_file = options_.key_file;
    settings.log = options_.log;
    auto http = std::make_unique<HttpServer>(
        settings, [api = api_.get()](const HttpRequest& request) { return route(*api, request); });
    try {
        http->start(host, port);
    } catch (...) {
        api_.reset();
        throw;
    }
    http_ = std::move(http);
    port_ = http_->port();
}

void GameServer::stop() {
    if (!http_) {
        return;
    }
    http_->stop();
    http_.reset();
    api_.reset();
    store_.reset();
    port_ = 0;
}

}  // namespace server
