// The codes that move a town to another computer: how they are made, read back and kept.
#include "server/transfer_codes.h"

#include <openssl/rand.h>

#include <cctype>
#include <stdexcept>

namespace server {

std::string new_transfer_code() {
    // Bytes at or above the last whole multiple of the alphabet are drawn again, so that no
    // character comes up more often than another.
    constexpr unsigned kUsable = 256 - 256 % kTransferCodeAlphabet.size();
    std::string code;
    while (code.size() < kTransferCodeLength) {
        unsigned char random[16];
        if (RAND_bytes(random, sizeof random) != 1) {
            throw std::runtime_error("the secure random generator failed");
        }
        for (const unsigned char byte : random) {
            if (byte < kUsable && code.size() < kTransferCodeLength) {
                code += kTransferCodeAlphabet[byte % kTransferCodeAlphabet.size()];
            }
        }
    }
    return code;
}

std::optional<std::string> normalised_transfer_code(std::string_view typed) {
    // More than a code with a separator after each character is no code.
    if (typed.size() > 4 * kTransferCodeLength) {
        return std::nullopt;
    }
    std::string code;
    for (const char c : typed) {
        if (c == ' ' || c == '-') {
            continue;
        }
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (kTransferCodeAlphabet.find(upper) == std::string_view::npos) {
            return std::nullopt;
        }
        code += upper;
    }
    if (code.size() != kTransferCodeLength) {
        return std::nullopt;
    }
    return code;
}

}  // namespace server
