// Number texts: the "0" and "00" formats, the short general form, and the roundings they use.
#pragma once

#include <string>

// The nearest whole number, halves away from zero ("0" format): 999.5 gives "1000".
std::string format_0(double value);
// As format_0 with at least two digits ("00" format): 6 gives "06".
std::string format_00(double value);
// Short general form of a single-precision number: up to seven significant digits, no trailing
// zeros, whole values without a decimal point, exponent form for very large or small values.
std::string general_float(float value);
// The same for double precision with up to fifteen significant digits.
std::string general_double(double value);
// Nearest whole number with halves going to the even neighbour (2.5 gives 2, 7.5 gives 8).
double round_half_even(double value);
// The shortest invariant text (decimal point) that reads back to exactly the same double.
std::string money_text(double value);
// Reads a money text written by money_text or by an earlier build under a decimal-comma
// culture ("1234,5"); false when the text is not a number.
bool parse_money_text(const std::string& text, double& value);
