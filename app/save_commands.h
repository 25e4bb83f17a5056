// The one-shot commands on the saved game: restore a backup, export it, import it.
#pragma once

#include <ostream>

#include "app/settings.h"

// Runs the save command the settings ask for on their data directory, prints what it did to
// out or why it did nothing to err, and returns the exit status: 0 when it was done.
int run_save_command(const Settings& settings, std::ostream& out, std::ostream& err);
