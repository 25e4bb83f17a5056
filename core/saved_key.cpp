// Reading one saved key as the game saved it, and saying so when it falls back.
#include "core/saved_key.h"

#include "core/number_format.h"
#include "core/utf16_text.h"

namespace {

// A text as a log line can carry it: bytes that are not UTF-8 show as U+FFFD.
std::string quoted_text(std::string_view text) {
    return "\"" + to_utf8(to_utf16(text)) + "\"";
}

// True when the value can be read as saved; else logs the fall-back and gives false.
bool readable(const Prefs& p_Prefs, engine::Log& p_Log, std::string_view p_Key, PrefType p_Type,
              const char* p_TypeName, const std::string& p_Used) {
    if (p_Prefs.holds(p_Key, p_Type)) {
        return true;
    }
    if (p_Prefs.has_key(p_Key)) {
        p_Log.error(std::string(p_Key) + ": holds " + to_utf8(to_utf16(p_Prefs.shown(p_Key))) +
                    ", not " + p_TypeName + "; read as " + p_Used);
    }
    return false;
}

}  // namespace

int32_t read_saved_int(const Prefs& p_Prefs, engine::Log& p_Log, std::string_view p_Key,
                       int32_t p_Fallback) {
    return readable(p_Prefs, p_Log, p_Key, PrefType::Int, "a whole number",
                    std::to_string(p_Fallback))
               ? p_Prefs.get_int(p_Key)
               : p_Fallback;
}

float read_saved_float(const Prefs& p_Prefs, engine::Log& p_Log, std::string_view p_Key,
                       float p_Fallback) {
    return readable(p_Prefs, p_Log, p_Key, PrefType::Float, "a number", general_float(p_Fallback))
               ? p_Prefs.get_float(p_Key)
               : p_Fallback;
}

std::string read_saved_string(const Prefs& p_Prefs, engine::Log& p_Log, std::string_view p_Key,
                              const std::string& p_Fallback) {
    return readable(p_Prefs, p_Log, p_Key, PrefType::String, "a text", quoted_text(p_Fallback))
               ? p_Prefs.get_string(p_Key)
               : p_Fallback;
}
