#pragma once
// The upgrade button: shows the price of a gun's next level and, pressed with enough money,
// takes it and raises the level by one. The previewed gun's item points it at that gun's key.
#include <cstdint>
#include <string>

#include "platform/component.h"
#include "platform/component_ref_field.h"
#include "platform/fields.h"
#include "platform/handle.h"
#include "platform/text_label.h"

namespace lf::shop {

class upgrading final : public component {
    LF_COMPONENT(upgrading)
public:
    /// The profile key of the upgrade level (1 = not upgraded); empty while no gun is shown.
    std::string upgrade;
    /// Base price; the next level from L costs price x (L + 1) x (L + 2).
    int price = 0;
    ref<text_label> cost;
    /// Its default clip plays when the money does not suffice.
    object_ref notenough;

    void describe(field_visitor& v) override;
    void on_enable() override { default_level(); }
    void start() override { default_level(); }
    void update() override;
    void on_pointer_down(const pointer_event&) override;

    /// What the level after `level` costs, wrapping like all stored arithmetic.
    static int32_t price_after(int32_t base_price, int32_t level);

private:
    void default_level();
};

}  // namespace lf::shop
