// Which call of the protocol a request names: path, method, content type and query.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "server/api.h"
#include "server/http_server.h"

namespace server {

// Unknown paths give 404, a known path with another method 405 with Allow, a body of any type
// but JSON 415; everything else goes to its call of the Api. The answer goes to `respond`: at once,
// or for a login once its session is stored.
void route(Api& api, const HttpRequest& request, Respond respond);

// Whether answering the request may call the store: every call but the time of day, which a
// database that keeps players waiting must never hold up.
bool needs_store(const HttpRequest& request);

// The largest body a request to `target` may carry: a saved town is larger than the rest.
std::size_t body_limit(std::string_view target);

// The path of every call, for counting requests by route.
std::span<const std::string_view> known_paths();

// The query's parameters, percent-decoded, '+' read as a space.
QueryParams parse_query(std::string_view query);

}  // namespace server
