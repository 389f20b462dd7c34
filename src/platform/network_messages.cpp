/*
 * Packs each message into bytes led by its kind, and reads such a packet back or refuses it. The
 * order of writes in encode, the size constants and the offsets in decode describe one layout and
 * must change together.
 */
#include "platform/network_messages.h"

#include <bit>
#include <cmath>

namespace lf::network_messages {
namespace {

// Kinds, then fields in network byte order. Floats travel as their bits.
constexpr uint8_t spawn_kind = 1, despawn_kind = 2, state_kind = 3;
// A spawn takes 18 bytes: kind at 0, player at 1, flag at 5, floats at 6, 10 and 14.
constexpr size_t spawn_size = 1 + 4 + 1 + 3 * 4, despawn_size = 1 + 4, state_head = 1 + 4 + 1 + 1;

void put(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}
void put(std::vector<uint8_t>& out, float v) {
    put(out, std::bit_cast<uint32_t>(v));
}

// Checks no bounds: the caller has already matched the packet's size.
uint32_t get_u32(std::span<const uint8_t> b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 |
           uint32_t(b[at + 3]);
}
float get_float(std::span<const uint8_t> b, size_t at) {
    return std::bit_cast<float>(get_u32(b, at));
}

}  // namespace

std::vector<uint8_t> encode(const message& m) {
    std::vector<uint8_t> out;
    if (auto* s = std::get_if<spawn>(&m)) {
        out.push_back(spawn_kind);
        put(out, s->player);
        out.push_back(s->yours ? 1 : 0);
        put(out, s->position.x);
        put(out, s->position.y);
        put(out, s->position.z);
    } else if (auto* d = std::get_if<despawn>(&m)) {
        out.push_back(despawn_kind);
        put(out, d->player);
    } else {
        auto& st = std::get<state>(m);
        out.push_back(state_kind);
        put(out, st.player);
        out.push_back(st.slot);
        out.push_back(st.initial ? 1 : 0);
        // No length is written; decode takes everything after the 7-byte head as the state.
        out.insert(out.end(), st.bytes.begin(), st.bytes.end());
    }
    return out;
}

std::optional<message> decode(std::span<const uint8_t> b) {
    // Size is tested before b[0], so an empty packet is never indexed.
    if (b.size() == despawn_size && b[0] == despawn_kind) return despawn{get_u32(b, 1)};
    // Accepts 7 to 1031 bytes, so a state may be empty.
    if (b.size() >= state_head && b.size() <= state_head + max_state_bytes && b[0] == state_kind &&
        b[6] <= 1)
        return state{get_u32(b, 1), b[5], b[6] == 1, {b.begin() + state_head, b.end()}};
    if (b.size() != spawn_size || b[0] != spawn_kind || b[5] > 1) return std::nullopt;
    spawn s{get_u32(b, 1), b[5] == 1, {get_float(b, 6), get_float(b, 10), get_float(b, 14)}};
    // Any four bytes form a float, including NaN and infinity.
    if (!std::isfinite(s.position.x) || !std::isfinite(s.position.y) ||
        !std::isfinite(s.position.z))
        return std::nullopt;
    return s;
}

}  // namespace lf::network_messages
