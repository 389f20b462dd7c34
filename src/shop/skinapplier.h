#pragma once
// A sprite that wears a skin: the number 1..15 stored under a skin key picks one of its 15
// pictures. In the shop it shows the preview key "test" + skin key instead.
#include <array>
#include <bitset>
#include <string>

#include "platform/component.h"
#include "platform/fields.h"
#include "platform/sprite_renderer.h"

namespace lf::shop {

class skinapplier final : public component {
    LF_COMPONENT(skinapplier)
public:
    static constexpr int skin_count = 15;

    /// The key whose number is shown; switched to the preview key in the shop.
    std::string thing;
    /// The skin key as laid out, remembered on creation.
    std::string startthing;
    /// skins[n - 1] is shown for the number n (fields skin_1 ... skin_15).
    std::array<sprite_ref, skin_count> skins;
    bool inshop = false;
    /// Applies again every 0.2 s while enabled, following the number.
    bool nobatle = false;

    void describe(field_visitor& v) override;
    void awake() override { startthing = thing; }
    void on_enable() override;

    /// Shows the picture of the number under `thing`; other numbers change nothing.
    void apply();
    routine no_batle();

private:
    /// Numbers already reported as having no picture, so a refreshing display says it once.
    std::bitset<skin_count + 1> reported_;
};

}  // namespace lf::shop
