// Damages the saved game in a data folder the way a bad disk would.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "services/sqlite_prefs.h"
#include "tests/support/temp_dir.h"

// Scrambles the store's second page, which holds the keys: the integrity check then refuses the
// file.
inline void damage_store(const std::filesystem::path& data_dir) {
    const std::filesystem::path store = data_dir / SqlitePrefs::file_name;
    std::string bytes = read_bytes(store);
    ASSERT_GT(bytes.size(), 4096u);
    for (std::size_t i = 4096 + 8; i < bytes.size() && i < 4096 + 200; ++i) {
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
    }
    write_bytes(store, bytes);
}
