// Session tickets and the SHA-256 hashes under which their secrets and custom ids are kept.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/server_store.h"

namespace server {

Digest sha256(std::string_view data);

// A new session secret: 256 bits from the system's secure generator, as 64 lowercase hex digits.
std::string new_secret();

// A ticket is the session's id (16 hex digits) followed by its secret (64 hex digits). The id
// lets the store find the session where new ones are appended; only the secret's hash is kept.
std::string make_ticket(int64_t session_id, std::string_view secret);

struct TicketParts {
    int64_t session_id = 0;
    Digest secret_hash{};
};

// The parts of a ticket, or nullopt when the text is not of a ticket's form.
std::optional<TicketParts> parse_ticket(std::string_view ticket);

}  // namespace server
