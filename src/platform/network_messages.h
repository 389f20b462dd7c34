#pragma once
// What a host tells its clients about player copies, as bytes. Decoding checks everything: a
// packet that is not exactly one well-formed message reads as none and is dropped.
#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "platform/math.h"

namespace lf::network_messages {

/// Sent as the data of every connect ("LFN1"); the host refuses connections without it, so a
/// stray ENet program never gets a player.
inline constexpr uint32_t connect_tag = 0x4c464e31;

/// A player copy appears: `player` numbers the connection (0 is the host's own).
struct spawn {
    uint32_t player = 0;
    bool yours = false;  ///< the copy belongs to the receiving machine
    vec3 position;
    friend bool operator==(const spawn&, const spawn&) = default;
};
/// The copy of `player` is gone.
struct despawn {
    uint32_t player = 0;
    friend bool operator==(const despawn&, const despawn&) = default;
};
/// State of the networked component number `slot` (in component order) on the copy of `player`.
struct state {
    uint32_t player = 0;
    uint8_t slot = 0;
    bool initial = false;
    std::vector<uint8_t> bytes;
    friend bool operator==(const state&, const state&) = default;
};
/// Larger states are not sent.
inline constexpr size_t max_state_bytes = 1024;
using message = std::variant<spawn, despawn, state>;

std::vector<uint8_t> encode(const message& m);
/// The message in `bytes`, or none when they are anything else.
std::optional<message> decode(std::span<const uint8_t> bytes);

}  // namespace lf::network_messages
