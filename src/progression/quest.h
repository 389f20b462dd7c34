#pragma once
// A quest card: watches one profile counter against the target of its stage and pays money and
// experience while its collect button is held and the target is met. A five-stage quest grows
// its target and rewards at each collection and is completed after the fourth; a single-stage
// one is completed by its one collection, which also sets its `esspesial` key.
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/component_ref_field.h"
#include "platform/fields.h"
#include "platform/slider.h"
#include "platform/text_label.h"
#include "player/movebotton.h"

namespace lf::progression {

class quest final : public component {
    LF_COMPONENT(quest)
public:
    /// n in the keys "quest" + n (the stage) and "completedquest" + n.
    int questnumber = 0;
    /// The profile counter measured; "level" counts levels gained since level 1.
    std::string goalname;
    /// The current stage's rewards and target; laid out for stage 1, scaled in place.
    int reward_money = 0;
    ref<text_label> money_txt;
    ref<text_label> exp_txt;
    int reward_exp = 0;
    float goalcount = 0;
    ref<text_label> goal_txt;
    ref<text_label> progress;
    ref<slider> progress_slider;
    bool onlyone = false;
    ref<movebotton> getbutton;
    /// The collection pop-up, shown at each collection.
    std::vector<object_ref> getobjects;
    /// Inside the pop-up: the amount just collected.
    ref<text_label> get_txt;
    /// Set to 1 when a single-stage quest is collected.
    std::string esspesial;
    object_ref completed;
    object_ref reward_log;
    /// Element s - 1 is shown while the stage is s.
    std::vector<object_ref> questobj;
    /// The stage object shown; stage objects switch only while it is laid out.
    object_ref curactive;
    object_ref clickheretocollect;

    void describe(field_visitor& v) override;
    void awake() override;
    void update() override;

private:
    int stage() const;
    int counter() const;
    bool is_completed() const;
    bool target_met() const { return goalcount <= static_cast<float>(counter()); }
    /// Target and rewards of the stage after `reached`, from those of the one before it.
    void scale_for(int reached);
    void show_stage_object();
    void show_figures();
    void collect();
    void mark_completed();

    bool warned_stage_ = false;
};

}  // namespace lf::progression
