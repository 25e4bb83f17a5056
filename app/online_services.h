// The account service the game talks to: the embedded server, a named one, or none at all.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine.h"

class EmbeddedServer;
class CountingHttp;
namespace net {
class CurlHttp;
class HttpBackend;
}  // namespace net

struct OnlineSettings {
    // The server's address; empty starts the embedded server.
    std::string server_url;
    // No server at all: every login fails at once.
    bool offline = false;
    std::string title_id = "shopstreet";
    std::string data_dir;
    // The fixed time the embedded server's time service answers; empty for its clock.
    std::optional<std::chrono::system_clock::time_point> service_time;
};

// Holds the server, the HTTP client and the backend client for the engine's services while it
// lives, and tells the engine the server's address for the time service. It must be destroyed
// before the engine: the clients go first, then the server stops.
class OnlineServices {
  public:
    // Connects `engine` as the settings ask; on failure returns nothing with the reason.
    static std::unique_ptr<OnlineServices> start(engine::Engine& engine,
                                                 const OnlineSettings& settings,
                                                 std::string& error);
    ~OnlineServices();
    OnlineServices(const OnlineServices&) = delete;
    OnlineServices& operator=(const OnlineServices&) = delete;

  private:
    explicit OnlineServices(engine::Engine& engine);

    engine::Engine& engine_;
    std::unique_ptr<EmbeddedServer> server_;
    std::unique_ptr<net::CurlHttp> curl_;
    std::unique_ptr<CountingHttp> http_;
    std::unique_ptr<net::HttpBackend> backend_;
};
