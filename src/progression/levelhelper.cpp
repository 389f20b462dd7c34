/*
 * Turns the stored experience total into a level, at most one step up per update, and draws the
 * bar and text from the same thresholds. Without wrapping, level n covers the totals from 2000 x
 * (n - 1) up to, but not including, 2000 x n. A step up goes through reach_level(), which pays
 * only while that level's paid mark is unset.
 */
#include "progression/levelhelper.h"

#include <charconv>

#include "core/profile_keys.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/profile_store.h"
#include "platform/text_format.h"
#include "platform/world.h"
#include "platform/wrapping.h"

namespace lf::progression {

namespace keys = core::keys;

int32_t level_threshold(int32_t level) {
    return wrapping_add(wrapping_mul(level, 1500), wrapping_mul(level, 500));
}

int32_t level_reward(int32_t level) {
    return wrapping_add(wrapping_mul(level, 20), wrapping_mul(level, 25));
}

void levelhelper::describe(field_visitor& v) {
    v("expslider", expslider, required)("lvl_text", lvl_text, required)("needexp", needexp);
    v("reward_log", reward_log)("reward_txt", reward_txt, required);
}

void levelhelper::start() {
    profile_store& p = world::current().profile();
    if (!p.exists(keys::exp)) p.write(keys::exp, 0);
    if (p.read(keys::level) <= 0) p.write(keys::level, 1);
}

void levelhelper::update() {
    profile_store& p = world::current().profile();
    // The text shows the threshold worked out in the previous frame.
    lvl_text->set_text(to_text(p.read(keys::exp)) + " / " + to_text(needexp));
    needexp = static_cast<float>(level_threshold(p.read(keys::level)));
    // At level 2 the bar runs from 2000 to 4000, so 2500 experience gives 500 / 2000 = 0.25.
    const auto lower = static_cast<float>(wrapping_sub(level_threshold(p.read(keys::level)), 2000));
    expslider->set_value((static_cast<float>(p.read(keys::exp)) - lower) / (needexp - lower));

    if (needexp <= static_cast<float>(p.read(keys::exp))) {
        p.write(keys::level, wrapping_add(p.read(keys::level), 1));
        reach_level(p.read(keys::level));
    }
    // Read again because the step above may have raised it. Going from level 2 to 3 at 4000
    // experience makes the lower bound 4000, so the level is not taken straight back. A fall
    // leaves the paid marks alone.
    const int32_t level = p.read(keys::level);
    if (p.read(keys::exp) < wrapping_sub(level_threshold(level), 2000))
        p.write(keys::level, wrapping_sub(level, 1));
}

void levelhelper::reach_level(int32_t level) {
    const std::string paid_key = core::built_key(keys::level, level);
    bool paid = false;
    // The money, the case and the paid mark go to the file together: never a reward twice or half.
    world::current().profile().transact([&](profile_txn& t) {
        paid = t.read(paid_key) != 1;
        if (paid) {
            t.add(keys::money, level_reward(level));
            t.add(keys::rankchest, 1);
        }
        t.set(paid_key, 1);
    });
    if (!paid) return;
    if (reward_log) reward_log->set_active(true);
    // The pop-up accumulates: with 90 showing, reaching level 3 adds 3 x 45 = 135 and shows 225.
    reward_txt->set_text(to_text(wrapping_add(shown_reward(), level_reward(level))));
}

int32_t levelhelper::shown_reward() {
    const std::string& text = reward_txt->text();
    int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both tests are needed: from_chars succeeds on "90 x" with 90 but stops before the end, and
    // such a text must count as 0.
    if (error == std::errc() && end == text.data() + text.size()) return value;
    if (!warned_bad_reward_) {
        warned_bad_reward_ = true;
        log::error("levelhelper on '" + object().path() + "': the reward text '" + text +
                   "' is no whole number; counting it as 0");
    }
    return 0;
}

}  // namespace lf::progression
