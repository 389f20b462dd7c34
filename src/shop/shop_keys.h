#pragma once
// The profile keys the shop builds from an item's thing name and value.
#include <cstdint>
#include <string>
#include <string_view>

namespace lf::shop {

/// Marks an item that cannot be bought: it is owned only once its ownership flag is 1.
inline constexpr int achievement_price = 667;

/// Thing name + value ("gun" and 4 give "gun4"): 1 when that value is owned, 0 when not.
std::string owned_key(std::string_view thingname, int32_t value);
/// "test" + thing name: the value the shop's displays preview.
std::string preview_key(std::string_view thingname);

}  // namespace lf::shop
