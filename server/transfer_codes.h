// The codes that move a town to another computer: how they are made, read back and kept.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace server {

// Characters no one confuses when copying a code by eye: no 0/O, 1/I/L.
inline constexpr std::string_view kTransferCodeAlphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
inline constexpr std::size_t kTransferCodeLength = 10;

// A new code from the system's secure generator, each character equally likely.
std::string new_transfer_code();

// The code as typed, with spaces and dashes dropped and letters in upper case; nullopt when it
// is not of a code's form.
std::optional<std::string> normalised_transfer_code(std::string_view typed);

}  // namespace server
