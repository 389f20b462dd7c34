#pragma once
// The network test's button. Outside the test scene it opens it; in the test scene (build index 3)
// one instance starts the host once, and another, marked `isback`, stops it and returns to the
// menu.
#include "platform/component.h"
#include "platform/component_ref_field.h"
#include "platform/fields.h"
#include "platform/network_manager.h"

namespace lf::net {

class multiplayerbutton final : public component {
    LF_COMPONENT(multiplayerbutton)
public:
    /// The manager to host with (for a back button: the one on "NetworkHelper", found at start).
    ref<network_manager> manager;
    bool isback = false;
    /// Set once the host has been started in this scene.
    bool one = false;

    void describe(field_visitor& v) override {
        v("manager", manager)("isback", isback)("one", one);
    }
    void start() override;
    void update() override;
    void on_pointer_down(const pointer_event&) override;
};

}  // namespace lf::net
