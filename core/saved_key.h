// Reading one saved key as the game saved it, with a word in the error log whenever the key is
// there but holds something else and the read falls back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine.h"
#include "platform/prefs.h"

// The key's value when it holds one of the asked type. An absent key gives `p_Fallback` without a
// word (a first start has no keys); a key of another type, or a value a damaged file holds, gives
// it with an error line naming the key, what it holds and the value used instead.
int32_t read_saved_int(const Prefs& p_Prefs, engine::Log& p_Log, std::string_view p_Key,
                       int32_t p_Fallback);
float read_saved_float(const Prefs& p_Prefs, engine::Log& p_Log, std::string_view p_Key,
                       float p_Fallback);
std::string read_saved_string(const Prefs& p_Prefs, engine::Log& p_Log, std::string_view p_Key,
                              const std::string& p_Fallback);
