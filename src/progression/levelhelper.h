#pragma once
// The level rule and the experience bar: the level follows the experience total up and down, one
// level a frame, and a level reached for the first time pays money and one rank case.
#include "platform/component.h"
#include "platform/component_ref_field.h"
#include "platform/handle.h"
#include "platform/slider.h"
#include "platform/text_label.h"

namespace lf::progression {

class levelhelper final : public component {
    LF_COMPONENT(levelhelper)
public:
    ref<slider> expslider;
    /// Experience against the next threshold, "2500 / 4000".
    ref<text_label> lvl_text;
    /// The experience total at which the next level is reached.
    float needexp = 0;
    /// The level reward pop-up.
    object_ref reward_log;
    /// Inside the pop-up: the sum paid since it was laid out, in decimal.
    ref<text_label> reward_txt;

    void describe(field_visitor& v) override;
    void start() override;
    void update() override;

private:
    void reach_level(int32_t level);
    /// The pop-up's sum so far; a text that is no whole number counts as 0 (logged once).
    int32_t shown_reward();

    bool warned_bad_reward_ = false;
};

/// Experience at which `level` ends: level x 1500 + level x 500, wrapping like stored values.
int32_t level_threshold(int32_t level);
/// Money paid the first time `level` is reached: level x 20 + level x 25.
int32_t level_reward(int32_t level);

}  // namespace lf::progression
