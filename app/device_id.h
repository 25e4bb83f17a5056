// The device's unique identifier: the player's account key, kept in a file of its own.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The identifier a device-id file's bytes hold: exactly 32 hex digits, with or without one final
// line break; nothing for anything else.
std::optional<std::string> device_id_from_text(std::string_view text);

// Reads `<data_dir>/device-id`, or creates it (mode 0600) with a fresh random 128-bit value in
// hex on the first start. An empty file, left by a start killed between making the file and
// writing it, never held an account and is filled as a new one. A file that holds anything but
// 32 hex digits stops the start: replacing it would lose the account. A file others may read is
// made owner-only, and `note` is told so once. On failure returns nothing with a message naming
// the file and the reason; the identifier itself never appears in a message.
std::optional<std::string> read_or_create_device_id(
    const std::string& data_dir, std::string& error,
    const std::function<void(const std::string&)>& note = {});
