// libcurl's multi interface on one worker thread; finished exchanges are handed to the frame loop.
#include "services/net/curl_http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace net {

namespace {

// Runs HTTP exchanges without making the caller wait: send() queues an Exchange under a mutex and
// wakes the worker, which alone prepares, drives and finishes the transfers. run() owns each
// Exchange while curl holds pointers into it, then moves its callback and response into a task for
// the main-thread queue. Failures reach the same callback, with a reason in the response's error.
// Exchanges unfinished when the destructor stops the worker are dropped without a callback.
std::string trim(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.pop_back();
    }
    std::size_t first = 0;
    while (first < text.size() && std::isspace(static_cast<unsigned char>(text[first]))) {
        ++first;
    }
    return text.substr(first);
}

// The time limit in whole milliseconds, 0 for none. A limit beyond what curl's counter holds
// (some 24 days) is held to it, rather than overflowing the conversion.
long timeout_milliseconds(double seconds) {
    constexpr double kLargest = static_cast<double>(std::numeric_limits<int32_t>::max());
    // Written as a negation so that NaN also counts as no limit.
    if (!(seconds > 0)) {
        return 0;
    }
    // Rounded up, so 0.0004 seconds becomes 1 millisecond; rounded down it would be 0, which means
    // no limit.
    const double milliseconds = std::ceil(seconds * 1000);
    return static_cast<long>(std::min(milliseconds, kLargest));
}

}  // namespace

// Shared by all clients in the process, because libcurl's global set-up belongs to the process and
// not to one client.
std::once_flag CurlHttp::curl_ready_;

std::string CurlHttp::too_large_report() {
    return "the answer is larger than " + std::to_string(kMostAnswerBytes / (1024 * 1024)) + " MiB";
}

// One request on its way from the queue to its answer. curl keeps raw pointers to this object, its
// error buffer and its request body, so it must stay at one address until its easy handle has left
// the multi handle; that is why it is passed around by unique_ptr.
struct CurlHttp::Exchange {
    HttpRequest request;
    Callback done;
    HttpResponse response;
    CURL* easy = nullptr;
    curl_slist* header_list = nullptr;
    char error[CURL_ERROR_SIZE] = {};
    // Set when the answer outgrew the cap and its reading was stopped.
    bool too_large = false;
    // Counted apart from the body, so headers and body each have the full cap.
    std::size_t header_bytes = 0;

    // Both calls accept null, so an exchange that was never prepared is cleaned up the same way.
    // The easy handle must be off the multi handle by now.
    ~Exchange() {
        curl_slist_free_all(header_list);
        curl_easy_cleanup(easy);
    }

    // Past the cap the transfer stops here: returning less than was handed over makes curl
    // end it with a write error, so a server that never stops sending costs no more memory.
    static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* self) {
        auto& exchange = *static_cast<Exchange*>(self);
        const std::size_t bytes = size * count;
        // The body never grows past the cap, so the subtraction cannot wrap. With 10 bytes of room
        // left a piece of 10 is taken and one of 11 is refused.
        if (bytes > kMostAnswerBytes - exchange.response.body.size()) {
            exchange.too_large = true;
            return 0;
        }
        exchange.response.body.append(data, bytes);
        return bytes;
    }

    // curl hands over one header line at a time. "Content-Type: text/html" is stored as
    // content-type with the value text/html, so lookups must use lower case. A repeated name keeps
    // its last value, and lines without a colon, such as the status line, are passed over.
    static std::size_t on_header(char* data, std::size_t size, std::size_t count, void* self) {
        auto& exchange = *static_cast<Exchange*>(self);
        exchange.header_bytes += size * count;
        if (exchange.header_bytes > kMostAnswerBytes) {
            exchange.too_large = true;
            return 0;
        }
        const std::string line(data, size * count);
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string name = line.substr(0, colon);
            for (char& c : name) {
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            exchange.response.headers[name] = trim(line.substr(colon + 1));
        }
        return size * count;
    }

    // Prepares the easy handle; false when libcurl refused it, with the reason in `error`.
    bool prepare(const std::string& ca_file) {
        easy = curl_easy_init();
        if (!easy) {
            response.error = "could not start a transfer";
            return false;
        }
        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        // Lets run() find the Exchange again from the easy handle that curl reports as finished.
        curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error);
        // Keeps libcurl from using signals for its timeouts, which do not mix with a transfer on a
        // worker thread.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Exchange::on_body);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Exchange::on_header);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
        // A declared length over the cap is refused before any of the body is read.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(kMostAnswerBytes));
        if (const long limit = timeout_milliseconds(request.timeout_seconds); limit > 0) {
            curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limit);
        }
        // With no file given, curl's own default certificates stay in use.
        if (!ca_file.empty()) {
            curl_easy_setopt(easy, CURLOPT_CAINFO, ca_file.c_str());
        }
        if (request.method == "GET") {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        } else {
            // This replaces only the verb. The body options below make the transfer a POST, so a
            // PUT, for example, goes out as a POST with its name changed.
            if (request.method != "POST") {
                curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
            }
            // curl does not copy these bytes; it reads them from the request, which lives as long
            // as the exchange. The explicit size lets a body contain zero bytes.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(request.body.size()));
        }
        for (const auto& [name, value] : request.headers) {
            header_list = curl_slist_append(header_list, (name + ": " + value).c_str());
        }
        // Small bodies go in one round trip, without waiting for "100 Continue".
        header_list = curl_slist_append(header_list, "Expect:");
        // curl uses the list during the transfer without copying it, so it is freed only in the
        // destructor.
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, header_list);
        return true;
    }

    // An HTTP error such as 404 is still a completed transfer and keeps its status and body. Only
    // a failed transfer takes the other branch, where partial data is dropped so that half an
    // answer cannot pass for a whole one.
    void finish(CURLcode result) {
        if (result == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            response.status = static_cast<int>(status);
        } else {
            response.status = 0;
            response.body.clear();
            response.body.shrink_to_fit();
            response.headers.clear();
            // Stopping in a callback reaches us as a plain write error, so the flag is needed to
            // name the real cause. The curl code covers a length that was declared too large.
            if (too_large || result == CURLE_FILESIZE_EXCEEDED) {
                response.error = too_large_report();
            } else {
                // The buffer holds the more exact message but may be left empty; then the general
                // text for the code is used.
                response.error = error[0] != '\0' ? error : curl_easy_strerror(result);
            }
        }
    }
};

CurlHttp::CurlHttp(engine::MainThreadQueue& main_thread, std::string ca_file)
    : main_thread_(main_thread), ca_file_(std::move(ca_file)) {
    // If the set-up throws, the flag stays unset and the next client constructed tries again.
    std::call_once(curl_ready_, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            throw std::runtime_error("libcurl could not be initialised");
        }
    });
    multi_ = curl_multi_init();
    if (!multi_) {
        throw std::runtime_error("libcurl could not start its transfer set");
    }
    // Started last, because run() uses multi_ at once.
    worker_ = std::thread([this] { run(); });
}

CurlHttp::~CurlHttp() {
    // The flag is set before the wakeup, so a worker asleep in its poll sees it on waking. The
    // multi handle is freed only after the join, since the worker uses it until it returns.
    stopping_ = true;
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    worker_.join();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void CurlHttp::send(HttpRequest request, Callback done) {
    auto exchange = std::make_unique<Exchange>();
    exchange->request = std::move(request);
    exchange->done = std::move(done);
    {
        std::lock_guard lock(inbox_mutex_);
        inbox_.push_back(std::move(exchange));
    }
    // Comes after the push, so the woken worker finds the exchange. A wakeup sent while the worker
    // is not polling makes its next poll return at once, so it is not lost.
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void CurlHttp::run() {
    auto* multi = static_cast<CURLM*>(multi_);
    std::vector<std::unique_ptr<Exchange>> running;
    // Empties the exchange of its callback and response, so it may be used once per exchange. The
    // task owns both and does not depend on the Exchange, which can be destroyed before the task
    // runs.
    const auto hand_over = [this](Exchange& exchange) {
        main_thread_.post(
            [done = std::move(exchange.done), response = std::move(exchange.response)]() mutable {
                done(std::move(response));
            });
    };

    while (!stopping_) {
        std::deque<std::unique_ptr<Exchange>> arrived;
        {
            std::lock_guard lock(inbox_mutex_);
            // Taking the whole queue in one swap keeps the lock short: callers of send() do not
            // wait while transfers are prepared.
            arrived.swap(inbox_);
        }
        for (auto& exchange : arrived) {
            if (!exchange->prepare(ca_file_) ||
                curl_multi_add_handle(multi, exchange->easy) != CURLM_OK) {
                if (exchange->response.error.empty()) {
                    // prepare() leaves its own reason, but a refusal by the multi handle does not,
                    // so that case gets this text.
                    exchange->response.error = "could not start a transfer";
                }
                hand_over(*exchange);
                continue;
            }
            running.push_back(std::move(exchange));
        }

        int still_running = 0;
        curl_multi_perform(multi, &still_running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) {
                continue;
            }
            char* owner = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
            auto* finished = reinterpret_cast<Exchange*>(owner);
            // Copied out first, because the message is no longer valid once its handle is removed.
            const CURLcode result = message->data.result;
            curl_multi_remove_handle(multi, finished->easy);
            finished->finish(result);
            hand_over(*finished);
            // Destroys the Exchange and its easy handle, so this must come after the handle is
            // removed and the answer handed over; the pointer is dead from here on.
            std::erase_if(running, [finished](const auto& e) { return e.get() == finished; });
        }
        // Sleeps until a transfer has something to do, a wakeup arrives or a second has passed.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }

    // Transfers still under way must leave the multi handle before the list goes out of scope and
    // frees their easy handles.
    for (auto& exchange : running) {
        curl_multi_remove_handle(multi, exchange->easy);
    }
}

}  // namespace net
