// The device's unique identifier: the player's account key, kept in a file of its own.
#pragma once

#include <optional>
#include <string>

// Reads `<data_dir>/device-id`, or creates it (mode 0600) with a fresh random 128-bit value in
// hex on the first start. A file that does not hold 32 hex digits stops the start: replacing it
// would lose the account. On failure returns nothing with a message naming the file; the
// identifier itself never appears in the message.
std::optional<std::string> read_or_create_device_id(const std::string& data_dir,
                                                    std::string& error);
