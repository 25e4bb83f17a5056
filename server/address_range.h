// A block of IP addresses written as CIDR ("10.0.0.0/8", "2001:db8::/32"): the server's
// trusted reverse proxies.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server {

class AddressRange {
  public:
    // "ADDRESS/BITS" or a lone address (every bit counts); nullopt when it is neither.
    static std::optional<AddressRange> parse(std::string_view text);

    // Whether `address` (as an IPv4 or IPv6 literal) lies in the block. An IPv4 address mapped
    // into IPv6 ("::ffff:10.1.2.3") counts as the IPv4 address it carries.
    bool contains(std::string_view address) const;

  private:
    std::array<uint8_t, 16> bytes_{};
    int bits_ = 0;
    bool v4_ = false;
};

// The address an IPv4 or IPv6 literal names, in the form the server counts limits by; nullopt
// when the text is not one.
std::optional<std::string> canonical_address(std::string_view text);

}  // namespace server
