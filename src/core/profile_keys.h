#pragma once
// Names of the profile entries the game itself fixes, and the rule for keys built at run time.
#include <cstdint>
#include <string>
#include <string_view>

namespace lf::core::keys {

inline constexpr std::string_view money = "money";
inline constexpr std::string_view exp = "exp";
/// The player's level; also the word of "level" + N, the reward-paid marker of level N.
inline constexpr std::string_view level = "level";
inline constexpr std::string_view rankchest = "rankchest";
inline constexpr std::string_view adchest = "adchest";
inline constexpr std::string_view moneyround = "moneyround";
inline constexpr std::string_view expround = "expround";
inline constexpr std::string_view botround = "botround";
inline constexpr std::string_view bot = "bot";
inline constexpr std::string_view plain = "plain";
inline constexpr std::string_view army = "army";
inline constexpr std::string_view blackops = "blackops";
inline constexpr std::string_view armor = "armor";
/// Equipped gun, as a shop gun number.
inline constexpr std::string_view gun = "gun";
/// Gun shown in the shop preview, as a shop gun number.
inline constexpr std::string_view testgun = "testgun";
inline constexpr std::string_view needscene = "needscene";
/// Extra medicine doses the hero carries into every battle (the shop's medicine bag, 0..3).
inline constexpr std::string_view medbag = "medbag";
/// 1 while a first-aid dose bought for the next battle waits; that battle takes it.
inline constexpr std::string_view extramed = "extramed";

// Words that start built keys.
/// "quest" + quest number: tier of that quest.
inline constexpr std::string_view quest = "quest";
/// "completedquest" + quest number: 1 once its last reward is collected.
inline constexpr std::string_view completedquest = "completedquest";
/// "test" + thing name: the value of that thing shown in the shop preview.
inline constexpr std::string_view test = "test";

}  // namespace lf::core::keys

namespace lf::core {

/// The word immediately followed by the number in plain decimal: ("quest", 3) -> "quest3".
std::string built_key(std::string_view word, int32_t number);
/// The two parts joined with no separator: ("test", "armor") -> "testarmor".
std::string built_key(std::string_view word, std::string_view name);

// Kill counters named in the scenes, raised at each death.
/// Kills made with a gun: the gun's own name, as its bullets hand it to the body they hit.
constexpr std::string_view gun_kills_key(std::string_view gunname) { return gunname; }
/// Kills of a bot kind ("plain", "army", "blackops" ...): the kind's own name.
constexpr std::string_view bot_kind_kills_key(std::string_view botname) { return botname; }

}  // namespace lf::core
