// Parsing of CIDR blocks and of address literals, through inet_pton.
#include "server/address_range.h"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace server {

namespace {

// An address literal as 16 bytes: IPv4 in the first 4, and whether it was IPv4 (a mapped IPv6
// address included).
struct Parsed {
    // For IPv4 the last 12 bytes stay zero.
    std::array<uint8_t, 16> bytes{};
    bool v4 = false;
};

std::optional<Parsed> parse_address(std::string_view text) {
    // inet_pton wants a terminated string; longer texts are no address.
    if (text.empty() || text.size() >= INET6_ADDRSTRLEN) {
        return std::nullopt;
    }
    char buffer[INET6_ADDRSTRLEN] = {};
    // The size check above leaves at least one zero byte after the copy, which ends the string.
    std::memcpy(buffer, text.data(), text.size());
    Parsed out;
    if (::inet_pton(AF_INET, buffer, out.bytes.data()) == 1) {
        out.v4 = true;
        return out;
    }
    if (::inet_pton(AF_INET6, buffer, out.bytes.data()) != 1) {
        return std::nullopt;
    }
    constexpr uint8_t kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (std::equal(std::begin(kMapped), std::end(kMapped), out.bytes.begin())) {
        std::copy(out.bytes.begin() + 12, out.bytes.end(), out.bytes.begin());
        std::fill(out.bytes.begin() + 4, out.bytes.end(), 0);
        out.v4 = true;
    }
    return out;
}

}  // namespace

std::optional<AddressRange> AddressRange::parse(std::string_view text) {
    const std::size_t slash = text.find('/');
    // Without a slash the length is npos, so the whole text is taken as the address.
    const auto address = parse_address(text.substr(0, slash));
    if (!address) {
        return std::nullopt;
    }
    const int width = address->v4 ? 32 : 128;
    int bits = width;
    if (slash != std::string_view::npos) {
        const std::string_view digits = text.substr(slash + 1);
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), bits);
        // The number must fill the rest of the text: "/", "/8x" and "/33" on an IPv4 address are
        // all refused.
        if (digits.empty() || ec != std::errc{} || end != digits.data() + digits.size() ||
            bits < 0 || bits > width) {
            return std::nullopt;
        }
    }
    AddressRange range;
    range.bytes_ = address->bytes;
    range.bits_ = bits;
    range.v4_ = address->v4;
    return range;
}

bool AddressRange::contains(std::string_view text) const {
    const auto address = parse_address(text);
    if (!address || address->v4 != v4_) {
        return false;
    }
    // Bits are compared from the highest down: for a /12 the last one is bit 11, byte 1 with mask
    // 0x10. With /0 the loop does not run and every address of the same family matches.
    for (int bit = 0; bit < bits_; ++bit) {
        const auto byte = static_cast<std::size_t>(bit / 8);
        const auto mask = static_cast<uint8_t>(0x80u >> (bit % 8));
        if ((address->bytes[byte] & mask) != (bytes_[byte] & mask)) {
            return false;
        }
    }
    return true;
}

// Parsing and printing again gives different spellings one text: "2001:DB8:0::1" becomes
// "2001:db8::1", and a mapped address comes out as plain IPv4.
std::optional<std::string> canonical_address(std::string_view text) {
    const auto address = parse_address(text);
    if (!address) {
        return std::nullopt;
    }
    char out[INET6_ADDRSTRLEN] = {};
    if (::inet_ntop(address->v4 ? AF_INET : AF_INET6, address->bytes.data(), out, sizeof out) ==
        nullptr) {
        return std::nullopt;
    }
    return std::string(out);
}

}  // namespace server
