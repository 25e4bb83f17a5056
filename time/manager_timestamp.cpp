// The game clock: reading the last exit, the time service fetch, the running clock and its saves.
#include "time/manager_timestamp.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "core/number_format.h"
#include "core/saved_key.h"
#include "platform/http.h"
#include "platform/prefs.h"
#include "time/service_answer.h"
#include "time/time_away.h"

float Manager_TimeStamp::m_LogoutHour = 0;
float Manager_TimeStamp::m_LogoutMinutes = 0;
float Manager_TimeStamp::m_LogoutSeconds = 0;
std::optional<int64_t> Manager_TimeStamp::m_LogoutUnixTime;
int32_t Manager_TimeStamp::m_OfflineSpan = 0;

namespace {

constexpr const char* kTimePath = "/TimeData/GetTime.php";
// The service's Unix part must tell its own time of day to the second, give or take rounding.
constexpr int32_t kAnswerUnixSlack = 2;
// The stored exit's Unix time and time of day come from the one running clock, whose single
// precision seconds drift from its Unix time by a little over a long session.
constexpr int32_t kExitUnixSlack = 60;
// A failed fetch is asked again after 2 s, then after twice the last wait, up to a minute.
constexpr double kFirstRetrySeconds = 2;
constexpr double kLongestRetrySeconds = 60;

// A time of day as seconds since midnight, or nothing when a field is out of its range.
std::optional<int32_t> of_day(float p_Hour, float p_Minutes, float p_Seconds) {
    if (!std::isfinite(p_Hour) || !std::isfinite(p_Minutes) || !std::isfinite(p_Seconds)) {
        return std::nullopt;
    }
    const double h = std::trunc(p_Hour);
    const double m = std::trunc(p_Minutes);
    const double s = std::trunc(p_Seconds);
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) {
        return std::nullopt;
    }
    return static_cast<int32_t>((h * 60 + m) * 60 + s);
}

// An answer in a log line, cut short so a stray page cannot flood the log.
std::string quoted(const std::string& p_Body) {
    constexpr std::size_t kShown = 80;
    return "\"" + (p_Body.size() > kShown ? p_Body.substr(0, kShown) + "..." : p_Body) + "\"";
}

}  // namespace

void Manager_TimeStamp::start() {
    m_OfflineMeasured = false;
    f_ReadExitTime();
    start_routine(f_GetTime());
}

void Manager_TimeStamp::update() {
    if (!m_TimeCounting) {
        return;
    }
    f_GameTime();
    // A crash then loses at most a minute of the time away, and the next load of the town
    // measures from here rather than from an exit that has already been paid for.
    t_SinceSave += engine().time().unscaled_delta_time();
    if (t_SinceSave >= m_SaveInterval) {
        t_SinceSave = 0;
        Prefs& prefs = engine().prefs();
        Prefs::Transaction transaction(prefs);
        f_SaveExitTime(prefs);
    }
}

// Checked once here: the exit keys come from disk and may hold anything an older game wrote.
void Manager_TimeStamp::f_ReadExitTime() {
    Prefs& prefs = engine().prefs();
    engine::Log& log = engine().log();
    m_LogoutHour = read_saved_float(prefs, log, "m_LogoutHour", 0);
    m_LogoutMinutes = read_saved_float(prefs, log, "m_LogoutMinutes", 0);
    m_LogoutSeconds =
        static_cast<float>(round_half_even(read_saved_float(prefs, log, "m_LogoutSeconds", 0)));
    // Older games ran their clock's hour up to 24, which stood for the hour after midnight.
    if (m_LogoutHour >= 24 && m_LogoutHour < 25) {
        log.debug("m_LogoutHour " + general_float(m_LogoutHour) + " read as hour 0");
        m_LogoutHour -= 24;
    }
    // A second just short of the next minute rounds up to 60; it is still the 59th second.
    if (m_LogoutSeconds == 60) {
        m_LogoutSeconds = 59;
    }
    if (!of_day(m_LogoutHour, m_LogoutMinutes, m_LogoutSeconds)) {
        log.error("m_LogoutHour, m_LogoutMinutes and m_LogoutSeconds hold " +
                  general_float(m_LogoutHour) + ":" + general_float(m_LogoutMinutes) + ":" +
                  general_float(m_LogoutSeconds) + "; the exit time is read as 0:0:0");
        m_LogoutHour = m_LogoutMinutes = m_LogoutSeconds = 0;
    }
    m_LogoutUnixTime.reset();
    const std::string unix_text = read_saved_string(prefs, log, "m_LogoutUnixTime", "");
    if (!unix_text.empty()) {
        m_LogoutUnixTime = read_unix_seconds(unix_text);
        // 0, or a moment the stored time of day does not fall on, was never the clock's: it
        // would pay a day for an absence of minutes.
        if (!m_LogoutUnixTime || *m_LogoutUnixTime <= 0 ||
            !unix_agrees_with_time_of_day(*m_LogoutUnixTime,
                                          *of_day(m_LogoutHour, m_LogoutMinutes, m_LogoutSeconds),
                                          kExitUnixSlack)) {
            m_LogoutUnixTime.reset();
            log.error("m_LogoutUnixTime holds " + quoted(unix_text) +
                      ", which is not the stored exit time; the time away is taken from the "
                      "times of day");
        }
    }
    log.debug(general_float(m_LogoutHour) + ":" + general_float(m_LogoutMinutes) + ":" +
              general_float(m_LogoutSeconds));
}

// A failed fetch is asked again, with longer waits, for as long as the town is loaded: without
// the clock no exit time could be saved, and the next start would pay this whole session as
// time away. The absence ended when this start began, so a late answer pays only up to there.
engine::Routine Manager_TimeStamp::f_GetTime() {
    Http* http = engine().services().http;
    const std::string& server = engine().application().server_url;
    if (!http || server.empty()) {
        engine().log().debug("Time service : no server, so the time away is not measured");
        co_return;
    }
    const double session_start = engine().time().unscaled_time();
    double retry = kFirstRetrySeconds;
    for (;;) {
        HttpRequest request;
        request.url = server + kTimePath;
        request.timeout_seconds = m_RequestTimeout;
        engine::Pending<HttpResponse> answer;
        http->send(std::move(request),
                   [answer](HttpResponse response) { answer.complete(std::move(response)); });
        // The client's own limit may not hold for every client; the fetch keeps its own.
        const double deadline = engine().time().unscaled_time() + m_RequestTimeout;
        while (!answer.done() && engine().time().unscaled_time() < deadline) {
            co_yield engine::next_frame;
        }
        std::string failure;
        if (!answer.done()) {
            failure = "no answer within " + general_float(m_RequestTimeout) + " s";
        } else if (const HttpResponse& response = answer.value(); response.status != 200) {
            failure =
                response.status == 0 ? response.error : "HTTP " + std::to_string(response.status);
        } else if (f_ReadAnswer(response.body, engine().time().unscaled_time() - session_start)) {
            co_return;
        }
        engine().log().error("Time service : " + (failure.empty() ? "" : failure + "; ") +
                             "asking again in " + general_double(retry) + " s");
        const double again = engine().time().unscaled_time() + retry;
        retry = std::min(retry * 2, kLongestRetrySeconds);
        while (engine().time().unscaled_time() < again) {
            co_yield engine::next_frame;
        }
    }
}

bool Manager_TimeStamp::f_ReadAnswer(const std::string& p_Body, double p_SessionSeconds) {
    engine::Log& log = engine().log();
    m_Time = split_answer(p_Body);
    if (m_Time.size() < 3) {
        log.error("Time service : no time of day in " + quoted(p_Body));
        return false;
    }
    const std::optional<int32_t> login =
        of_day(read_answer_number(m_Time[0]), read_answer_number(m_Time[1]),
               read_answer_number(m_Time[2]));
    if (!login) {
        log.error("Time service : no time of day in " + quoted(p_Body));
        return false;
    }
    std::optional<int64_t> unix_now;
    if (m_Time.size() > 3) {
        unix_now = read_unix_seconds(m_Time[3]);
        if (unix_now && !unix_agrees_with_time_of_day(*unix_now, *login, kAnswerUnixSlack)) {
            unix_now.reset();
        }
        if (!unix_now) {
            log.error("Time service : no Unix time agreeing with its time of day in " +
                      quoted(p_Body) + "; the time away is taken from the times of day");
        }
    }
    m_LoginTime = *login;
    m_LogoutTime = *of_day(m_LogoutHour, m_LogoutMinutes, m_LogoutSeconds);
    m_OfflineSpan = m_LoginTime - m_LogoutTime;
    const auto session = static_cast<int32_t>(std::min<double>(
        std::max(0.0, std::floor(p_SessionSeconds)), static_cast<double>(kMaxSecondsAway)));
    m_OfflineSecond =
        std::max(0, seconds_away(m_LoginTime, m_LogoutTime, unix_now, m_LogoutUnixTime) - session);
    log.debug("Offline : " + std::to_string(m_OfflineSecond));

    m_LoginHour = static_cast<float>(m_LoginTime / 3600);
    m_LoginMinutes = static_cast<float>(m_LoginTime / 60 % 60);
    m_LoginSeconds = static_cast<float>(m_LoginTime % 60);
    m_LoginUnixTime =
        unix_now ? std::optional<double>(static_cast<double>(*unix_now)) : std::nullopt;
    m_TimeCounting = true;
    m_OfflineMeasured = true;
    return true;
}

// Real seconds, minutes and hours: the clock keeps pace with the service it was set from.
void Manager_TimeStamp::f_GameTime() {
    const float step = engine().time().unscaled_delta_time();
    m_LoginSeconds += step;
    if (m_LoginUnixTime) {
        *m_LoginUnixTime += step;
    }
    while (m_LoginSeconds >= 60) {
        m_LoginSeconds -= 60;
        m_LoginMinutes += 1;
    }
    while (m_LoginMinutes >= 60) {
        m_LoginMinutes -= 60;
        m_LoginHour += 1;
    }
    while (m_LoginHour >= 24) {
        m_LoginHour -= 24;
    }
}

void Manager_TimeStamp::write_state(engine::StateWriter& out) const {
    out.field("m_LoginHour", m_LoginHour);
    out.field("m_LoginMinutes", m_LoginMinutes);
    out.field("m_LoginSeconds", m_LoginSeconds);
    if (m_LoginUnixTime) {
        out.field("m_LoginUnixTime", *m_LoginUnixTime);
    }
    out.field("m_LogoutHour", m_LogoutHour);
    out.field("m_LogoutMinutes", m_LogoutMinutes);
    out.field("m_LogoutSeconds", m_LogoutSeconds);
    if (m_LogoutUnixTime) {
        out.field("m_LogoutUnixTime", *m_LogoutUnixTime);
    }
    out.field("m_OfflineSpan", m_OfflineSpan);
    out.field("m_OfflineSecond", m_OfflineSecond);
    out.field("m_TimeCounting", m_TimeCounting);
    out.field("m_OfflineMeasured", m_OfflineMeasured);
    out.begin_list("m_Time");
    for (const std::string& part : m_Time) {
        out.field("", part);
    }
    out.end_list();
    out.field("m_LoginTime", m_LoginTime);
    out.field("m_LogoutTime", m_LogoutTime);
}
