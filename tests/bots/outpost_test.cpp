// Outposts: captured once every guarding bot's body is gone; the capture shows the laid-out
// objects, starts their clips and pays 50 into the running battle's money, once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bots/avanpostmanager.h"
#include "combat/combat_fixture.h"
#include "combat/hp.h"
#include "core/profile_keys.h"
#include "platform/animation_clip.h"
#include "platform/animation_player.h"

namespace lf::testing {
namespace {

namespace keys = core::keys;

constexpr int capture_pay = 50;
// On its first frame awake an outpost looks for an active object with this tag and puts it into
// toopen[0]. When it finds none, that slot is emptied. A capture made during waking comes before
// this and still uses the laid-out entry.
constexpr const char* captured_tag = "avanpost_captured";

clip_ref make_clip(const char* name) {
    return clip_ref{name, std::make_shared<const animation_clip>(animation_clip{name, 10, true, {}})};
}

class outpost : public combat_fixture {
protected:

    /// An outpost laid out while asleep; it starts checking when woken.
    bots::avanpostmanager& make_outpost(std::vector<object_ref> guards, std::vector<object_ref> shown) {
        // The component is added to a sleeping object because waking runs the first check at once:
        // with bots still unfilled, the outpost would count as unguarded and be captured on the
        // spot.
        auto& a = asleep("outpost").add_component<bots::avanpostmanager>();
        a.bots = std::move(guards);
        a.toopen = std::move(shown);
        return a;
    }
    static void wake(bots::avanpostmanager& a) { a.object().set_active(true); }

    /// A hidden object to show on capture, with a clip player ("idle" first) when asked.
    game_object& shown_object(const std::string& name, bool with_clips = true) {
        game_object& o = w.create(name);
        if (with_clips) o.add_component<animation_player>().clips = {make_clip("idle"), make_clip("wave")};
        o.set_active(false);
        return o;
    }

    /// A body that is simply there, for outposts whose bots need not fight.
    game_object& guard() { return w.create("guard"); }
    // destroy only marks the object for removal; the flush completes it. References to it then
    // read as empty without a frame having run, which the tests of capture on waking depend on.
    void remove_now(game_object& o) {
        w.destroy(o);
        w.flush_destroys();
    }

    // Reads the running battle's money, a different key from the one a hire is paid from.
    int32_t money() const { return profile.read(keys::moneyround); }
};

TEST_F(outpost, pays_50_once_when_the_last_of_three_dead_bodies_is_removed) {
    combat::hp* guards[] = {&make_bot(100), &make_bot(100), &make_bot(100)};
    // Copied while the bot still exists: its hp component goes away with the body, before the
    // later sums are checked.
    const int32_t reward = guards[0]->reward;
    game_object& flag = shown_object("flag");
    auto& post = make_outpost({&guards[0]->object(), &guards[1]->object(), &guards[2]->object()}, {&flag});
    wake(post);

    guards[0]->currhp = 0;
    guards[1]->currhp = 0;
    // Six seconds outlast the wait between a death and the removal of the body, so two bodies are
    // gone here and the third alone holds the outpost.
    run_for(6);
    EXPECT_EQ(money(), 2 * reward) << "two bots down pay only their own rewards";
    EXPECT_TRUE(post.allive);
    EXPECT_TRUE(post.enabled());

    combat::hp& last = *guards[2];
    // Unlike the plain reference above, this one may be read after the body is destroyed, when it
    // turns empty.
    object_ref last_body = &last.object();
    last.currhp = 0;
    while (last.enabled()) frames();
    // Time counts from the moment hp switches itself off, which marks the death. The loop below
    // expects the third bot's own reward to be in by then, since any sum other than 3 * reward
    // ends it. Its six-second limit makes an outpost that never pays fail the checks instead of
    // hanging the test.
    const double died_at = w.clock().now();
    while (money() == 3 * reward && w.clock().now() < died_at + 6) frames();
    const double paid_after = w.clock().now() - died_at;

    EXPECT_EQ(money(), 3 * reward + capture_pay);
    EXPECT_FALSE(last_body) << "the capture waits for the body's removal";
    // The window fits a body removed four seconds after death and an outpost that looks once a
    // second: payment comes at the next look, so up to one second later, with two steps of slack.
    EXPECT_GE(paid_after, 4.0);
    EXPECT_LE(paid_after, 5.0 + 2 * step);
    EXPECT_FALSE(post.allive);
    EXPECT_FALSE(post.enabled());

    run_for(5);
    EXPECT_EQ(money(), 3 * reward + capture_pay) << "a captured outpost pays once";
}

TEST_F(outpost, a_dead_bot_kept_inside_its_template_still_guards) {
    combat::hp& kept = make_bot(100);
    // With this set, death hides the body instead of destroying it. The outpost's reference stays
    // valid, and a valid reference counts as a guard whether or not its object is active.
    kept.inprefab = true;
    game_object& flag = shown_object("flag");
    auto& post = make_outpost({&kept.object()}, {&flag});
    wake(post);

    kept.currhp = 0;
    // Longer than the five seconds or so in which a destroyed body would have led to a capture, so
    // the missing payment is not just a late one.
    run_for(8);
    EXPECT_FALSE(kept.object().active_self()) << "the dead body is only hidden";
    EXPECT_EQ(money(), kept.reward);
    EXPECT_TRUE(post.allive);
    EXPECT_TRUE(post.enabled());
    EXPECT_FALSE(flag.active_self());
}

TEST_F(outpost, an_outpost_without_bodies_is_captured_as_it_wakes_before_its_first_frame) {
    struct empty_case {
        const char* what;
        int entries;
        bool laid_out_bodies_removed;
    };
    const empty_case cases[] = {
        {"no entries", 0, false},
        {"empty entries", 2, false},
        {"bodies removed before it woke", 2, true},
    };
    // Active and correctly tagged, yet it must stay out of these captures: they happen before the
    // first frame, when the outpost has not yet looked for it.
    game_object& banner = w.create("banner");
    banner.set_tag(captured_tag);
    banner.add_component<animation_player>().clips = {make_clip("idle")};
    for (const empty_case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one world and one profile, so the money returns to zero here and the
        // outpost and flag are removed at the end of each round.
        profile.write(keys::moneyround, 0);
        std::vector<object_ref> guards;
        // Builds the three kinds of emptiness: no entries, two null entries, or two real bodies
        // that are destroyed below while the outpost still sleeps. In the last kind the list keeps
        // its two entries, but both read as empty.
        for (int i = 0; i < c.entries; ++i) guards.push_back(c.laid_out_bodies_removed ? &guard() : nullptr);
        game_object& flag = shown_object("flag");
        auto& post = make_outpost(guards, {&flag});
        for (const object_ref& g : guards)
            if (g) remove_now(*g);

        wake(post);
        EXPECT_EQ(money(), capture_pay) << "paid at once, with no frame run";
        EXPECT_FALSE(post.enabled());
        ASSERT_EQ(post.toopen.size(), 1u);
        EXPECT_EQ(post.toopen[0], object_ref(&flag)) << "still the laid-out first entry";
        EXPECT_TRUE(flag.active_self());
        EXPECT_TRUE(flag.get_component<animation_player>()->is_playing("idle"));
        EXPECT_FALSE(banner.get_component<animation_player>()->is_playing());

        // Frames run now for the first time since waking. The outpost disabled itself on capture,
        // so no later check adds a second 50.
        run_for(3);
        EXPECT_EQ(money(), capture_pay);
        remove_now(post.object());
        remove_now(flag);
    }
}

TEST_F(outpost, capture_shows_every_object_and_starts_only_the_clips_not_playing) {
    enum class kind { hidden_with_clips, hidden_without_player, shown_playing_another, shown_idle };
    struct shown_case {
        const char* what;
        kind layout;
        const char* clip_after;  ///< the clip playing after the capture; nullptr for no player
    };
    const shown_case cases[] = {
        {"hidden, clips idle: its default clip starts", kind::hidden_with_clips, "idle"},
        {"hidden, no clip player: only shown", kind::hidden_without_player, nullptr},
        {"shown, another clip under way: left playing", kind::shown_playing_another, "wave"},
        {"shown, clips idle: its default clip starts", kind::shown_idle, "idle"},
    };
    // Slot 0 is given up to the tagged banner before the capture, so a spare object goes first.
    // Otherwise the first case would be replaced and never shown.
    std::vector<object_ref> laid_out{&shown_object("first entry")};
    std::vector<object_ref> case_objects;
    for (const shown_case& c : cases) {
        game_object& o = shown_object(c.what, c.layout != kind::hidden_without_player);
        if (c.layout == kind::shown_playing_another || c.layout == kind::shown_idle) o.set_active(true);
        // Played only after the object was activated above. "wave" is not the default clip, so
        // finding it still playing at the end proves that the capture did not restart the player
        // with "idle".
        if (c.layout == kind::shown_playing_another) o.get_component<animation_player>()->play("wave");
        case_objects.push_back(&o);
        laid_out.push_back(&o);
    }
    game_object& removed = shown_object("removed before the capture");
    // Puts the entry between the first and second case objects. It will be an empty reference at
    // capture time, and the cases after it show that the outpost steps over it and goes on.
    laid_out.insert(laid_out.begin() + 2, &removed);
    game_object& banner = w.create("banner");
    banner.set_tag(captured_tag);
    banner.add_component<animation_player>().clips = {make_clip("idle")};
    game_object& body = guard();
    auto& post = make_outpost({&body}, laid_out);
    wake(post);
    // Gives the outpost time to swap the banner into slot 0 and to find its guard still present
    // before anything is removed.
    run_for(1.5);
    remove_now(removed);
    remove_now(body);
    // Just over the one second between two checks, so at least one of them falls after the body's
    // removal.
    run_for(1.1);

    ASSERT_FALSE(post.enabled()) << "captured";
    EXPECT_EQ(money(), capture_pay);
    EXPECT_TRUE(banner.get_component<animation_player>()->is_playing("idle")) << "it took the first slot";
    // make_outpost took the list by value, so laid_out[0] is still the original object even though
    // the outpost's own slot now holds the banner.
    EXPECT_FALSE(laid_out[0]->active_self()) << "the first laid-out entry was replaced";
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        game_object& o = *case_objects[i];
        EXPECT_TRUE(o.active_self());
        auto* player = o.get_component<animation_player>();
        if (cases[i].clip_after) {
            EXPECT_TRUE(player->is_playing(cases[i].clip_after));
        } else {
            EXPECT_EQ(player, nullptr);
        }
    }
}

TEST_F(outpost, its_first_entry_becomes_the_active_captured_object_or_none) {
    enum class banner_state { active, hidden, absent };
    struct first_case {
        const char* what;
        banner_state banner;
    };
    const first_case cases[] = {
        {"an active captured object takes the slot", banner_state::active},
        {"a hidden one is not found: the slot is emptied", banner_state::hidden},
        {"none in the scene: the slot is emptied", banner_state::absent},
    };
    for (const first_case& c : cases) {
        SCOPED_TRACE(c.what);
        profile.write(keys::moneyround, 0);
        // Stays empty in the absent case; the cleanup loop at the end then skips it.
        object_ref banner;
        if (c.banner != banner_state::absent) {
            banner = &w.create("banner");
            banner->set_tag(captured_tag);
            banner->set_active(c.banner == banner_state::active);
        }
        game_object& first = shown_object("first");
        game_object& second = shown_object("second");
        game_object& body = guard();
        auto& post = make_outpost({&body}, {&first, &second});
        wake(post);
        frames();
        // The hidden banner exists in the scene but gives the same result as no banner at all: an
        // empty slot, not the laid-out first object.
        EXPECT_EQ(post.toopen[0], c.banner == banner_state::active ? banner : object_ref());

        remove_now(body);
        run_for(1.1);
        EXPECT_EQ(money(), capture_pay);
        // The first object stays hidden in all three cases, because its slot was overwritten
        // before the capture. An empty slot 0 does not keep the second entry from being shown.
        EXPECT_FALSE(first.active_self());
        EXPECT_TRUE(second.active_self());
        for (object_ref o : {banner, object_ref(&first), object_ref(&second), object_ref(&post.object())})
            if (o) remove_now(*o);
    }
}

TEST_F(outpost, a_hidden_outpost_stops_checking_and_checks_anew_when_shown) {
    game_object& body = guard();
    game_object& flag = shown_object("flag");
    auto& post = make_outpost({&body}, {&flag});
    wake(post);
    frames();
    // Hiding the object ends the checks but leaves the component enabled, unlike a capture, which
    // disables it. That is why showing the object again starts a new check.
    post.object().set_active(false);
    remove_now(body);
    run_for(3);
    EXPECT_EQ(money(), 0) << "its checks ended with its object";
    EXPECT_TRUE(post.enabled());

    post.object().set_active(true);
    EXPECT_EQ(money(), capture_pay) << "checked at once on waking";
    EXPECT_FALSE(post.enabled());
}

TEST_F(outpost, enabling_a_captured_outpost_again_pays_again) {
    game_object& flag = shown_object("flag");
    auto& post = make_outpost({}, {&flag});
    wake(post);
    run_for(2);
    ASSERT_EQ(money(), capture_pay);

    // Nothing remembers the earlier capture: enabling runs the check again, the guard list is
    // still empty, and the total goes from 50 to 100.
    post.set_enabled(true);
    EXPECT_EQ(money(), 2 * capture_pay);
    EXPECT_FALSE(post.enabled());
}

}  // namespace
}  // namespace lf::testing
