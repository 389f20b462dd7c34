/*
 * Builds profile keys by plain joining; the number overload turns its number into text and hands
 * over to the other.
 */
#include "core/profile_keys.h"

#include "platform/text_format.h"

namespace lf::core {

std::string built_key(std::string_view word, int32_t number) {
    return built_key(word, to_text(number));
}

std::string built_key(std::string_view word, std::string_view name) {
    std::string key;
    key.reserve(word.size() + name.size());
    // Without a separator, "quest1" with 2 and "quest" with 12 give the same key, "quest12".
    key.append(word).append(name);
    return key;
}

}  // namespace lf::core
