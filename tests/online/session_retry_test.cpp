// The backend client over a scripted HTTP exchange: a lost session is opened again once.
#include <gtest/gtest.h>

#include <deque>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "services/net/http_backend.h"

namespace {

// Answers each request with the next scripted response, on the next drain of the queue.
class ScriptedHttp : public Http {
  public:
    explicit ScriptedHttp(engine::MainThreadQueue& queue) : queue_(queue) {}

    // Records the request at once but posts the answer to the queue, so the callback does not run
    // inside send and the caller sees the order of a real exchange. The response is copied into
    // the posted function because the scripted one is removed here.
    void send(HttpRequest request, Callback done) override {
        sent.push_back(request);
        HttpResponse response;
        // A request beyond the end of the script is still answered, with a default HttpResponse.
        if (!responses.empty()) {
            response = responses.front();
            responses.pop_front();
        }
        queue_.post([done, response] { done(response); });
    }

    std::deque<HttpResponse> responses;
    std::vector<HttpRequest> sent;

  private:
    // Held by reference, so the queue must outlive this object.
    engine::MainThreadQueue& queue_;
};

HttpResponse login_answer(const std::string& ticket) {
    return {
        200,
        nlohmann::json{
            {"player_id", "00000000000000AB"}, {"newly_created", false}, {"session_ticket", ticket}}
            .dump(),
        {},
        {}};
}

// The refusal that makes the client log in again: status 401 with the NotAuthenticated error.
const HttpResponse kLost{
    401, R"({"error":"NotAuthenticated","message":"session expired"})", {}, {}};
const HttpResponse kPosted{200, R"({})", {}, {}};

// Tests begin with a client that has logged in and holds ticket-1. The record of requests is
// emptied after that login, so counts and indexes cover only what the test itself sets off.
class SessionRetryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        http.responses.push_back(login_answer("ticket-1"));
        backend.login_with_custom_id("device-id-0123456789", true, [](const auto&) {});
        // Delivers the login answer. Without it the client would hold no ticket when the test
        // makes its first call.
        queue.drain();
        http.sent.clear();
    }

    // Sends one statistic update and drains the queue until its callback has run. A retried call
    // goes through three exchanges, the refusal, the login and the second try, so ten rounds leave
    // room and still end if no answer comes.
    BackendResult<BackendDone> post() {
        std::optional<BackendResult<BackendDone>> result;
        backend.update_statistics({{"TownRank", 3}},
                                  [&](const BackendResult<BackendDone>& r) { result = r; });
        for (int i = 0; i < 10 && !result; ++i) {
            queue.drain();
        }
        return result.value_or(BackendResult<BackendDone>{});
    }

    // Turns each recorded request into its path, followed by the Authorization value if it has
    // one. A login sends no such header, so its line is the path alone.
    std::vector<std::string> paths_and_tickets() const {
        std::vector<std::string> out;
        for (const HttpRequest& r : http.sent) {
            std::string line = r.url.substr(r.url.find("/api"));
            for (const auto& [name, value] : r.headers) {
                if (name == "Authorization") {
                    line += " " + value;
                }
            }
            out.push_back(line);
        }
        return out;
    }

    // The queue comes first because http and backend are built on it, and it is destroyed last for
    // the same reason.
    engine::MainThreadQueue queue;
    ScriptedHttp http{queue};
    // The address only shapes the request URLs, since ScriptedHttp answers without using the
    // network.
    net::HttpBackend backend{http, queue, "http://127.0.0.1:9"};
};

// The first try carries ticket-1 and is refused, the login brings ticket-2, and the same update
// goes out again with it. The client has to remember the custom id and the create flag from its
// first login, because the caller of update_statistics supplies neither.
TEST_F(SessionRetryTest, ALostSessionIsOpenedAgainWithTheSameIdAndTheCallSentOnceMore) {
    http.responses = {kLost, login_answer("ticket-2"), kPosted};
    const auto result = post();
    EXPECT_TRUE(result.ok()) << (result.error ? result.error->report : "");
    EXPECT_EQ(paths_and_tickets(),
              (std::vector<std::string>{"/api/v1/statistics Bearer ticket-1", "/api/v1/login",
                                        "/api/v1/statistics Bearer ticket-2"}));
    const auto login = nlohmann::json::parse(http.sent[1].body);
    EXPECT_EQ(login["custom_id"], "device-id-0123456789");
    EXPECT_EQ(login["create_account"], true);
    EXPECT_TRUE(backend.logged_in());
}

// The new ticket is refused too, and that 401 goes to the caller after three requests. Retrying
// without this stop would loop for as long as the server refused. The client also no longer counts
// as logged in.
TEST_F(SessionRetryTest, ASecondRefusalIsTheAnswerAndNoThirdTryIsMade) {
    http.responses = {kLost, login_answer("ticket-2"), kLost};
    const auto result = post();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error->kind, BackendErrorKind::NotAuthenticated);
    EXPECT_EQ(result.error->http_status, 401);
    EXPECT_EQ(http.sent.size(), 3u);
    EXPECT_FALSE(backend.logged_in());
}

// Status 0 with an error text is an exchange that got no HTTP answer, reported as Network. The
// caller sees this error and not the earlier 401, and the update is not sent again, which leaves
// two requests.
TEST_F(SessionRetryTest, AFailedLoginAgainIsReportedAsTheCallsError) {
    http.responses = {kLost, HttpResponse{0, {}, {}, "Connection refused"}};
    const auto result = post();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error->kind, BackendErrorKind::Network);
    EXPECT_EQ(http.sent.size(), 2u);
}

// A new login can only cure a lost session, so a 429 goes straight to the caller after one
// request.
TEST_F(SessionRetryTest, OtherRefusalsAreNotRetried) {
    http.responses = {
        HttpResponse{429, R"({"error":"TooManyRequests","message":"slow down"})", {}, {}}};
    const auto result = post();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error->kind, BackendErrorKind::TooManyRequests);
    EXPECT_EQ(http.sent.size(), 1u);
}

TEST_F(SessionRetryTest, AnAnswerThatIsNotTheProtocolIsAServerError) {
    for (const char* body : {"<html>hello</html>", R"({"unexpected":true})", ""}) {
        http.responses = {HttpResponse{200, body, {}, {}}};
        std::optional<BackendResult<BackendLogin>> result;
        // Another device's id: the one logged in is answered from its session.
        backend.login_with_custom_id("device-id-9876543210", true,
                                     [&](const BackendResult<BackendLogin>& r) { result = r; });
        queue.drain();
        ASSERT_TRUE(result);
        ASSERT_FALSE(result->ok()) << body;
        EXPECT_EQ(result->error->kind, BackendErrorKind::Server);
        EXPECT_EQ(result->error->report,
                  "Server: the answer from http://127.0.0.1:9/api/v1/login could not be read");
    }
}

// A name cut inside a character cannot be sent as JSON: the call is refused on a later frame
// and nothing is sent, where the encoder used to throw inside the tap.
TEST_F(SessionRetryTest, ANameThatIsNotUtf8IsRefusedWithoutSending) {
    std::optional<BackendResult<std::string>> result;
    backend.update_display_name("Ana\xF0\x9F",
                                [&](const BackendResult<std::string>& r) { result = r; });
    EXPECT_FALSE(result);
    queue.drain();
    ASSERT_TRUE(result);
    ASSERT_FALSE(result->ok());
    EXPECT_EQ(result->error->kind, BackendErrorKind::InvalidParameter);
    EXPECT_TRUE(http.sent.empty());
}

// The menu and the town each log in; the process does so once, and both are answered.
TEST_F(SessionRetryTest, ASecondLoginForTheSameDeviceSharesTheFirst) {
    std::vector<std::string> answers;
    const auto note = [&answers](const BackendResult<BackendLogin>& r) {
        answers.push_back(r.ok() ? r.value.player_id : r.error->report);
    };
    backend.login_with_custom_id("device-id-0123456789", true, note);
    queue.drain();
    EXPECT_TRUE(http.sent.empty()) << "the session held answers it";
    EXPECT_EQ(answers, std::vector<std::string>{"00000000000000AB"});

    // Without a session yet, a login asked for while the first is on its way waits for it.
    net::HttpBackend fresh{http, queue, "http://127.0.0.1:9"};
    answers.clear();
    http.responses = {login_answer("ticket-3")};
    fresh.login_with_custom_id("device-id-0123456789", true, note);
    fresh.login_with_custom_id("device-id-0123456789", true, note);
    queue.drain();
    EXPECT_EQ(http.sent.size(), 1u);
    EXPECT_EQ(answers, (std::vector<std::string>{"00000000000000AB", "00000000000000AB"}));
}

// A login that finds the account new, on a device whose name the server had confirmed, sends
// the name again before it answers: the player is not left nameless after the server lost
// its records.
TEST_F(SessionRetryTest, ANewAccountForAKnownNameGetsTheNameBack) {
    net::HttpBackend fresh{http, queue, "http://127.0.0.1:9"};
    std::vector<std::string> lines;
    fresh.set_log([&lines](const std::string& line) { lines.push_back(line); });
    fresh.set_known_display_name("Ana");
    HttpResponse created = login_answer("ticket-9");
    created.body = nlohmann::json{
        {"player_id", "00000000000000CD"},
        {"newly_created", true},
        {"session_ticket",
         "t9"}}.dump();
    http.responses = {created, HttpResponse{200, R"({"display_name":"Ana"})", {}, {}}};
    http.sent.clear();
    std::optional<BackendResult<BackendLogin>> result;
    fresh.login_with_custom_id("device-id-0123456789", true,
                               [&](const BackendResult<BackendLogin>& r) { result = r; });
    queue.drain();
    EXPECT_FALSE(result) << "the login waits for the name";
    queue.drain();
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->ok());
    ASSERT_EQ(http.sent.size(), 2u);
    EXPECT_NE(http.sent[1].url.find("/api/v1/display-name"), std::string::npos);
    EXPECT_EQ(http.sent[1].body, R"({"display_name":"Ana"})");
    EXPECT_EQ(lines, std::vector<std::string>{"New Name : Ana"});

    // A name taken meanwhile is logged, and the login still stands.
    net::HttpBackend again{http, queue, "http://127.0.0.1:9"};
    lines.clear();
    again.set_log([&lines](const std::string& line) { lines.push_back(line); });
    again.set_known_display_name("Ana");
    http.responses = {
        created, HttpResponse{409, R"({"error":"NameNotAvailable","message":"taken"})", {}, {}}};
    result.reset();
    again.login_with_custom_id("device-id-0123456789", true,
                               [&](const BackendResult<BackendLogin>& r) { result = r; });
    queue.drain();
    queue.drain();
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->ok());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Log In Error : NameNotAvailable"), std::string::npos) << lines[0];
}

TEST_F(SessionRetryTest, TheLoginsPlayerIdIsKept) {
    EXPECT_EQ(backend.player_id(), "00000000000000AB");
}

// No frame may wait long on a slow or silent server: every call carries a short limit.
TEST_F(SessionRetryTest, EveryCallHasATenSecondLimit) {
    http.responses = {kPosted};
    post();
    ASSERT_EQ(http.sent.size(), 1u);
    EXPECT_EQ(http.sent[0].timeout_seconds, 10.0);
}

// An answer that arrives after the client is gone must not reach into it to log in again.
TEST_F(SessionRetryTest, ALostSessionAnsweredAfterTheClientIsGoneIsOnlyReported) {
    std::optional<BackendResult<BackendDone>> result;
    {
        // Uses the fixture's http and queue, which outlive it, so an answer posted for this client
        // can still be delivered after the block ends.
        net::HttpBackend shortlived{http, queue, "http://127.0.0.1:9"};
        http.responses = {login_answer("ticket-9")};
        shortlived.login_with_custom_id("device-id-0123456789", true, [](const auto&) {});
        queue.drain();
        // Queued by the update below but not drained until the client is destroyed. The drain
        // after the block therefore delivers a refusal that would normally start a new login.
        http.responses = {kLost};
        shortlived.update_statistics({{"TownRank", 1}},
                                     [&](const BackendResult<BackendDone>& r) { result = r; });
    }
    queue.drain();
    // The caller still gets its callback, with the refusal as an error, so it is not left waiting
    // for an answer.
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->ok());
}

}  // namespace
