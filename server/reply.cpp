// The JSON body that every refusal of the server carries.
#include "server/reply.h"

#include <nlohmann/json.hpp>

namespace server {

ApiReply error_reply(int status, std::string_view code, std::string_view message) {
    const nlohmann::json body = {{"error", code}, {"message", message}};
    return ApiReply{status, "application/json",
                    body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), 0};
}

}  // namespace server
