// The dump: the scene, each object's pose, and what components are doing beyond their fields.
#include <gtest/gtest.h>

#include "platform/animation_player.h"
#include "platform/collider2d.h"
#include "platform/rigidbody2d.h"
#include "platform/scene_dump.h"
#include "platform/scene_manager.h"
#include "platform/sound_source.h"
#include "platform/world.h"

namespace lf {
namespace {

using nlohmann::json;

// Gives a copy of the first object whose path matches, or JSON null if there is none.
json entry_of(const json& dump, const std::string& path) {
    for (const json& o : dump["objects"])
        if (o["path"] == path) return o;
    return nullptr;
}

// A missing component and one without a state both come back as null, so a null result alone does
// not tell them apart.
json state_of(const json& object, const std::string& type) {
    for (const json& c : object["components"])
        if (c["type"] == type) return c.value("state", json(nullptr));
    return nullptr;
}

TEST(scene_dump, shows_pose_velocity_the_clip_and_the_sound_playing) {
    world w;
    game_object& crate = w.create("crate");
    crate.set_local_euler_angles({0, 0, 30});
    crate.set_local_scale({2, 0.5f, 1});
    crate.add_component<box_collider2d>();
    crate.add_component<rigidbody2d>().set_velocity({3, -1});
    game_object& speaker = w.create("speaker");  // the clips pose their own object
    auto& player = speaker.add_component<animation_player>();
    player.clips = {clip_ref::named("buttondown"), clip_ref::named("reset")};
    auto& sound = speaker.add_component<sound_source>();
    sound.set_clip(sound_kind::music);
    // The frame has zero length, so the crate's velocity is still 3, -1 when it is dumped.
    w.frame(0);
    player.play("reset");
    sound.play();

    json dump = dump_world(w);
    EXPECT_EQ(dump["scene"], (json{{"name", ""}, {"build_index", -1}}));
    json o = entry_of(dump, "crate");
    // The angle is compared with a tolerance for float rounding, while the scale below is exact
    // because 2, 0.5 and 1 have exact float forms.
    EXPECT_NEAR(o["rotation"][2].get<float>(), 30, 1e-4);
    EXPECT_EQ(o["scale"], (json{2, 0.5, 1}));
    EXPECT_EQ(state_of(o, "rigidbody2d")["velocity"], (json{3, -1}));
    // The collider has nothing to report beyond its fields, so its entry carries no state.
    EXPECT_TRUE(state_of(o, "box_collider2d").is_null());
    json s = entry_of(dump, "speaker");
    EXPECT_EQ(state_of(s, "animation_player")["playing"], "reset");
    EXPECT_EQ(state_of(s, "sound_source")["playing"], true);

    player.stop();
    sound.stop();
    // A dump is a snapshot, so a new one is taken after stopping. A stopped player reports null
    // where a clip name stood, and a stopped sound reports false.
    s = entry_of(dump_world(w), "speaker");
    EXPECT_TRUE(state_of(s, "animation_player")["playing"].is_null());
    EXPECT_EQ(state_of(s, "sound_source")["playing"], false);
}

}  // namespace
}  // namespace lf
