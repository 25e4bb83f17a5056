// Starts the embedded server when asked, and connects the backend client to the right server.
#include "app/online_services.h"

#include <exception>
#include <utility>

#include "app/embedded_server.h"
#include "services/net/curl_http.h"
#include "services/net/http_backend.h"

// Counts the exchanges still on their way, for the driver's `settle`; sends and answers both
// happen on the frame loop, so a plain counter does.
class CountingHttp : public Http {
  public:
    // Holds a reference only, so the wrapped client has to outlive this object.
    explicit CountingHttp(Http& inner) : inner_(inner) {}

    void send(HttpRequest request, Callback done) override {
        // Counted before the request is handed on, so an answer given from inside send still finds
        // the count raised and cannot take it below zero.
        ++*outstanding_;
        // The answer holds its own share of the counter instead of this object, so it can arrive
        // after this object is gone. The count drops before done runs: done sees its own exchange
        // as finished, and a new request it sends is counted afresh.
        inner_.send(std::move(request),
                    [outstanding = outstanding_, done = std::move(done)](HttpResponse response) {
                        --*outstanding;
                        done(std::move(response));
                    });
    }

    bool pending() const { return *outstanding_ > 0; }

  private:
    Http& inner_;
    std::shared_ptr<int> outstanding_ = std::make_shared<int>(0);
};

OnlineServices::OnlineServices(engine::Engine& engine) : engine_(engine) {}

std::unique_ptr<OnlineServices> OnlineServices::start(engine::Engine& engine,
                                                      const OnlineSettings& settings,
                                                      std::string& error) {
    std::unique_ptr<OnlineServices> services(new OnlineServices(engine));
    if (settings.offline) {
        return services;
    }
    // A named address is used as it stands and no server is made; an empty one is replaced by the
    // address the embedded server reports.
    std::string url = settings.server_url;
    if (url.empty()) {
        try {
            services->server_ = std::make_unique<EmbeddedServer>(
                settings.data_dir, settings.title_id, settings.service_time,
                [&log = engine.log()](std::string_view line) {
                    log.debug("server: " + std::string(line));
                });
        } catch (const std::exception& e) {
            error = "The game's own server cannot start: " + std::string(e.what());
            return nullptr;
        }
        url = services->server_->url();
    }
    // Built from the bottom up, because each layer keeps or is handed the one before: the curl
    // client, the counter around it, then the backend client sending through the counter.
    services->curl_ = std::make_unique<net::CurlHttp>(engine.main_thread());
    services->http_ = std::make_unique<CountingHttp>(*services->curl_);
    services->backend_ =
        std::make_unique<net::HttpBackend>(*services->http_, engine.main_thread(), url);
    services->backend_->set_log(
        [&log = engine.log()](const std::string& line) { log.debug(line); });
    engine.services().backend = services->backend_.get();
    engine.services().http = services->http_.get();
    engine.application().server_url = url;
    // Holds a bare pointer to the counter, so the destructor has to clear this function before it
    // frees http_.
    engine.services().requests_pending = [http = services->http_.get()] { return http->pending(); };
    return services;
}

// The engine's pointers are cleared first, so nothing reaches a client through them while it is
// being taken down. The objects then go in the reverse of the order they were built in.
OnlineServices::~OnlineServices() {
    engine_.services().backend = nullptr;
    engine_.services().http = nullptr;
    engine_.application().server_url.clear();
    engine_.services().requests_pending = nullptr;
    backend_.reset();
    http_.reset();
    curl_.reset();
    server_.reset();
}
