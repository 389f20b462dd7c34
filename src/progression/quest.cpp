/*
 * Runs a quest card from two profile values, the stage and the counter, while the scaled target
 * and rewards are kept in the component's own fields. awake() therefore replays scale_for() from
 * the laid-out figures up to the stored stage, and collect() applies the same step after a paid
 * stage, so both routes must agree. update() draws the figures before it checks for a collection,
 * so newly scaled ones appear on the next update.
 */
#include "progression/quest.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/profile_keys.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/profile_store.h"
#include "platform/text_format.h"
#include "platform/world.h"

namespace lf::progression {
namespace {
constexpr int last_stage = 5;
constexpr std::string_view level_goal = "level";

profile_store& profile() {
    return world::current().profile();
}

void set_active(const object_ref& o, bool on) {
    if (o) o->set_active(on);
}

void set_text(const ref<text_label>& label, std::string text) {
    if (label) label->set_text(std::move(text));
}

/// Nearest whole number, held within the 32-bit range (a huge laid-out reward cannot overflow).
float whole(float v) {
    constexpr float top = 2147483520.0f;  // the largest float below 2^31
    return std::clamp(std::round(v), -top, top);
}
// whole() brings a large value inside the int range before the cast, which would otherwise be
// undefined. Halves round away from zero: 62.5 becomes 63.
int whole_int(float v) {
    return static_cast<int>(whole(v));
}
// Multiplies in 64 bits and then clamps, so 1500000000 gives 2147483647 instead of overflowing.
int doubled(int v) {
    return static_cast<int>(std::clamp<int64_t>(int64_t{v} * 2, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}
}  // namespace

void quest::describe(field_visitor& v) {
    v("questnumber", questnumber)("goalname", goalname)("reward_money", reward_money);
    v("money_txt", money_txt)("exp_txt", exp_txt)("reward_exp", reward_exp)("goalcount", goalcount);
    v("goal_txt", goal_txt)("progress", progress)("progress_slider", progress_slider);
    v("onlyone", onlyone)("getbutton", getbutton)("getobjects", getobjects)("get_txt", get_txt);
    v("esspesial", esspesial)("completed", completed)("reward_log", reward_log);
    v("questobj", questobj)("curactive", curactive)("clickheretocollect", clickheretocollect);
}

int quest::stage() const {
    return profile().read(core::built_key(core::keys::quest, questnumber));
}

int quest::counter() const {
    return profile().read(goalname);
}

// The stage tells as well as the flag, so a profile that holds a finished stage without the flag
// never pays that quest again.
bool quest::is_completed() const {
    if (profile().read(core::built_key(core::keys::completedquest, questnumber)) == 1) return true;
    // The stage starts at 1 and each collection adds 1, so one collection gives 2 and four give 5.
    return stage() >= (onlyone ? 2 : last_stage);
}

// Scales the fields in place, so it must run exactly once per stage and in order. A target of 10
// with a reward of 100 becomes 25 and 250 at stage 2, 50 and 500 at stage 3, 125 and 1250 at stage
// 4.
void quest::scale_for(int reached) {
    if (reached == 3) {  // doubled in whole numbers
        reward_exp = doubled(reward_exp);
        reward_money = doubled(reward_money);
        goalcount = whole(goalcount * 2);
        return;
    }
    reward_exp = whole_int(static_cast<float>(reward_exp) * 2.5f);
    reward_money = whole_int(static_cast<float>(reward_money) * 2.5f);
    goalcount = whole(goalcount * 2.5f);
}

void quest::awake() {
    const std::string stage_key = core::built_key(core::keys::quest, questnumber);
    if (!profile().exists(stage_key)) profile().write(stage_key, 1);
    // For a five-stage quest, stored stage 4 replays steps 2, 3 and 4. Stage 5 replays the same
    // three, because the last collection completes the quest without scaling it.
    const int s = stage();
    if (!onlyone) {
        if (!profile().exists(goalname)) profile().write(goalname, 0);
        // The stage's values, reached by the same steps as collections take.
        for (int reached = 2; reached <= std::min(s, last_stage - 1); ++reached) scale_for(reached);
        if (s == last_stage) mark_completed();
        return;
    }
    if (s == 2) mark_completed();
}

void quest::mark_completed() {
    set_active(completed, true);
    set_active(reward_log, false);
}

void quest::show_stage_object() {
    if (!curactive) return;
    const int s = stage();
    // Tested before s is used as an index. A stage outside the list, or an empty element, leaves
    // the present object showing.
    if (s < 1 || s > static_cast<int>(questobj.size()) || !questobj[static_cast<size_t>(s - 1)]) {
        if (!warned_stage_)
            log::error("quest " + to_text(questnumber) + ": no stage object for stage " +
                       to_text(s));
        warned_stage_ = true;
        return;
    }
    // Hiding comes before showing, so when both are the same object it ends up active.
    set_active(curactive, false);
    curactive = questobj[static_cast<size_t>(s - 1)];
    set_active(curactive, true);
}

void quest::show_figures() {
    set_text(money_txt, to_text(reward_money));
    set_text(exp_txt, to_text(reward_exp));
    if (goalname != level_goal) {
        if (progress_slider) progress_slider->set_value(static_cast<float>(counter()) / goalcount);
        set_text(progress, to_text(counter()) + " / " + to_text(goalcount));
        set_text(goal_txt, to_text(goalcount));
        return;
    }
    // Levels gained since level 1, against the levels the target asks for.
    const int gained = counter() - 1;
    // Both sides drop by one: a target of level 5 at stored level 3 reads "2 / 4" with the slider
    // at 0.5. target_met() compares the undiminished 5 and 3, which is the same condition.
    const float needed = goalcount - 1;
    if (progress_slider) progress_slider->set_value(static_cast<float>(gained) / needed);
    set_text(goal_txt, to_text(needed));
    set_text(progress, to_text(gained) + " / " + to_text(needed));
}

void quest::update() {
    show_stage_object();
    show_figures();
    set_active(clickheretocollect, target_met() && !is_completed());
    // Collecting does not lower the counter, so a button still held can collect the next stage on
    // a later update if its larger target is met too. Completion ends this.
    if (target_met() && getbutton && getbutton->isclicked && !is_completed()) collect();
}

void quest::collect() {
    // One transaction: the rewards, the next stage and the completion reach the file together.
    int s = 0;
    bool finished = false;
    profile().transact([&](profile_txn& t) {
        t.add(core::keys::money, reward_money);
        t.add(core::keys::exp, reward_exp);
        // s receives the stage after the step: going from 4 to 5 finishes a five-stage quest, and
        // a lower s is what scale_for() needs below.
        s = t.add(core::built_key(core::keys::quest, questnumber), 1);
        finished = onlyone || s >= last_stage;
        if (onlyone && !esspesial.empty()) t.set(esspesial, 1);
        if (finished) t.set(core::built_key(core::keys::completedquest, questnumber), 1);
    });
    // Filled before scale_for() changes the rewards, so the pop-up shows the sums just paid.
    if (get_txt) {
        if (reward_money > 0) {
            get_txt->object().set_active(true);
            get_txt->set_text(to_text(reward_money));
        }
        // A quest paying both shows the experience.
        if (reward_exp > 0) {
            get_txt->object().set_active(true);
            get_txt->set_text(to_text(reward_exp));
        }
    }
    for (const object_ref& o : getobjects) set_active(o, true);
    // A finished quest keeps its last figures, which are the ones awake() rebuilds when the card
    // is loaded again.
    if (finished)
        mark_completed();
    else
        scale_for(s);
}

}  // namespace lf::progression
