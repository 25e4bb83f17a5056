// Ticket secrets from OpenSSL's generator, ticket text, and SHA-256 hashing.
#include "server/tickets.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <limits>
#include <stdexcept>

namespace server {

namespace {

// Makes session tickets and takes them apart again. A random secret becomes lowercase hex,
// make_ticket puts the session id in front of it as fixed-width hex, and parse_ticket reverses
// this but gives back only the secret's hash. That hash covers the secret's 64 hex characters, not
// the 32 bytes they stand for, so anything compared with it must be hashed from the same text.
constexpr std::size_t kSecretBytes = 32;
constexpr std::size_t kIdDigits = 16;
constexpr char kHexDigits[] = "0123456789abcdef";

int hex_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// Looked up once: finding the algorithm by name on every call takes a lock that every thread
// shares.
const EVP_MD* sha256_method() {
    // A null from a failed fetch is kept as well, and sha256 then throws on every call.
    static EVP_MD* const method = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return method;
}

}  // namespace

Digest sha256(std::string_view data) {
    Digest digest{};
    unsigned int length = 0;
    const EVP_MD* method = sha256_method();
    if (!method ||
        EVP_Digest(data.data(), data.size(), digest.data(), &length, method, nullptr) != 1 ||
        length != digest.size()) {
        throw std::runtime_error("SHA-256 failed");
    }
    return digest;
}

std::string new_secret() {
    unsigned char random[kSecretBytes];
    if (RAND_bytes(random, sizeof random) != 1) {
        throw std::runtime_error("the secure random generator failed");
    }
    std::string secret;
    secret.reserve(2 * kSecretBytes);
    for (unsigned char byte : random) {
        secret += kHexDigits[byte >> 4];
        secret += kHexDigits[byte & 0x0f];
    }
    return secret;
}

std::string make_ticket(int64_t session_id, std::string_view secret) {
    std::string ticket(kIdDigits, '0');
    auto id = static_cast<uint64_t>(session_id);
    // Fills the digits from the last to the first, so the leading ones stay '0': id 26 becomes
    // fourteen zeros and "1a".
    for (std::size_t i = kIdDigits; i-- > 0; id >>= 4) {
        ticket[i] = kHexDigits[id & 0x0f];
    }
    ticket += secret;
    return ticket;
}

std::optional<TicketParts> parse_ticket(std::string_view ticket) {
    if (ticket.size() != kIdDigits + 2 * kSecretBytes) {
        return std::nullopt;
    }
    uint64_t id = 0;
    for (std::size_t i = 0; i < ticket.size(); ++i) {
        // Capital hex digits are refused too, so a ticket has just one accepted spelling.
        const int value = hex_value(ticket[i]);
        if (value < 0) {
            return std::nullopt;
        }
        if (i < kIdDigits) {
            id = (id << 4) | static_cast<uint64_t>(value);
        }
    }
    // The upper bound keeps the cast to int64_t from turning negative.
    if (id == 0 || id > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        return std::nullopt;
    }
    return TicketParts{static_cast<int64_t>(id), sha256(ticket.substr(kIdDigits))};
}

}  // namespace server
