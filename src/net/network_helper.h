#pragma once
// On a networked player object: keeps the listed controls working only on the copy this machine
// owns, and switches them off on the copies that stand for other machines' players. Ownership is
// read once, before the first frame. It sends and receives no state.
#include <vector>

#include "platform/component_ref_field.h"
#include "platform/fields.h"
#include "platform/networked_component.h"

namespace lf::net {

class Network_helper final : public networked_component {
    LF_COMPONENT(Network_helper)
public:
    /// Disabled on copies owned elsewhere, in order.
    std::vector<ref<component>> componentstodisable;
    /// Deactivated (not destroyed) on copies owned elsewhere, in order.
    std::vector<object_ref> objectstodestroy;
    bool islocal = false;

    void describe(field_visitor& v) override;
    void start() override;
    bool on_serialize(std::vector<uint8_t>&, bool) override { return false; }
    void on_deserialize(std::span<const uint8_t>, bool) override {}
};

}  // namespace lf::net
