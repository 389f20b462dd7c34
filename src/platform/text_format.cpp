/*
 * Turns numbers and positions into label text through std::to_chars, which ignores the locale, so
 * the decimal point is a dot everywhere.
 */
#include "platform/text_format.h"

#include <charconv>

namespace lf {
namespace {

template <class T, class... Options>
std::string format(T value, Options... options) {
    // Room for the longest result: the largest float in fixed form takes a sign, 39 digits, a
    // point and 2 decimals.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, options...);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::string to_text(int32_t value) {
    return format(value);
}

std::string to_text(float value) {
    // Adding 0 turns -0 into +0; every other value is unchanged.
    return format(value + 0.0f, std::chars_format::general, 7);
}

std::string to_text(vec3 value) {
    return "(" + to_text(value.x) + ", " + to_text(value.y) + ", " + to_text(value.z) + ")";
}

std::string to_text_2dp(float value) {
    return format(value, std::chars_format::fixed, 2);
}

}  // namespace lf
