// Animation clips and their player: timing in game time, interpolation, loops, named clips,
// sprite frames, targets below the object, and clip files that do not read.
#include <gtest/gtest.h>

#include <fstream>

#include "support/temporary_assets.h"
#include "platform/animation_player.h"
#include "platform/asset_paths.h"
#include "platform/log.h"
#include "platform/scene_loader.h"
#include "platform/scene_manager.h"
#include "platform/sprite_renderer.h"
#include "platform/text_label.h"
#include "platform/world.h"

namespace lf {
namespace {
namespace fs = std::filesystem;

// Writes small clip files into a temporary asset folder, gives a hero object a sprite renderer and
// an animation player, and compares its pose with values worked out by hand. The playback tests
// start a clip, step the world by frames of fixed length and then read the transform, colour or
// sprite, so elapsed time is frames times step times the clock's scale. Clips reach the player as
// names, and the files behind them must exist before a name is looked up, which is why the setup
// writes them first. The later tests turn to reading: they call the clip loader directly or load a
// scene, and look for the parts of the error message that lead to the mistake.
class animation : public ::testing::Test {
protected:
    testing::temporary_assets assets{"lf_clips", {"clips/hero", "scenes"}};  // first: outlives the world
    void SetUp() override {
        // Each key is a time followed by its values. Halfway between these two keys the position
        // is (1, 2, 0).
        write("clips/move.json", R"({"length": 1, "tracks": [
            {"property": "position", "keys": [[0, 0, 0, 0], [1, 2, 4, 0]]}]})");
        // One unit along x per second, so the expected x is simply the fractional part of the
        // elapsed time.
        write("clips/slide.json", R"({"length": 1, "loop": true, "tracks": [
            {"property": "position", "keys": [[0, 0, 0, 0], [1, 1, 0, 0]]}]})");
        // The colour track writes one key as four numbers and the other as a hex string, so both
        // forms are read and blended.
        write("clips/hero/spin.json", R"({"length": 2, "tracks": [
            {"property": "rotation", "keys": [[0, 0, 0, 0], [2, 0, 0, 350]]},
            {"property": "scale", "keys": [[0, 1, 1, 1], [2, 3, 1, 1]]},
            {"property": "color", "keys": [[0, 1, 1, 1, 1], [2, "#00000000"]]}]})");
        write("clips/frames.json", R"({"length": 1, "tracks": [
            {"property": "sprite", "keys": [[0, "art/a.svg"], [0.5, "art/b.svg"], [0.75, "art/c.svg"]]}]})");
        // Not in the player's list below: its target is a path to a grandchild that only one test
        // creates.
        write("clips/wave.json", R"({"length": 1, "tracks": [
            {"target": "arm/hand", "property": "position", "keys": [[0, 0, 0, 0], [1, 0, 1, 0]]},
            {"target": "arm/hand", "property": "color", "keys": [[0, 1, 0, 0, 1], [1, 0, 0, 1, 1]]}]})");
        hero = &w.create("hero");
        sprite = &hero->add_component<sprite_renderer>();
        player = &hero->add_component<animation_player>();
        // Order matters: play() without a name starts the first entry, here "move".
        for (const char* name : {"move", "slide", "hero/spin", "frames"})
            player->clips.push_back(clip_ref::named(name));
    }
    // Returns the full path, which the error tests expect to find in the messages.
    fs::path write(const std::string& name, const std::string& text) { return assets.write(name, text); }
    // Zero frames leaves the world unstepped, so a row with 0 shows what play() does by itself. At
    // the default step, 50 frames make one second.
    void run(int frames, double dt = 0.02) {
        for (int i = 0; i < frames; ++i) w.frame(dt);
    }
    world w;
    // The world owns the hero and its components; these pointers are good only while those exist.
    game_object* hero = nullptr;
    sprite_renderer* sprite = nullptr;
    animation_player* player = nullptr;
};

TEST_F(animation, a_clip_moves_in_game_time_and_stops_at_its_end) {
    struct row {
        int frames;  // of 0.02 s
        float x, y;
        bool playing;
    } rows[] = {
        {0, 0, 0, true},       // the first key is applied at once
        {25, 1, 2, true},      // half way
        {49, 1.96f, 3.92f, true},
        {50, 2, 4, false},     // at its length: the last key, and no longer playing
        {80, 2, 4, false},
    };
    for (auto r : rows) {
        // Moves the hero away from every pose in the clip, so a result left by the previous row
        // cannot pass. The z check below depends on this too.
        hero->set_local_position({9, 9, 9});
        player->play();
        run(r.frames);
        vec3 p = hero->local_position();
        EXPECT_NEAR(p.x, r.x, 1e-4) << r.frames;
        EXPECT_NEAR(p.y, r.y, 1e-4) << r.frames;
        EXPECT_EQ(p.z, 0) << r.frames;
        EXPECT_EQ(player->is_playing(), r.playing) << r.frames;
        EXPECT_EQ(player->is_playing("move"), r.playing) << r.frames;
    }
}

TEST_F(animation, game_time_follows_the_time_scale) {
    w.clock().set_scale(0.5f);
    player->play("move");
    // 50 x 0.02 x 0.5 = 0.5 s of clip time, giving x = 1. Unscaled time would have finished the
    // clip at x = 2.
    run(50);  // one real second, half a game second
    EXPECT_NEAR(hero->local_position().x, 1, 1e-4);
    EXPECT_TRUE(player->is_playing());
}

TEST_F(animation, a_looping_clip_wraps_until_stopped) {
    player->play("slide");
    run(25, 0.05);  // 1.25 s
    EXPECT_NEAR(hero->local_position().x, 0.25f, 1e-4);
    EXPECT_TRUE(player->is_playing("slide"));
    // Continues from the 25 frames above: 70 x 0.05 = 3.5 s, which wraps to 0.5.
    run(45, 0.05);  // 3.5 s
    EXPECT_NEAR(hero->local_position().x, 0.5f, 1e-4);
    player->stop();
    EXPECT_FALSE(player->is_playing());
    // Were the clip still running, these 0.25 s would carry x on to 0.75.
    run(5, 0.05);
    EXPECT_NEAR(hero->local_position().x, 0.5f, 1e-4);  // the pose stays where it stopped
}

TEST_F(animation, named_clips_and_the_default_clip) {
    player->play("spin");  // the last part of "hero/spin"
    EXPECT_TRUE(player->is_playing("spin"));
    EXPECT_TRUE(player->is_playing("hero/spin"));
    EXPECT_FALSE(player->is_playing("move"));
    run(50);  // 1 s of 2
    // Rotation interpolates each angle on its own: half of 350 is 175, not the short way round.
    EXPECT_NEAR(hero->local_euler_angles().z, 175, 1e-3);
    // Scale x runs from 1 to 3, so the midpoint is 2.
    EXPECT_NEAR(hero->local_scale().x, 2, 1e-4);
    color c = sprite->color();
    EXPECT_NEAR(c.r, 0.5f, 1e-4);
    EXPECT_NEAR(c.a, 0.5f, 1e-4);

    std::vector<std::string> errors;
    log::set_sink([&](log::level, std::string_view m) { errors.emplace_back(m); });
    player->play("fly");
    player->play("fly");
    // Comes before the checks because the sink refers to the local list and must not outlive it.
    log::reset_sink();
    EXPECT_TRUE(player->is_playing("spin"));  // an unknown name changes nothing
    ASSERT_EQ(errors.size(), 1u);             // and is said once
    EXPECT_NE(errors[0].find("'fly'"), std::string::npos);

    // "spin" is still running here; starting the default clip replaces it instead of playing
    // alongside.
    player->play();
    EXPECT_TRUE(player->is_playing("move"));
    EXPECT_FALSE(player->is_playing("spin"));
}

TEST_F(animation, sprite_keys_hold_until_the_next_key) {
    // Frame 25 lands exactly on the key at 0.5 s and already shows its sprite. Frame 40 is 0.8 s,
    // past the key at 0.75, and frame 60 is beyond the end, where the last sprite stays.
    struct row {
        int frames;
        const char* sprite;
    } rows[] = {{0, "art/a.svg"}, {12, "art/a.svg"}, {25, "art/b.svg"}, {30, "art/b.svg"},
                {40, "art/c.svg"}, {60, "art/c.svg"}};
    for (auto r : rows) {
        // No key names this sprite, so the zero-frame row proves that play() applies the first
        // key.
        sprite->set_sprite({"art/other.svg"});
        player->play("frames");
        run(r.frames);
        EXPECT_EQ(sprite->sprite().path, r.sprite) << r.frames;
    }
}

TEST_F(animation, tracks_move_the_object_at_their_target_path) {
    auto& arm = w.create("arm", hero);
    auto& hand = w.create("hand", &arm);
    auto& label = hand.add_component<text_label>();
    player->clips.push_back(clip_ref::named("wave"));
    player->play("wave");
    run(25);
    EXPECT_NEAR(hand.local_position().y, 0.5f, 1e-4);
    EXPECT_NEAR(label.color().b, 0.5f, 1e-4);  // no sprite there: the text takes the colour
    // Only the object at the end of the path moves; the player's own object and the one in between
    // keep their positions.
    EXPECT_EQ(hero->local_position(), (vec3{}));
    EXPECT_EQ(arm.local_position(), (vec3{}));
}

TEST_F(animation, play_on_start_and_clip_fields_in_scene_files) {
    auto file = write("scenes/s.json", R"({"objects": [
        {"name": "a", "components": [{"type": "animation_player", "clips": ["slide", "hero/spin"],
                                      "play_on_start": true}]},
        {"name": "b", "components": [{"type": "animation_player", "clips": ["slide"]}]}]})");
    w.scenes().load_file(file);
    auto* a = w.find("a")->get_component<animation_player>();
    auto* b = w.find("b")->get_component<animation_player>();
    // One frame is enough for the start flag to take effect; "b" has a clip but no flag and stays
    // still.
    run(1);
    EXPECT_TRUE(a->is_playing("slide"));
    EXPECT_FALSE(b->is_playing());
    ASSERT_EQ(a->clips.size(), 2u);
    // Names are written back in full, folder included, though playing accepts the short form.
    EXPECT_EQ(field_traits<std::vector<clip_ref>>::dump(a->clips), nlohmann::json::parse(R"(["slide", "hero/spin"])"));
}

TEST_F(animation, a_clip_file_is_read_once) {
    auto first = load_clip("move");
    // Changes the file after the first load. A second read would show length 5, and the pointer
    // comparison shows that the same clip is handed out.
    write("clips/move.json", R"({"length": 5, "tracks": []})");
    EXPECT_EQ(load_clip("move"), first);
    EXPECT_EQ(load_clip("move")->length, 1);
}

TEST_F(animation, a_bad_clip_file_names_the_file_and_what_is_wrong) {
    struct row {
        const char* text;
        const char* expected;
    } rows[] = {
        {"{", "not valid JSON"},
        {R"({"tracks": []})", R"(expected "length")"},
        {R"({"length": 1, "lenght": 2, "tracks": []})", "unknown key 'lenght'"},
        {R"({"length": 0, "loop": true, "tracks": []})", "a looping clip needs a length above 0"},
        {R"({"length": 1, "tracks": [{"property": "size", "keys": [[0, 1, 1, 1]]}]})", "tracks[0]: \"property\" must be"},
        {R"({"length": 1, "tracks": [{"property": "scale", "keys": []}]})", "tracks[0]: expected a non-empty array \"keys\""},
        {R"({"length": 1, "tracks": [{"property": "scale", "keys": [[0, 1, 1, 1], [1, 1, 1]]}]})",
         "tracks[0]: keys[1]: expected an array of 3 numbers"},
        {R"({"length": 1, "tracks": [{"property": "scale", "keys": [[0.5, 1, 1, 1], [0.2, 1, 1, 1]]}]})",
         "keys[1]: key times must not go back"},
        {R"({"length": 1, "tracks": [{"property": "position", "keys": [[2, 1, 1, 1]]}]})",
         "keys[0]: time 2 is outside the clip"},
        {R"({"length": 1, "tracks": [{"property": "color", "keys": [[0, "red"]]}]})", "keys[0]: expected a colour"},
        {R"({"length": 1, "tracks": [{"property": "sprite", "keys": [[0, "../x.svg"]]}]})", "keys[0]: asset name"},
    };
    int i = 0;
    for (auto r : rows) {
        // Clips that have been read are kept by name, so each row needs a name of its own.
        std::string name = "bad" + std::to_string(i++);
        fs::path file = write("clips/" + name + ".json", r.text);
        try {
            load_clip(name);
            // Records the failure without leaving the test, so the remaining rows still run.
            ADD_FAILURE() << "read " << r.text;
        } catch (const clip_error& e) {
            std::string m = e.what();
            EXPECT_NE(m.find("clip file '" + file.string() + "'"), std::string::npos) << m;
            EXPECT_NE(m.find(r.expected), std::string::npos) << m;
        }
    }
    EXPECT_THROW(load_clip("absent"), clip_error);
}

// Uses no fixture, so names resolve to the game's own assets, not a temporary folder. Only files
// directly in the clips folder are visited.
TEST(shipped_clips, read_and_name_existing_sprites) {
    int count = 0;
    for (auto& entry : fs::directory_iterator(fs::path(LF_ASSET_DIR) / "clips")) {
        if (entry.path().extension() != ".json") continue;
        ++count;
        auto clip = load_clip(entry.path().stem().string());
        EXPECT_FALSE(clip->tracks.empty()) << entry.path();
        for (auto& t : clip->tracks)
            for (auto& f : t.frames) EXPECT_TRUE(fs::exists(asset_paths::resolve(f.path))) << f.path;
    }
    // Without this, a folder holding no clips would pass with nothing checked.
    EXPECT_GT(count, 0);
}

TEST_F(animation, a_scene_naming_a_bad_clip_does_not_load) {
    // The length is text where a number is required, so reading this clip throws.
    write("clips/broken.json", R"({"length": "long", "tracks": []})");
    auto file = write("scenes/s.json", R"({"objects": [
        {"name": "door", "components": [{"type": "animation_player", "clips": ["slide", "broken"]}]}]})");
    try {
        w.scenes().load_file(file);
        FAIL() << "loaded";
    } catch (const scene_error& e) {
        std::string m = e.what();
        // Each layer adds its place to the message, from object down to file. Elements count from
        // 0, so the good "slide" is element 0 and "broken" is element 1.
        for (const char* part : {"object 'door'", "component 'animation_player'", "field 'clips'", "element 1",
                                 "broken.json", "\"length\""})
            EXPECT_NE(m.find(part), std::string::npos) << part << " in " << m;
    }
    // A failed load leaves no half-built object behind in the world.
    EXPECT_EQ(w.find("door"), nullptr);
}

}  // namespace
}  // namespace lf
