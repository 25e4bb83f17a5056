// HTTP/1.1 over Boost.Beast on a few Asio threads: every connection waits without holding a thread.
#include "server/http_server.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "server/forwarded_for.h"

namespace server {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

// Bytes asked of the socket when a kept-alive connection waits for its next request.
constexpr std::size_t kFirstRead = 1024;
// A pipelining client may send this much ahead of the answers before the server stops reading.
constexpr std::size_t kMaxBuffered = 64 * 1024;
// After a refusal that ends the connection, what the client still sends is read and dropped for
// a moment, so that the refusal reaches it before the connection closes.
constexpr std::size_t kMaxDrained = 64 * 1024;
constexpr auto kDrainTime = std::chrono::seconds(1);
// When accepting fails (out of file descriptors), the next accept waits this long.
constexpr auto kAcceptRetry = std::chrono::milliseconds(50);

constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

std::string_view view(beast::string_view text) {
    return {text.data(), text.size()};
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The path and query of an absolute-form target ("http://host:port/path?query"); any other
// target as it is.
std::string origin_form(std::string_view target) {
    const auto starts = [&](std::string_view scheme) {
        return target.size() >= scheme.size() &&
               same_ignoring_case(target.substr(0, scheme.size()), scheme);
    };
    std::size_t authority = 0;
    if (starts("http://")) {
        authority = 7;
    } else if (starts("https://")) {
        authority = 8;
    } else {
        return std::string(target);
    }
    const std::size_t path = target.find_first_of("/?", authority);
    if (path == std::string_view::npos) {
        return "/";
    }
    return target[path] == '/' ? std::string(target.substr(path))
                               : "/" + std::string(target.substr(path));
}

// Only "chunked", alone, frames a request's body the way every proxy reads it too.
bool only_chunked(const http::request_parser<http::string_body>& parser) {
    const auto& head = parser.get();
    const auto codings = head.equal_range(http::field::transfer_encoding);
    if (codings.first == codings.second) {
        return true;
    }
    if (std::next(codings.first) != codings.second) {
        return false;
    }
    std::string_view coding = view(codings.first->value());
    const std::size_t first = coding.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return false;
    }
    coding = coding.substr(first, coding.find_last_not_of(" \t") - first + 1);
    return same_ignoring_case(coding, "chunked");
}

// What every connection shares: the settings, the handler, TLS and the count per address.
struct Shared {
    HttpSettings settings;
    HttpHandler handler;
    std::optional<ssl::context> tls;
    std::mutex mutex;
    std::unordered_map<std::string, int> per_address;

    bool trusted(std::string_view address) const {
        return std::any_of(settings.trusted_proxies.begin(), settings.trusted_proxies.end(),
                           [&](const AddressRange& range) { return range.contains(address); });
    }

    bool admit(const std::string& address) {
        std::lock_guard lock(mutex);
        int& open = per_address[address];
        if (settings.connections_per_address > 0 && open >= settings.connections_per_address &&
            !trusted(address)) {
            return false;
        }
        ++open;
        return true;
    }

    void leave(const std::string& address) {
        std::lock_guard lock(mutex);
        const auto it = per_address.find(address);
        if (it != per_address.end() && --it->second <= 0) {
            per_address.erase(it);
        }
    }

    // Counts a request handed to the handler; false once the server stops, when none is.
    bool begin_answer() {
        std::lock_guard lock(answers_mutex);
        if (stopping) {
            return false;
        }
        ++unanswered;
        return true;
    }

    void end_answer() {
        std::lock_guard lock(answers_mutex);
        if (--unanswered == 0) {
            answered.notify_all();
        }
    }

    // Takes no more requests to the handler and waits for those it has to be answered: their
    // answers go through the io contexts, which must still run.
    void stop_answering() {
        std::unique_lock lock(answers_mutex);
        stopping = true;
        answered.wait(lock, [this] { return unanswered == 0; });
    }

    std::mutex answers_mutex;
    std::condition_variable answered;
    int unanswered = 0;
    bool stopping = false;
};

// A request handed to the handler and not answered yet. Its answer is sent on the connection's
// own thread; a request left unanswered when the last copy of its respond goes gets a 500.
template <class Connection>
class Unanswered {
  public:
    explicit Unanswered(std::shared_ptr<Connection> connection)
        : connection_(std::move(connection)) {}
    ~Unanswered() {
        if (!answered_) {
            give(error_reply(500, "InternalError", "the server could not complete the request"));
        }
        // The connection is let go before the server may stop, which destroys its io context.
        const std::shared_ptr<Shared> shared = connection_->shared();
        connection_.reset();
        shared->end_answer();
    }
    Unanswered(const Unanswered&) = delete;
    Unanswered& operator=(const Unanswered&) = delete;

    void give(ApiReply reply) {
        if (answered_.exchange(true)) {
            return;
        }
        asio::dispatch(connection_->executor(),
                       [connection = connection_, reply = std::move(reply)]() mutable {
                           connection->send_answer(std::move(reply));
                       });
    }

  private:
    std::shared_ptr<Connection> connection_;
    std::atomic<bool> answered_ = false;
};

template <class Stream>
class Connection : public std::enable_shared_from_this<Connection<Stream>> {
    static constexpr bool kSecure = !std::is_same_v<Stream, beast::tcp_stream>;

  public:
    Connection(Stream stream, std::shared_ptr<Shared> shared, std::string address, bool admitted)
        : stream_(std::move(stream)),
          shared_(std::move(shared)),
          address_(std::move(address)),
          admitted_(admitted),
          timer_(stream_.get_executor()),
          buffer_(kMaxBuffered) {}

    ~Connection() {
        if (admitted_) {
            shared_->leave(address_);
        }
    }

    void run() {
        if (!admitted_) {
            if constexpr (kSecure) {
                close();
            } else {
                refuse(503, "TooManyConnections",
                       "too many open connections from this address; close some and try again");
            }
            return;
        }
        if constexpr (kSecure) {
            lowest().expires_after(shared_->settings.request_time);
            stream_.async_handshake(ssl::stream_base::server,
                                    [self = this->shared_from_this()](beast::error_code ec) {
                                        if (ec) {
                                            self->close();
                                        } else {
                                            self->wait_for_request();
                                        }
                                    });
        } else {
            wait_for_request();
        }
    }

    const std::shared_ptr<Shared>& shared() const { return shared_; }
    auto executor() { return stream_.get_executor(); }

    void send_answer(ApiReply reply) {
        const auto& request = parser_->get();
        send(std::move(reply), request.version(), request.keep_alive());
    }

  private:
    beast::tcp_stream& lowest() { return beast::get_lowest_layer(stream_); }

    // An idle connection waits for its next request's first byte within the keep-alive time;
    // a request already sent behind the last one is read at once.
    void wait_for_request() {
        if (buffer_.size() > 0) {
            read_head();
            return;
        }
        buffer_.shrink_to_fit();
        limit_reading(shared_->settings.keep_alive);
        stream_.async_read_some(
            buffer_.prepare(kFirstRead),
            [self = this->shared_from_this()](beast::error_code ec, std::size_t read) {
                self->reading_done();
                if (ec) {
                    self->close();
                    return;
                }
                self->buffer_.commit(read);
                self->read_head();
            });
    }

    // The head's time limit counts from its first byte and covers the whole head.
    void read_head() {
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(kMaxHead));
        body_limit_ = kMaxAnyBody;
        parser_->body_limit(body_limit_);
        limit_reading(shared_->settings.request_time);
        http::async_read_header(
            stream_, buffer_, *parser_,
            [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                self->on_head(self->reading_done(ec));
            });
    }

    void on_head(beast::error_code ec) {
        started_ = std::chrono::steady_clock::now();
        if (ec) {
            refuse_unreadable(ec);
            return;
        }
        target_ = origin_form(view(parser_->get().target()));
        if (!only_chunked(*parser_)) {
            refuse(400, "InvalidParameter",
                   "the request's Transfer-Encoding must be chunked alone, or absent");
            return;
        }
        // The announced length is checked before a byte of the body is read; a chunked body
        // stops at the same limit.
        body_limit_ = shared_->settings.body_limit
                          ? std::min(shared_->settings.body_limit(target_), kMaxAnyBody)
                          : kMaxBody;
        parser_->body_limit(body_limit_);
        if (const auto length = parser_->content_length(); length && *length > body_limit_) {
            refuse(413, "RequestTooLarge", too_large());
            return;
        }
        if (parser_->is_done()) {
            answer();
            return;
        }
        if (beast::iequals(parser_->get()[http::field::expect], "100-continue")) {
            lowest().expires_after(shared_->settings.request_time);
            asio::async_write(stream_, asio::buffer(kContinue.data(), kContinue.size()),
                              [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                                  if (ec) {
                                      self->close();
                                  } else {
                                      self->read_body();
                                  }
                              });
            return;
        }
        read_body();
    }

    void read_body() {
        limit_reading(shared_->settings.request_time);
        http::async_read(stream_, buffer_, *parser_,
                         [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                             ec = self->reading_done(ec);
                             if (ec) {
                                 self->refuse_unreadable(ec);
                             } else {
                                 self->answer();
                             }
                         });
    }

    // Reads run against a timer of their own: when it fires the read is cancelled, not the
    // connection closed, so that the client can still be told why.
    void limit_reading(std::chrono::milliseconds limit) {
        lowest().expires_never();
        timed_out_ = false;
        const unsigned armed = ++reads_;
        timer_.expires_after(limit);
        timer_.async_wait([self = this->shared_from_this(), armed](beast::error_code ec) {
            if (!ec && armed == self->reads_) {
                self->timed_out_ = true;
                beast::error_code ignored;
                self->lowest().socket().cancel(ignored);
            }
        });
    }

    // Disarms the read's timer; a read cut short by it reports a timeout.
    beast::error_code reading_done(beast::error_code ec = {}) {
        ++reads_;
        timer_.cancel();
        return ec && timed_out_ ? beast::error_code(beast::error::timeout) : ec;
    }

    void refuse_unreadable(beast::error_code ec) {
        if (ec == http::error::header_limit) {
            refuse(431, "RequestTooLarge", "the request's header is over 16 KiB");
        } else if (ec == http::error::body_limit) {
            refuse(413, "RequestTooLarge", too_large());
        } else if (ec == beast::error::timeout) {
            refuse(408, "RequestTimeout", "the request did not arrive in time");
        } else if (ec.category() == http::make_error_code(http::error::bad_target).category() &&
                   ec != http::error::end_of_stream && ec != http::error::partial_message) {
            refuse(400, "InvalidParameter", "the request could not be read");
        } else {
            close();
        }
    }

    // Nothing is read meanwhile: the next pipelined request waits in the buffer for this answer.
    void answer() {
        lowest().expires_never();
        if (!shared_->begin_answer()) {
            close();
            return;
        }
        auto& request = parser_->get();
        head_ = request.method() == http::verb::head;
        if (!shared_->settings.trusted_proxies.empty()) {
            std::vector<std::string_view> forwarded;
            const auto fields = request.equal_range("X-Forwarded-For");
            for (auto field = fields.first; field != fields.second; ++field) {
                forwarded.push_back(view(field->value()));
            }
            client_ = client_address(address_, forwarded, shared_->settings.trusted_proxies);
        }
        const HttpRequest in{head_ ? std::string_view("GET") : view(request.method_string()),
                             target_,
                             view(request[http::field::authorization]),
                             view(request[http::field::content_type]),
                             client_.empty() ? std::string_view(address_) : client_,
                             request.body(),
                             view(request[http::field::if_match])};
        auto unanswered = std::make_shared<Unanswered<Connection>>(this->shared_from_this());
        Respond respond = [unanswered](ApiReply reply) { unanswered->give(std::move(reply)); };
        try {
            shared_->handler(in, respond);
        } catch (const std::exception& failure) {
            shared_->settings.log(std::string("internal error: ") + failure.what());
            respond(error_reply(500, "InternalError", "the server could not complete the request"));
        }
    }

    std::string too_large() const {
        return "the request body is over " + std::to_string(body_limit_ / 1024) + " KiB";
    }

    void refuse(int status, std::string_view code, std::string_view message) {
        send(error_reply(status, code, message), 11, false);
    }

    void send(ApiReply reply, unsigned version, bool keep_alive) {
        response_.emplace(static_cast<http::status>(reply.status), version);
        response_->set(http::field::content_type, reply.content_type);
        if (reply.retry_after > 0) {
            response_->set(http::field::retry_after, std::to_string(reply.retry_after));
        }
        for (const auto& [name, value] : reply.headers) {
            response_->set(name, value);
        }
        response_->body() = std::move(reply.body);
        response_->keep_alive(keep_alive);
        response_->prepare_payload();
        // A HEAD's answer says how long the body would be and sends none of it.
        if (head_) {
            response_->body().clear();
        }
        if (shared_->settings.finished) {
            shared_->settings.finished(
                {target_, reply.status, std::chrono::steady_clock::now() - started_});
        }
        // A client that does not take its answer is dropped like one that does not send.
        lowest().expires_after(shared_->settings.request_time);
        http::async_write(
            stream_, *response_,
            [self = this->shared_from_this(), keep_alive](beast::error_code ec, std::size_t) {
                self->response_.reset();
                self->parser_.reset();
                self->target_.clear();
                self->client_.clear();
                self->head_ = false;
                if (ec) {
                    self->close();
                } else if (keep_alive) {
                    self->wait_for_request();
                } else {
                    self->finish();
                }
            });
    }

    // Ends the connection after its last answer without losing that answer to a reset.
    void finish() {
        if constexpr (kSecure) {
            close();
        } else {
            beast::error_code ignored;
            lowest().socket().shutdown(tcp::socket::shutdown_send, ignored);
            buffer_.clear();
            lowest().expires_after(kDrainTime);
            drain();
        }
    }

    void drain() {
        lowest().async_read_some(
            buffer_.prepare(kFirstRead),
            [self = this->shared_from_this()](beast::error_code ec, std::size_t read) {
                self->drained_ += read;
                self->buffer_.clear();
                if (ec || self->drained_ > kMaxDrained) {
                    self->close();
                } else {
                    self->drain();
                }
            });
    }

    void close() {
        beast::error_code ignored;
        lowest().socket().close(ignored);
    }

    Stream stream_;
    std::shared_ptr<Shared> shared_;
    std::string address_;
    bool admitted_;
    asio::steady_timer timer_;
    unsigned reads_ = 0;
    bool timed_out_ = false;
    // The body this request may carry, set once its target is known.
    std::size_t body_limit_ = kMaxBody;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::optional<http::response<http::string_body>> response_;
    // The request being answered: its target in origin form, its client behind a trusted proxy
    // (empty for the peer itself), and whether it is a HEAD.
    std::string target_;
    std::string client_;
    bool head_ = false;
    std::size_t drained_ = 0;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

}  // namespace

// One io context per thread, each connection on one of them: no thread waits for a lock that
// another holds to hand out work, and a connection's steps never run at once.
struct HttpServer::State {
    State(std::shared_ptr<Shared> shared, int threads) : shared(std::move(shared)) {
        for (int i = 0; i < threads; ++i) {
            contexts.push_back(std::make_unique<asio::io_context>(1));
            busy.push_back(asio::make_work_guard(*contexts.back()));
        }
        acceptor.emplace(*contexts.front());
        retry.emplace(*contexts.front());
    }

    void accept() {
        asio::io_context& next = *contexts[accepted++ % contexts.size()];
        acceptor->async_accept(next, [this](beast::error_code ec, tcp::socket socket) {
            if (ec == asio::error::operation_aborted) {
                return;
            }
            if (ec) {
                retry->expires_after(kAcceptRetry);
                retry->async_wait([this](beast::error_code waited) {
                    if (!waited) {
                        accept();
                    }
                });
                return;
            }
            open(std::move(socket));
            accept();
        });
    }

    // The connection starts on its own context's thread.
    void open(tcp::socket socket) {
        beast::error_code ec;
        const auto remote = socket.remote_endpoint(ec);
        if (ec) {
            return;
        }
        socket.set_option(tcp::no_delay(true), ec);
        std::string address = remote.address().to_string();
        const bool admitted = shared->admit(address);
        const auto executor = socket.get_executor();
        if (shared->tls) {
            using Secure = beast::ssl_stream<beast::tcp_stream>;
            auto connection = std::make_shared<Connection<Secure>>(
                Secure(beast::tcp_stream(std::move(socket)), *shared->tls), shared,
                std::move(address), admitted);
            asio::post(executor, [connection] { connection->run(); });
        } else {
            auto connection = std::make_shared<Connection<beast::tcp_stream>>(
                beast::tcp_stream(std::move(socket)), shared, std::move(address), admitted);
            asio::post(executor, [connection] { connection->run(); });
        }
    }

    void serve(asio::io_context& io) {
        for (;;) {
            try {
                io.run();
                return;
            } catch (const std::exception& failure) {
                shared->settings.log(std::string("internal error: ") + failure.what());
            }
        }
    }

    std::shared_ptr<Shared> shared;
    std::vector<std::unique_ptr<asio::io_context>> contexts;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> busy;
    std::optional<tcp::acceptor> acceptor;
    std::optional<asio::steady_timer> retry;
    std::size_t accepted = 0;
    std::vector<std::thread> threads;
};

HttpServer::HttpServer(HttpSettings settings, HttpHandler handler)
    : settings_(std::move(settings)), handler_(std::move(handler)) {}

HttpServer::~HttpServer() {
    stop();
}

void HttpServer::start(const std::string& host, int port) {
    if (state_) {
        throw std::runtime_error("the server is already running");
    }
    auto shared = std::make_shared<Shared>();
    shared->settings = settings_;
    shared->handler = handler_;
    if (!settings_.cert_file.empty()) {
        shared->tls.emplace(ssl::context::tls_server);
        shared->tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                                 ssl::context::no_sslv3 | ssl::context::no_tlsv1 |
                                 ssl::context::no_tlsv1_1);
        beast::error_code ec;
        shared->tls->use_certificate_chain_file(settings_.cert_file, ec);
        if (!ec) {
            shared->tls->use_private_key_file(settings_.key_file, ssl::context::pem, ec);
        }
        if (ec) {
            throw std::runtime_error("cannot load the certificate " + settings_.cert_file +
                                     " or the key " + settings_.key_file + ": " + ec.message());
        }
    }
    auto state = std::make_unique<State>(std::move(shared), std::max(settings_.threads, 1));
    const std::string where = host + ":" + std::to_string(port);
    beast::error_code ec;
    tcp::resolver resolver(*state->contexts.front());
    const auto endpoints = resolver.resolve(
        host, std::to_string(port), tcp::resolver::passive | tcp::resolver::numeric_service, ec);
    if (ec || endpoints.empty()) {
        throw std::runtime_error("cannot listen on " + where + ": " +
                                 (ec ? ec.message() : std::string("no such address")));
    }
    const tcp::endpoint endpoint = endpoints.begin()->endpoint();
    tcp::acceptor& acceptor = *state->acceptor;
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) {
        acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    }
    if (!ec) {
        acceptor.bind(endpoint, ec);
    }
    if (!ec) {
        acceptor.listen(asio::socket_base::max_listen_connections, ec);
    }
    if (ec) {
        throw std::runtime_error("cannot listen on " + where + ": " + ec.message());
    }
    port_ = acceptor.local_endpoint().port();
    state->accept();
    for (auto& context : state->contexts) {
        state->threads.emplace_back([raw = state.get(), io = context.get()] { raw->serve(*io); });
    }
    state_ = std::move(state);
}

void HttpServer::stop() {
    if (!state_) {
        return;
    }
    state_->shared->stop_answering();
    for (auto& context : state_->contexts) {
        context->stop();
    }
    for (auto& thread : state_->threads) {
        thread.join();
    }
    // Connections still open close as the io context lets go of them.
    state_.reset();
    port_ = 0;
}

}  // namespace server
