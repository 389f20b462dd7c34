// Tabs and pages: a group of shop buttons selects one at a time; the one left forgets its box
// item, plays "reset" once and sends its page switcher back to page 1; the equipped gun's button
// selects itself; held page buttons turn one page.
#include <gtest/gtest.h>

#include <string>

#include "item_fixture.h"
#include "player/movebotton.h"
#include "shop/pageswitcher.h"
#include "shop/shopbutton.h"

namespace lf::testing {
namespace {

// Tabs are built asleep, linked to each other by group and only then woken, so that a button
// starting up already knows its neighbours. Presses go through the pointer router like a player's,
// and the tests read the result from the buttons, their contents and their animation players.
class tabs : public item_fixture {
protected:
    struct tab {
        shop::shopbutton* button;
        game_object* content;
        animation_player* anim;
    };

    // A gunnumber of 0 makes a plain tab that no equipped gun selects; a test then sets isselected
    // itself or presses the tab.
    tab make_tab(const std::string& name, vec2 at, int gunnumber = 0) {
        game_object& o = plate(name, at);
        // The content is created active, so an unselected tab's content goes dark only if the
        // buttons switch it off.
        tab t{&o.add_component<shop::shopbutton>(), &w.create(name + " content"),
              &clips_on(o, {"buttondown", "reset"})};
        click_on(o);
        t.button->gunnumber = gunnumber;
        t.button->shopobjects = {t.content};
        t.button->anim = t.anim;
        return t;
    }
    // Links every member to all the others in both directions. Tabs are passed as copies, so the
    // button pointer tells whether two of them are the same.
    static void group(std::initializer_list<tab> members) {
        for (const tab& t : members)
            for (const tab& other : members)
                if (other.button != t.button)
                    t.button->otherbuttons.push_back(&other.button->object());
    }
    static void wake(std::initializer_list<tab> members) {
        for (const tab& t : members) t.button->object().set_active(true);
    }
    static color colour(const tab& t) {
        return t.button->object().get_component<sprite_renderer>()->color();
    }
    // Grey is the plate colour of the selected button, white that of the others.
    static constexpr color grey{0.784f, 0.784f, 0.784f, 1};
    static constexpr color white{1, 1, 1, 1};

    /// A held hold button at `at` on the battle buttons' layer.
    movebotton& hold_button(const std::string& name, vec2 at) {
        game_object& o = plate(name, at);
        o.set_layer(9);
        auto& b = o.add_component<movebotton>();
        // Unlike a tab, a hold button needs no further wiring and wakes at once.
        o.set_active(true);
        return b;
    }
};

TEST_F(tabs, a_fresh_profile_selects_the_deagles_button) {
    tab deagle = make_tab("deagle", {-2, 2}, 1);
    tab ak = make_tab("ak", {2, 2}, 7);
    group({deagle, ak});
    wake({deagle, ak});
    // Waking alone stores gun 1, selects the button with that gunnumber and starts its clip;
    // contents and colours are checked one frame later.
    EXPECT_EQ(key("gun"), 1);
    EXPECT_TRUE(deagle.button->isselected);
    EXPECT_TRUE(deagle.anim->is_playing("buttondown"));
    frames();
    EXPECT_TRUE(deagle.content->active_self());
    EXPECT_FALSE(ak.content->active_self());
    EXPECT_EQ(colour(deagle), grey);
    EXPECT_EQ(colour(ak), white);
}

TEST_F(tabs, leaving_a_tab_plays_reset_once_and_forgets_its_item) {
    tab guns = make_tab("guns", {-2, 2});
    tab skins = make_tab("skins", {2, 2});
    group({guns, skins});
    // Neither tab has a gun number, so the starting selection is made by hand before the buttons
    // wake.
    guns.button->isselected = true;
    auto& hat = item("hat", 3, 500, {0, 0}, false);
    // The hat belongs to the content of the guns tab and is hidden along with it.
    hat.object().set_parent(guns.content);
    guns.button->confirm = &box;
    guns.button->settinginsell = &hat.object();
    wake({guns, skins});
    hat.object().set_active(true);
    box_object.set_active(true);
    frames();
    box.staticsell = true;
    hat.staticsell = true;  // so only the tab can take it out of the box
    tap(hat.object());
    // Without this check the later test for an empty box would also pass if the hat had never been
    // put in.
    ASSERT_EQ(box.sell.get(), &hat.object());

    // A start is the clip playing from not playing, or its time going back.
    int resets = 0;
    float last = 0;
    bool was_playing = false;
    // The finger stays down for 30 frames, so a button that reacted to the hold on every frame
    // would start the clip again and raise the count.
    finger(1, {2, 2});
    for (int i = 0; i < 30; ++i) {
        frames();
        const bool playing = guns.anim->is_playing("reset");
        if (playing && (!was_playing || guns.anim->time() < last)) ++resets;
        was_playing = playing;
        last = guns.anim->time();
    }
    lift(1);
    frames();
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(skins.button->isselected);
    EXPECT_FALSE(guns.button->isselected);
    EXPECT_FALSE(guns.content->active_self());
    EXPECT_TRUE(skins.content->active_self());
    EXPECT_FALSE(box.sell);
    EXPECT_EQ(colour(guns), white);
}

TEST_F(tabs, a_held_next_button_turns_one_page_and_leaving_the_tab_returns_to_page_1) {
    tab guns = make_tab("guns", {-4, 3});
    tab skins = make_tab("skins", {4, 3});
    group({guns, skins});
    guns.button->isselected = true;
    game_object& first = w.create("gun 1", guns.content);
    first.set_position({-1, 0, 0});
    game_object& second = w.create("gun 7", guns.content);
    second.set_position({1, 0, 0});
    game_object& switcher = asleep("pages", guns.content);
    auto& pages = switcher.add_component<shop::pageswitcher>();
    pages.page_first = {&first};
    pages.page_second = {&second};
    pages.next = &hold_button("next", {3, -3});
    pages.previous = &hold_button("previous", {-3, -3});
    guns.button->swishswish = &pages;
    // The switcher wakes while both guns still stand where they were laid out. No startpos is
    // given, yet each gun must return to its own place later.
    switcher.set_active(true);
    wake({guns, skins});
    frames();
    // A page out of view is parked at (90, 90, 90) and its objects are not deactivated, so the
    // tests read positions.
    EXPECT_EQ(second.position(), (vec3{90, 90, 90}));

    finger(1, {3, -3});
    // Twenty frames of holding must end on page 2 with the pages swapped once: the first gun
    // parked, the second back at (1, 0, 0).
    frames(20);
    EXPECT_EQ(pages.page, 2);
    EXPECT_EQ(first.position(), (vec3{90, 90, 90}));
    EXPECT_EQ(second.position(), (vec3{1, 0, 0}));
    lift(1);
    frames();

    tap({4, 3});   // to the skins
    // Coming back shows the guns again without any page press, so page 1 here is the work of
    // leaving the tab.
    tap({-4, 3});  // and back
    EXPECT_EQ(pages.page, 1);
    EXPECT_EQ(first.position(), (vec3{-1, 0, 0}));
    EXPECT_EQ(second.position(), (vec3{90, 90, 90}));
}

TEST_F(tabs, the_previous_button_turns_back_and_does_nothing_on_page_1) {
    game_object& a = w.create("a");
    a.set_position({-1, 0, 0});
    game_object& b = w.create("b");
    b.set_position({1, 0, 0});
    game_object& switcher = asleep("pages");
    auto& pages = switcher.add_component<shop::pageswitcher>();
    pages.page_first = {&a};
    pages.page_second = {&b};
    pages.next = &hold_button("next", {3, -3});
    pages.previous = &hold_button("previous", {-3, -3});
    switcher.set_active(true);
    frames();
    // There is no page before the first, so this press must change neither the number nor the
    // positions.
    tap({-3, -3});
    EXPECT_EQ(pages.page, 1);
    EXPECT_EQ(a.position(), (vec3{-1, 0, 0}));
    // One turn forward and one back end at the start again, with b parked for the second time.
    tap({3, -3});
    tap({-3, -3});
    EXPECT_EQ(pages.page, 1);
    EXPECT_EQ(a.position(), (vec3{-1, 0, 0}));
    EXPECT_EQ(b.position(), (vec3{90, 90, 90}));
}

TEST_F(tabs, a_switcher_laid_out_with_too_few_positions_says_so_and_still_turns) {
    captured_log log;
    game_object& switcher = asleep("pages");
    auto& pages = switcher.add_component<shop::pageswitcher>();
    for (int i = 0; i < 3; ++i) {
        game_object& o = w.create("gun " + std::to_string(i));
        o.set_position({static_cast<float>(i), 0, 0});
        pages.page_first.push_back(&o);
    }
    // One position for three objects leaves the entries for the second and third missing.
    pages.startpos = {{5, 5, 5}};
    pages.next = &hold_button("next", {3, -3});
    pages.previous = &hold_button("previous", {-3, -3});
    switcher.set_active(true);
    frames();
    ASSERT_EQ(log.lines.size(), 1u);
    // The line must name both the object and the field, so that whoever laid out the scene can
    // find the mistake.
    EXPECT_NE(log.lines[0].find("pages"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("startpos"), std::string::npos) << log.lines[0];
    // Turning away parks the objects and turning back restores them. Object 2 has no entry in
    // startpos and must return to its laid-out place at (2, 0, 0).
    tap({3, -3});
    tap({-3, -3});
    EXPECT_EQ(pages.page_first[2]->position(), (vec3{2, 0, 0}));
}

TEST_F(tabs, the_selected_tab_enables_its_hider_and_shows_its_extras) {
    tab guns = make_tab("guns", {-2, 2});
    tab skins = make_tab("skins", {2, 2});
    group({guns, skins});
    game_object& title = w.create("title");
    game_object& hint = w.create("hint");
    game_object& off_mark = w.create("off mark");
    guns.button->tooffwhenactive = {&hint};
    guns.button->toonwhenactive = {&title};
    guns.button->offshopobjects = {&off_mark};
    guns.button->hasoffshopobjects = true;
    // The title starts hidden and the hint shown, so the press has to flip both of them.
    title.set_active(false);
    wake({guns, skins});
    frames();
    // Neither tab is selected yet, so the object in offshopobjects is still visible; selecting the
    // tab hides it.
    EXPECT_TRUE(off_mark.active_self());
    tap({-2, 2});
    EXPECT_TRUE(title.active_self());
    EXPECT_FALSE(hint.active_self());
    EXPECT_FALSE(off_mark.active_self());
}

}  // namespace
}  // namespace lf::testing
