// Background music across scene loads.
#include "ui/music.h"

#include <gtest/gtest.h>

#include "platform/sound_source.h"
#include "ui/ui_fixture.h"

namespace lf::testing {
namespace {

using nlohmann::json;

class music_test : public ui_fixture {
protected:
    // Describes one object with a sound source and a music component. The defaults give a looping
    // tune; only the restart test asks for one that ends.
    static json tune(const std::string& name, bool inmenu, const char* clip = "music",
                     bool loop = true) {
        return {{"name", name},
                {"tag", "music"},
                {"components",
                 {{{"type", "sound_source"}, {"clip", clip}, {"loop", loop}},
                  {{"type", "music"}, {"music_", name}, {"inmenu", inmenu}}}}};
    }
    // Counts by tag, so tunes kept from an earlier scene are included with those of the current
    // one.
    int tunes_left() { return static_cast<int>(w.find_all_with_tag("music").size()); }
};

TEST_F(music_test, the_menu_tune_runs_on_and_removes_the_next_scenes_own_on_the_first_frame) {
    scene("menu", {tune("menu tune", true)});
    scene("next", {tune("shop tune", false)});
    load("menu");
    frames();
    game_object* menu_tune = w.find("menu tune");
    ASSERT_TRUE(menu_tune->get_component<sound_source>()->is_playing());
    w.scenes().request("next");
    frames();  // the load, at the end of this frame
    ASSERT_NE(w.find("shop tune"), nullptr);
    // Comparing pointers shows that the very same object outlived the load, not a new one of that
    // name. Both tunes exist until the next frame runs.
    EXPECT_EQ(w.find("menu tune"), menu_tune);
    frames();
    EXPECT_EQ(w.find("shop tune"), nullptr);
    EXPECT_TRUE(menu_tune->get_component<sound_source>()->is_playing());
}

TEST_F(music_test, the_network_test_scene_ends_the_menu_tune) {
    scene("menu", {tune("menu tune", true)});
    load("menu");
    frames();
    w.scenes().request("net");
    // One frame for the load and one for the tune to react to the new scene.
    frames(2);
    EXPECT_EQ(tunes_left(), 0);
}

TEST_F(music_test, back_in_the_menu_one_menu_tune_survives) {
    scene("menu", {tune("menu tune", true)});
    load("menu");
    frames();
    game_object* first = w.find("menu tune");
    w.scenes().request("next");
    frames();
    w.scenes().request("menu");
    frames(3);
    ASSERT_EQ(tunes_left(), 1);
    // The reloaded menu brings a second object of the same name, so only the pointer tells that
    // the older one was kept.
    EXPECT_EQ(w.find("menu tune"), first);
}

TEST_F(music_test, a_tune_that_ended_is_restarted_within_two_seconds_of_game_time) {
    scene("menu", {tune("jingle", false, "not_enough", false)});
    load("menu");
    frames();
    auto& sound = *w.find("jingle")->get_component<sound_source>();
    ASSERT_TRUE(sound.is_playing());
    run_for(0.5);
    ASSERT_FALSE(sound.is_playing());
    // Together with the 0.5 s above this makes 2.1 s of game time, just past the two seconds
    // allowed. The clip does not loop, so playing again means it was restarted.
    run_for(1.6);
    EXPECT_TRUE(sound.is_playing());
}

}  // namespace
}  // namespace lf::testing
