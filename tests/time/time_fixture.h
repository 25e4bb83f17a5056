// A time service the test answers by hand, and the class-wide clock and login put back to a
// fresh process for every test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "online/manager_accountmanager.h"
#include "online/playfab_mainlogin.h"
#include "platform/engine.h"
#include "platform/http.h"
#include "time/manager_timestamp.h"

namespace time_test {

inline constexpr const char* kServer = "http://time.test";
// A Unix time at 10:00:00 UTC, as a real service's fourth part agrees with its first three.
inline constexpr int64_t kTen = 1'728'036'000;

// Keeps every request; the test answers one, and the answer reaches the game on the next frame.
class FakeHttp : public Http {
  public:
    explicit FakeHttp(engine::MainThreadQueue& queue) : queue_(queue) {}

    void send(HttpRequest request, Callback done) override {
        requests.push_back(std::move(request));
        callbacks_.push_back(std::move(done));
    }

    // Answers request i with this body and status.
    void answer(std::size_t i, std::string body, int status = 200) {
        HttpResponse response;
        response.status = status;
        response.body = std::move(body);
        queue_.post([done = callbacks_.at(i), response] { done(response); });
    }
    void answer_last(std::string body, int status = 200) {
        answer(callbacks_.size() - 1, std::move(body), status);
    }

    std::vector<HttpRequest> requests;

  private:
    engine::MainThreadQueue& queue_;
    std::vector<Callback> callbacks_;
};

// The clock and the login flags as a new process has them.
inline void fresh_process() {
    Manager_TimeStamp::m_LoginHour = 0;
    Manager_TimeStamp::m_LoginMinutes = 0;
    Manager_TimeStamp::m_LoginSeconds = 0;
    Manager_TimeStamp::m_LoginUnixTime.reset();
    Manager_TimeStamp::m_LogoutHour = 0;
    Manager_TimeStamp::m_LogoutMinutes = 0;
    Manager_TimeStamp::m_LogoutSeconds = 0;
    Manager_TimeStamp::m_LogoutUnixTime.reset();
    Manager_TimeStamp::m_OfflineSpan = 0;
    Manager_TimeStamp::m_OfflineSecond = 0;
    Manager_TimeStamp::m_TimeCounting = false;
    Manager_TimeStamp::m_OfflineMeasured = false;
    PlayFab_MainLogin::m_LoggedIn = false;
    Manager_AccountManager::m_FirstTime = false;
    Manager_AccountManager::m_Username.reset();
}

class FreshProcess : public ::testing::Test {
  protected:
    FreshProcess() { fresh_process(); }
    ~FreshProcess() override { fresh_process(); }
};

}  // namespace time_test
