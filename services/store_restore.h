// Puts a backup of the saved game back in place of the data directory's store.
#pragma once

#include <string>

// Restores backup (the newest good one in <data-dir>/backups when empty) after checking it is a
// sound store. The store it replaces is kept: backed up when sound, beside it when damaged. On
// success done says what was done; on failure nothing has changed and error says why.
bool restore_backup(const std::string& data_dir, const std::string& backup, std::string& done,
                    std::string& error);
