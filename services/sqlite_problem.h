// Sorts SQLite's failures into the causes a player can act on, and says what to do about each.
#pragma once

#include <string>
#include <string_view>

#include "platform/prefs.h"

struct sqlite3;

// The cause of a failure with SQLite's extended result code; system_error is the errno of the
// failed disk call, consulted only for disk and open errors, where it is the real cause.
SaveProblem classify_sqlite_failure(int extended_code, int system_error);

// The cause of the last failure on the connection.
SaveProblem classify_sqlite_failure(sqlite3* db);

// What the player can do about it, as a sentence.
std::string_view save_problem_advice(SaveProblem problem);
