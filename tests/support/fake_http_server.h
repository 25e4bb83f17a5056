// A hostile HTTP server on loopback for tests and benchmarks: every request gets the answer the
// caller writes, byte by byte, however large, deep or endless.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

class FakeHttpServer {
  public:
    // Sends bytes to the client; false once the client has gone, when the answer should stop.
    using Send = std::function<bool(std::string_view)>;
    using Answer = std::function<void(const Send&)>;

    explicit FakeHttpServer(Answer answer) : answer_(std::move(answer)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            std::abort();
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~FakeHttpServer() {
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }
    FakeHttpServer(const FakeHttpServer&) = delete;
    FakeHttpServer& operator=(const FakeHttpServer&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // A whole answer with status 200 and a body of that text.
    static Answer body(std::string text) {
        return [text = std::move(text)](const Send& send) {
            send("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                 std::to_string(text.size()) + "\r\nConnection: close\r\n\r\n" + text);
        };
    }

    // An answer of status 200 whose body repeats `piece` until `bytes` are sent or the client
    // stops reading; without a declared length when `declared` is false.
    static Answer stream(std::string piece, std::size_t bytes, bool declared) {
        return [piece = std::move(piece), bytes, declared](const Send& send) {
            std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
            head += declared ? "Content-Length: " + std::to_string(bytes) + "\r\n" : "";
            if (!send(head + "Connection: close\r\n\r\n")) {
                return;
            }
            std::string block;
            while (block.size() < 64 * 1024) {
                block += piece;
            }
            for (std::size_t sent = 0; sent < bytes; sent += block.size()) {
                if (!send(std::string_view(block).substr(0, bytes - sent))) {
                    return;
                }
            }
        };
    }

  private:
    void serve() {
        while (!stopping_) {
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) {
                continue;
            }
            read_request(client);
            answer_([this, client](std::string_view bytes) {
                while (!bytes.empty() && !stopping_) {
                    const ssize_t sent = ::send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL);
                    if (sent <= 0) {
                        return false;
                    }
                    bytes.remove_prefix(static_cast<std::size_t>(sent));
                }
                return !stopping_;
            });
            ::close(client);
        }
    }

    // Reads the head and a declared body, so that the client sees its whole request taken.
    static void read_request(int client) {
        std::string request;
        char buffer[4096];
        std::size_t wanted = std::string::npos;
        while (request.size() < wanted) {
            pollfd ready{client, POLLIN, 0};
            if (::poll(&ready, 1, 5000) <= 0) {
                return;
            }
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) {
                return;
            }
            request.append(buffer, static_cast<std::size_t>(got));
            const std::size_t end = request.find("\r\n\r\n");
            if (wanted == std::string::npos && end != std::string::npos) {
                std::size_t length = 0;
                if (const std::size_t at = request.find("Content-Length: "); at < end) {
                    length = std::strtoul(request.c_str() + at + 16, nullptr, 10);
                }
                wanted = end + 4 + length;
            }
        }
    }

    Answer answer_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};
