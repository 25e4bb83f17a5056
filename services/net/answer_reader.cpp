// Reading shopstreet-server's answers: size and depth first, then every field the game uses.
#include "services/net/answer_reader.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>

#include "services/net/curl_http.h"

namespace net {

namespace {

using nlohmann::json;

// Counts brackets outside strings; the parse that follows checks everything else.
bool depth_within(std::string_view body, int most) {
    // With a limit of 2, [[1]] passes and [[[ is refused at its third bracket without reading
    // further. The kinds of bracket are not matched, so [} passes this scan and is left for the
    // parser to refuse.
    int depth = 0;
    bool in_text = false;
    bool escaped = false;
    for (char c : body) {
        if (in_text) {
            // The character after a backslash is skipped whatever it is. An escaped quote
            // therefore does not end the text, and the second of two backslashes does not escape
            // the quote that follows it.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                in_text = false;
            }
            continue;
        }
        if (c == '"') {
            in_text = true;
        } else if (c == '[' || c == '{') {
            if (++depth > most) {
                return false;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// The one way in for all the readers. Size is tested first, so an oversized body is not even
// scanned, and the depth scan comes before the parser builds any tree.
std::optional<json> parsed(std::string_view body) {
    if (body.size() > CurlHttp::kMostAnswerBytes || !depth_within(body, kMostAnswerDepth)) {
        return std::nullopt;
    }
    // The null means no parser callback, and false turns exceptions off: malformed text comes back
    // as a discarded value, which is tested next.
    json value = json::parse(body, nullptr, false);
    if (value.is_discarded()) {
        return std::nullopt;
    }
    return value;
}

// Null when there is no such member or the value is not an object. A member that holds JSON null
// still gives a pointer, which is how text_or_null() tells null from missing. The pointer looks
// into the object and must not outlive it.
const json* member(const json& object, const char* name) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

// A missing member, a null and a value of another type all give nothing; an empty text is
// accepted.
std::optional<std::string> text(const json& object, const char* name) {
    const json* value = member(object, name);
    if (!value || !value->is_string()) {
        return std::nullopt;
    }
    return value->get<std::string>();
}

// A text that may be null; nothing when it is neither.
std::optional<std::optional<std::string>> text_or_null(const json& object, const char* name) {
    const json* value = member(object, name);
    if (value && value->is_null()) {
        // The outer optional says the field was well formed, the inner one whether it holds a
        // text. This returns a filled outer one around an empty inner one, unlike the nullopt
        // below.
        return std::optional<std::string>();
    }
    if (!value || !value->is_string()) {
        return std::nullopt;
    }
    return std::optional<std::string>(value->get<std::string>());
}

// Only numbers written as integers count: 7 is accepted, while 7.0 is parsed as floating point and
// refused.
std::optional<int32_t> whole_number(const json& object, const char* name) {
    const json* value = member(object, name);
    if (!value || !value->is_number_integer()) {
        return std::nullopt;
    }
    // The parser stores integers without a minus sign as unsigned, so they are compared as
    // unsigned. Read as int64_t, 18446744073709551615 would turn into -1 and pass the range check
    // below.
    if (value->is_number_unsigned()) {
        const auto number = value->get<uint64_t>();
        if (number > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
            return std::nullopt;
        }
        return static_cast<int32_t>(number);
    }
    const auto number = value->get<int64_t>();
    if (number < std::numeric_limits<int32_t>::min() ||
        number > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(number);
}

}  // namespace

bool answer_is_json(std::string_view body) {
    return parsed(body).has_value();
}

// The ticket is written only after all the fields have passed, so a refused answer leaves the
// caller's value as it was. An empty session ticket is refused like a missing one.
std::optional<BackendLogin> read_login_answer(std::string_view body, std::string& ticket) {
    const std::optional<json> answer = parsed(body);
    if (!answer) {
        return std::nullopt;
    }
    const auto player = text(*answer, "player_id");
    const auto session = text(*answer, "session_ticket");
    const json* created = member(*answer, "newly_created");
    if (!player || !session || session->empty() || !created || !created->is_boolean()) {
        return std::nullopt;
    }
    ticket = *session;
    return BackendLogin{*player, created->get<bool>()};
}

std::optional<BackendAccount> read_account_answer(std::string_view body) {
    const std::optional<json> answer = parsed(body);
    if (!answer) {
        return std::nullopt;
    }
    const auto player = text(*answer, "player_id");
    const auto name = text_or_null(*answer, "display_name");
    // A null display name gives an account without a name; an answer that lacks the field
    // altogether is refused.
    if (!player || !name) {
        return std::nullopt;
    }
    return BackendAccount{*player, *name};
}

std::optional<std::string> read_display_name_answer(std::string_view body) {
    const std::optional<json> answer = parsed(body);
    // Unlike in the account answer, a null name gives nothing here.
    return answer ? text(*answer, "display_name") : std::nullopt;
}

// Both texts are passed on as received; the expiry is not checked for being a date.
std::optional<TransferCode> read_transfer_code_answer(std::string_view body) {
    const std::optional<json> answer = parsed(body);
    if (!answer) {
        return std::nullopt;
    }
    auto code = text(*answer, "code");
    auto expires_at = text(*answer, "expires_at");
    if (!code || !expires_at) {
        return std::nullopt;
    }
    return TransferCode{std::move(*code), std::move(*expires_at)};
}

// One bad entry discards the whole list, so the caller never gets a board with rows silently left
// out. An empty array is a good answer and gives an empty list.
std::optional<std::vector<LeaderboardEntry>> read_leaderboard_answer(std::string_view body) {
    const std::optional<json> answer = parsed(body);
    // This points into the parsed answer, which has to stay alive until the loop is done.
    const json* list = answer ? member(*answer, "entries") : nullptr;
    if (!list || !list->is_array()) {
        return std::nullopt;
    }
    std::vector<LeaderboardEntry> entries;
    for (const json& entry : *list) {
        const auto position = whole_number(entry, "position");
        const auto name = text_or_null(entry, "display_name");
        const auto value = whole_number(entry, "value");
        // An entry without an id is still shown; it only cannot be the player's own row.
        const json* player = member(entry, "player_id");
        if (!position || !name || !value || (player && !player->is_string())) {
            return std::nullopt;
        }
        entries.push_back({*position, *name, *value, player ? player->get<std::string>() : ""});
    }
    return entries;
}

// Has no failure result of its own: an unreadable body gives both fields empty. The message is
// read only beside a code, so a message alone is dropped, while a code without a message is kept.
AnswerRefusal read_refusal_answer(std::string_view body) {
    AnswerRefusal refusal;
    const std::optional<json> answer = parsed(body);
    if (!answer) {
        return refusal;
    }
    if (const auto code = text(*answer, "error")) {
        refusal.code = *code;
        refusal.message = text(*answer, "message").value_or(std::string());
    }
    return refusal;
}

}  // namespace net
