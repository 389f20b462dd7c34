#pragma once
// Marks a player copy made by the network manager: which connection it stands for and whether
// this machine owns it. Both are set before the copy's first frame and never change after.
#include "platform/component.h"
#include "platform/fields.h"

namespace lf {

class network_identity final : public component {
    LF_COMPONENT(network_identity)
public:
    /// This machine's player (the host's own copy on the host, the joined one's on its machine).
    bool is_local_player = false;
    /// The connection's number on the host; 0 is the host's own player.
    int player = 0;

    void describe(field_visitor& v) override {
        v("is_local_player", is_local_player)("player", player);
    }

    /// The identity on `o` or its nearest ancestor carrying one; nullptr outside player copies.
    static const network_identity* of(const game_object& o);
};

}  // namespace lf
