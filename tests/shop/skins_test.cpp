// Skins and the gun preview: the stored numbers pick pictures and gun models; in the shop the
// preview keys do, within a refresh, while the chosen values keep theirs.
#include <gtest/gtest.h>

#include <string>

#include "item_fixture.h"
#include "shop/gunsbehaviour.h"
#include "shop/skinapplier.h"

namespace lf::testing {
namespace {

// One sprite and one skinapplier share a sleeping object, so each test can set the profile and the
// fields before waking it. The tests then compare the path of the sprite's picture with the
// numbered one they expect.
class skins : public item_fixture {
protected:
    game_object& part = asleep("head");
    sprite_renderer& sprite = part.add_component<sprite_renderer>();
    shop::skinapplier& skin = part.add_component<shop::skinapplier>();

    skins() {
        // This path differs from all the numbered pictures, so a test can tell an untouched sprite
        // from one that was given a skin.
        sprite.set_sprite({"art/laid_out.svg"});
        skin.thing = "head";
        // Skin numbers start at 1 and slots at 0: skin 5 lies in skins[4].
        for (int n = 1; n <= 15; ++n) skin.skins[n - 1] = {picture(n)};
    }
    static std::string picture(int n) { return "art/head_" + std::to_string(n) + ".svg"; }
    std::string shown() const { return sprite.sprite().path; }
};

TEST_F(skins, a_fresh_profile_wears_skin_1) {
    part.set_active(true);
    // Waking with no stored number also writes the default 1 to the profile.
    EXPECT_EQ(key("head"), 1);
    EXPECT_EQ(shown(), picture(1));
}

TEST_F(skins, a_pressed_skin_shows_in_the_shop_within_a_refresh_while_the_choice_stays) {
    set_key("head", 2);
    skin.inshop = true;
    skin.nobatle = true;
    part.set_active(true);
    EXPECT_EQ(shown(), picture(2));
    auto& seventh = item("head", 7, 500);
    // The press writes 7 to "testhead" and leaves "head" at 2; the display picks the new number up
    // on a later refresh, hence the wait.
    tap(seventh.object());
    run_for(0.2);
    EXPECT_EQ(shown(), picture(7));
    EXPECT_EQ(key("head"), 2);
    EXPECT_EQ(key("testhead"), 7);

    // Waking again copies the chosen 2 over the previewed 7, so a preview does not outlive the
    // display being hidden.
    part.set_active(false);
    part.set_active(true);
    EXPECT_EQ(key("testhead"), 2) << "a display shown again starts from the chosen skin";
    EXPECT_EQ(shown(), picture(2));
}

TEST_F(skins, outside_the_shop_the_chosen_skin_is_read_once) {
    set_key("head", 3);
    part.set_active(true);
    // The part is already awake, so this later number must stay unread for the whole half second.
    set_key("head", 4);
    run_for(0.5);
    EXPECT_EQ(shown(), picture(3));
}

TEST_F(skins, a_number_outside_1_to_15_leaves_the_sprite) {
    // 16 is the first number past the last slot, skins[14].
    set_key("head", 16);
    part.set_active(true);
    EXPECT_EQ(shown(), "art/laid_out.svg");
}

TEST_F(skins, a_missing_picture_is_logged_once_and_the_sprite_stays) {
    captured_log log;
    set_key("head", 5);
    skin.skins[4] = {};
    skin.nobatle = true;
    part.set_active(true);
    // A whole second passes with the picture still absent, so a component that logged on every
    // refresh would leave more than one line.
    run_for(1);
    EXPECT_EQ(shown(), "art/laid_out.svg");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("skin_5"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("head"), std::string::npos) << log.lines[0];
}

// Eleven models hang under one display, and each gunsbehaviour field points at its own model.
// Tests set the profile numbers, wake the display and compare the names of the active children.
class gun_preview : public shop_fixture {
protected:
    game_object& display = asleep("display");
    shop::gunsbehaviour& preview = display.add_component<shop::gunsbehaviour>();

    gun_preview() {
        // The first entry is spelled as a std::pair because the list's element type is deduced
        // from it; the braces after it then convert to that type.
        for (auto [field, name] : {std::pair{&shop::gunsbehaviour::deagle, "deagle"},
                                   {&shop::gunsbehaviour::pushka, "pushka"},
                                   {&shop::gunsbehaviour::ump, "ump"},
                                   {&shop::gunsbehaviour::minigun, "minigun"},
                                   {&shop::gunsbehaviour::awm, "awm"},
                                   {&shop::gunsbehaviour::scorpion, "scorpion"},
                                   {&shop::gunsbehaviour::vss, "vss"},
                                   {&shop::gunsbehaviour::ak, "ak"},
                                   {&shop::gunsbehaviour::granade_launcher, "granade_launcher"},
                                   {&shop::gunsbehaviour::groza, "groza"},
                                   {&shop::gunsbehaviour::rpg, "rpg"}}) {
            game_object& model = w.create(name, &display);
            preview.*field = &model;
        }
        // Four models start hidden and seven shown, so reaching a single visible gun takes hiding
        // others, and for these four also showing the right one.
        for (const object_ref* hidden :
             {&preview.ump, &preview.granade_launcher, &preview.groza, &preview.rpg})
            (*hidden)->set_active(false);
    }
    /// Names of the models shown.
    std::string shown() const {
        // Active names are joined with spaces, so two guns left on together give a string that
        // matches no single name.
        std::string names;
        for (const object_ref& child : display.children())
            if (child->active_self()) names += (names.empty() ? "" : " ") + child->name();
        return names;
    }
};

TEST_F(gun_preview, a_fresh_profile_holds_the_deagle) {
    display.set_active(true);
    frames();
    EXPECT_EQ(key("gun"), 1);
    EXPECT_EQ(shown(), "deagle");
}

TEST_F(gun_preview, in_the_shop_the_equipped_gun_shows_first_then_the_previewed_one) {
    set_key("gun", 7);
    set_key("testgun", 4);
    preview.inshop = true;
    display.set_active(true);
    frames();
    // The equipped 7 wins at first although "testgun" already holds 4; the preview number takes
    // over only after the next refresh.
    EXPECT_EQ(shown(), "ak");
    run_for(0.1);
    EXPECT_EQ(shown(), "awm");
    set_key("testgun", 12);
    run_for(0.15);
    EXPECT_EQ(shown(), "granade_launcher");
}

TEST_F(gun_preview, outside_the_shop_the_preview_key_is_ignored) {
    set_key("gun", 10);
    set_key("testgun", 4);
    display.set_active(true);
    run_for(0.5);
    EXPECT_EQ(shown(), "rpg");
}

TEST_F(gun_preview, a_number_without_a_model_changes_nothing) {
    // No model belongs to 11, so the groza of the equipped 9 has to stay visible instead of every
    // model being hidden.
    set_key("gun", 9);
    set_key("testgun", 11);
    preview.inshop = true;
    display.set_active(true);
    run_for(0.3);
    EXPECT_EQ(shown(), "groza");
}

}  // namespace
}  // namespace lf::testing
