// The backend client against a hostile server on loopback: answers that are too large, too
// deep or not the protocol are failed calls, and nothing past the cap is kept.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "services/net/answer_reader.h"
#include "services/net/curl_http.h"
#include "services/net/http_backend.h"
#include "tests/support/fake_http_server.h"

namespace {

// Drains the frame loop's queue until the login is answered; the deadline only keeps a broken
// client from hanging the suite.
BackendResult<BackendLogin> log_in(const std::string& url) {
    // The queue is declared first and so destroyed last, after the client and the backend that
    // were built on it.
    engine::MainThreadQueue queue;
    net::CurlHttp http(queue);
    net::HttpBackend backend(http, queue, url);
    std::optional<BackendResult<BackendLogin>> answer;
    backend.login_with_custom_id("device", true,
                                 [&](const BackendResult<BackendLogin>& r) { answer = r; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The answer arrives through the queue, so this thread has to keep draining it. The short
    // sleep keeps the wait from using a whole core.
    while (!answer && std::chrono::steady_clock::now() < deadline) {
        queue.drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(answer.has_value());
    // After a timeout the expectation above has already failed the test, and a default result is
    // returned so that the caller does not read an empty optional.
    return answer.value_or(BackendResult<BackendLogin>{});
}

const std::string kLogin =
    R"({"player_id":"00ff","newly_created":false,"session_ticket":"t","expires_at":"x"})";

TEST(AnswerLimits, OversizedDeepAndGarbageLoginAnswersAreFailedCalls) {
    constexpr std::size_t kTenMegabytes = 10 * 1024 * 1024;
    // The kind tells where the call failed: Network when the transfer was cut off at the size cap,
    // Server when a complete body arrived but could not be read. The report is matched as a part
    // of the message.
    struct Case {
        const char* what;
        FakeHttpServer::Answer answer;
        BackendErrorKind kind;
        std::string report;
    };
    // The oversized bodies come with and without a declared length, since a client that only
    // checked the header would miss the second. The nested body is 200,000 bytes, well below 1
    // MiB, so its depth and not its size must be what fails it.
    const std::vector<Case> cases = {
        {"10 MB of [ with its length declared", FakeHttpServer::stream("[", kTenMegabytes, true),
         BackendErrorKind::Network, "the answer is larger than 1 MiB"},
        {"10 MB of [ without a length", FakeHttpServer::stream("[", kTenMegabytes, false),
         BackendErrorKind::Network, "the answer is larger than 1 MiB"},
        {"a body that never ends", FakeHttpServer::stream("x", SIZE_MAX, false),
         BackendErrorKind::Network, "the answer is larger than 1 MiB"},
        {"100,000 levels of [ within the cap",
         FakeHttpServer::body(std::string(100'000, '[') + std::string(100'000, ']')),
         BackendErrorKind::Server, "could not be read"},
        {"garbage", FakeHttpServer::body("<html>hello</html>"), BackendErrorKind::Server,
         "could not be read"},
        {"a ticket of the wrong type",
         FakeHttpServer::body(R"({"player_id":"1","newly_created":false,"session_ticket":7})"),
         BackendErrorKind::Server, "could not be read"},
    };
    for (const Case& c : cases) {
        FakeHttpServer server(c.answer);
        const BackendResult<BackendLogin> result = log_in(server.url());
        // An assertion rather than an expectation, because the next lines read the error, which a
        // successful result does not have.
        ASSERT_FALSE(result.ok()) << c.what;
        EXPECT_EQ(result.error->kind, c.kind) << c.what;
        EXPECT_NE(result.error->report.find(c.report), std::string::npos)
            << c.what << ": " << result.error->report;
    }
    // A normal answer through the same path shows that the failures above come from the bodies and
    // not from the setup.
    FakeHttpServer server(FakeHttpServer::body(kLogin));
    const BackendResult<BackendLogin> sound = log_in(server.url());
    ASSERT_TRUE(sound.ok());
    EXPECT_EQ(sound.value.player_id, "00ff");
}

// The readers are called directly here, without a server, so each rule about types and ranges can
// be tried on its own.
TEST(AnswerLimits, EachReaderRefusesWhatIsNotItsAnswer) {
    std::string ticket;
    EXPECT_TRUE(net::read_login_answer(kLogin, ticket));
    EXPECT_EQ(ticket, "t");
    // Valid JSON is not enough: newly_created must be a boolean, so 1 is refused, and an empty
    // ticket is as bad as none.
    for (const char* body :
         {"", "null", "[]", R"({"player_id":"1","newly_created":1,"session_ticket":"t"})",
          R"({"player_id":"1","newly_created":true,"session_ticket":""})"}) {
        EXPECT_FALSE(net::read_login_answer(body, ticket)) << body;
    }
    // An account may have no display name yet, so null passes there, while the answer to setting a
    // name must contain a text.
    EXPECT_TRUE(net::read_account_answer(R"({"player_id":"1","display_name":null})"));
    EXPECT_FALSE(net::read_account_answer(R"({"player_id":"1","display_name":5})"));
    EXPECT_FALSE(net::read_display_name_answer(R"({"display_name":null})"));

    const auto entries = net::read_leaderboard_answer(
        R"({"entries":[{"position":0,"display_name":null,"player_id":"0a","value":3}]})");
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ((*entries)[0].player_id, "0a");
    EXPECT_EQ((*entries)[0].value, 3);
    // Each body breaks one rule: values beyond 32 bits (4294967296 is 2 to the power of 32), a
    // fractional position, a player id that is a number, and entries that are not a list.
    for (const char* body :
         {R"({"entries":[{"position":0,"display_name":"a","value":1e20}]})",
          R"({"entries":[{"position":0,"display_name":"a","value":4294967296}]})",
          R"({"entries":[{"position":0.5,"display_name":"a","value":1}]})",
          R"({"entries":[{"position":0,"display_name":"a","value":1,"player_id":3}]})",
          R"({"entries":{}})"}) {
        EXPECT_FALSE(net::read_leaderboard_answer(body)) << body;
    }

    // Both sides of the limit are tried: one level more than kMostAnswerDepth is refused, exactly
    // that many pass.
    const std::string deep =
        std::string(net::kMostAnswerDepth + 1, '[') + std::string(net::kMostAnswerDepth + 1, ']');
    EXPECT_FALSE(net::answer_is_json(deep));
    EXPECT_TRUE(net::answer_is_json(std::string(net::kMostAnswerDepth, '[') +
                                    std::string(net::kMostAnswerDepth, ']')));
    // The text contains an escaped quote followed by one more bracket, so a depth count that took
    // that quote for the end of the text would go wrong.
    EXPECT_TRUE(net::answer_is_json(R"(["[[[[[[[[[[[[[[[[[[[[[[[[[\"["])"))
        << "brackets inside a text are no depth";
    // A refusal that cannot be read gives an empty code instead of an exception.
    EXPECT_TRUE(net::read_refusal_answer(deep).code.empty());
}

}  // namespace
