// Reading the time service's answer: its parts and the numbers in them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The body split at every ':'; empty parts count, so an empty body is one empty part.
std::vector<std::string> split_answer(std::string_view p_Body);

// A number as the device writes one: white space around it, a sign, a decimal point, an
// exponent and ',' group separators are taken. Anything else reads 0.
float read_answer_number(std::string_view p_Part);

// Whole Unix seconds: decimal digits with white space around them, or nothing.
std::optional<int64_t> read_unix_seconds(std::string_view p_Part);
