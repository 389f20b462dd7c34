#pragma once
// A component whose state the host sends to the clients' copies of its player object. Each frame
// the host asks every such component on every player copy for its state and sends it only when
// the component reports a change; a client hands what arrives to the same component on its copy.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/component.h"

namespace lf {

class networked_component : public component {
public:
    /// Host side: appends the state to `out`; true when it changed and is to be sent.
    /// `initial` is set for a client that has just joined.
    virtual bool on_serialize(std::vector<uint8_t>& out, bool initial) = 0;
    /// Client side: reads what on_serialize wrote on the host.
    virtual void on_deserialize(std::span<const uint8_t> in, bool initial) = 0;
};

}  // namespace lf
