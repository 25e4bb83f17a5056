// Typing into a text field from the keyboard: characters go in up to the field's limit and
// backspace takes the last one out, whole characters at a time.
#pragma once

#include <string_view>

#include "platform/engine.h"

namespace desktop {

// Appends typed UTF-8 text, character by character, while the field has room.
void type_into(engine::InputField& field, std::string_view typed);
// Removes the last character, if any.
void erase_last(engine::InputField& field);

}  // namespace desktop
