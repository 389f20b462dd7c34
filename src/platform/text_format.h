#pragma once
// Numbers as labels show them. Only int32_t and float are accepted: any other argument type
// (double, long, unsigned, bool ...) hits the deleted template and fails to compile, so a float
// can never be printed as a whole number (or the reverse) by an implicit conversion.
#include <cstdint>
#include <string>

#include "platform/math.h"

namespace lf {

/// Plain decimal, "-" when negative, no grouping: -1234 -> "-1234".
std::string to_text(int32_t value);
/// General form, up to 7 significant digits, whole values without a point: 3 -> "3", 0.5 -> "0.5";
/// exponent form beyond 7 digits (1e7 -> "1e+07"); negative zero shows as "0".
std::string to_text(float value);
template <class T>
std::string to_text(T) = delete;

/// A position as "(x, y, z)", each number as to_text(float) writes it: "(2, 0.5, 0)".
std::string to_text(vec3 value);

/// Fixed two decimals: 0.5 -> "0.50".
std::string to_text_2dp(float value);

}  // namespace lf
