// Sound sources on the silent device: clip lengths in real time, restarts, loops, volume,
// falling silent with their object, play_on_awake, scene files, and the world's device.
#include "platform/sound_source.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "platform/audio_device.h"
#include "platform/scene_dump.h"
#include "platform/scene_loader.h"
#include "platform/scene_manager.h"
#include "platform/world.h"

namespace lf {
namespace {
namespace fs = std::filesystem;

// Sources play in a world whose frames are stepped by hand, so clip lengths can be checked without
// waiting for them. Besides asking a source whether it plays, the tests count the voices its
// device can still start, which shows a voice left behind by a restart, a stop or a destroyed
// object. The file tests write a small scene, load it, and compare the fields or the error text.
// The last test attaches another device to a world and checks which of the two gives up a voice.
constexpr double frame_dt = 1.0 / 60;

/// Runs world frames for `seconds` of real time.
void pass(world& w, double seconds) {
    for (; seconds >= frame_dt; seconds -= frame_dt) w.frame(frame_dt);
    // The remainder runs as one shorter frame, so the time passed is the time asked for: 0.04 s is
    // two full frames and one of about 0.0067 s. Dropping it could lose almost 0.0167 s, more than
    // the 0.01 s margin some tests rely on.
    if (seconds > 0) w.frame(seconds);
}

/// Voices the device can still start, left as it was found.
int free_channels(audio_device& d) {
    std::vector<int> voices;
    // A negative result means that no voice was left. No frame runs during the count, so no voice
    // can run out and be counted twice.
    for (int v; (v = d.play(sound_kind::click, 1, true)) >= 0;) voices.push_back(v);
    for (int v : voices) d.stop(v);
    return int(voices.size());
}

class sound_sources : public ::testing::Test {
protected:
    sound_source& source(sound_kind clip, bool loop = false, game_object* parent = nullptr) {
        auto& s = w.create("speaker", parent).add_component<sound_source>();
        s.set_clip(clip);
        s.loop = loop;
        return s;
    }
    // Every test gets a new fixture and so a new world, which is why channel counts can be
    // compared with the full number.
    world w;
};

TEST_F(sound_sources, plays_for_the_clip_length_in_real_time) {
    // At the tiny scale almost no game time passes, so a source timed by the scaled clock would
    // still be playing at the last check.
    for (const float scale : {1.0f, 0.000001f}) {
        w.clock().set_scale(scale);
        for (const sound_kind kind : all_sound_kinds) {
            SCOPED_TRACE(std::string(name_of(kind)) + " at time scale " + std::to_string(scale));
            sound_source& s = source(kind);
            EXPECT_FALSE(s.is_playing());
            s.play();
            EXPECT_TRUE(s.is_playing());
            // The end is bracketed: still playing 0.01 s before the clip's length, silent 0.01 s
            // after it.
            pass(w, clip_seconds(kind) - 0.01);
            EXPECT_TRUE(s.is_playing());
            pass(w, 0.02);
            EXPECT_FALSE(s.is_playing());
        }
    }
}

TEST_F(sound_sources, play_restarts_the_clip_and_holds_one_voice) {
    sound_source& s = source(sound_kind::explosion);
    const double length = clip_seconds(sound_kind::explosion);
    s.play();
    pass(w, length / 2);
    s.play();
    // By now length + 0.05 s have passed since the first play but only length / 2 + 0.05 s since
    // the second, so the source can still be playing only if the clip started over.
    pass(w, length / 2 + 0.05);
    EXPECT_TRUE(s.is_playing()) << "the second play starts the clip over";
    // Three times as many plays as there are channels: if restarts kept their old voices, the
    // device would run out long before the loop ends.
    for (int i = 0; i < 3 * audio_device::channel_count; ++i) s.play();
    EXPECT_TRUE(s.is_playing()) << "every restart must free the voice it replaces";
    EXPECT_EQ(free_channels(w.audio()), audio_device::channel_count - 1);
    pass(w, length + 0.02);
    EXPECT_FALSE(s.is_playing());
    EXPECT_EQ(free_channels(w.audio()), audio_device::channel_count);
}

TEST_F(sound_sources, a_looping_source_plays_until_stopped) {
    sound_source& s = source(sound_kind::footstep, true);
    s.play();
    pass(w, 3 * clip_seconds(sound_kind::footstep) + 0.1);
    EXPECT_TRUE(s.is_playing());
    s.stop();
    EXPECT_FALSE(s.is_playing());
    // Stopping a source that is already silent must change nothing; the count below would show a
    // voice lost by it.
    s.stop();
    EXPECT_EQ(free_channels(w.audio()), audio_device::channel_count);
    s.loop = false;
    s.play();
    pass(w, clip_seconds(sound_kind::footstep) + 0.02);
    EXPECT_FALSE(s.is_playing()) << "loop applies from the next play";
}

TEST_F(sound_sources, clip_changes_stop_the_old_sound_and_no_clip_plays_nothing) {
    sound_source& s = source(sound_kind::music, true);
    s.play();
    s.set_clip(sound_kind::music);
    EXPECT_TRUE(s.is_playing()) << "setting the same clip changes nothing";
    s.set_clip(sound_kind::shot);
    EXPECT_FALSE(s.is_playing());
    EXPECT_EQ(s.clip(), sound_kind::shot);
    // With no clip set, play must neither start a sound nor take a voice.
    s.set_clip(std::nullopt);
    s.play();
    EXPECT_FALSE(s.is_playing());
    EXPECT_EQ(free_channels(w.audio()), audio_device::channel_count);
}

TEST_F(sound_sources, volume_is_clamped_and_kept_across_plays) {
    // NaN needs its own case because every ordering comparison with it is false, so a plain clamp
    // would let it through; it is expected to become 0.
    const std::pair<float, float> cases[] = {
        {0.25f, 0.25f}, {0, 0},    {1, 1},
        {-0.5f, 0},     {2.5f, 1}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    sound_source& s = source(sound_kind::music, true);
    EXPECT_EQ(s.volume(), 1);
    for (const auto& [set, kept] : cases) {
        SCOPED_TRACE(set);
        s.play();
        // The volume is set while the voice sounds, which must not stop it, and is read again
        // after a stop and a new play to show that the source keeps it, not the voice.
        s.set_volume(set);
        EXPECT_EQ(s.volume(), kept);
        EXPECT_TRUE(s.is_playing());
        s.stop();
        s.play();
        EXPECT_EQ(s.volume(), kept);
    }
}

TEST_F(sound_sources, falling_inactive_silences_the_voice) {
    struct case_t {
        const char* name;
        std::function<void(game_object& parent, sound_source&)> act;
        bool survives;
    };
    const case_t cases[] = {
        {"disable the source", [](game_object&, sound_source& s) { s.set_enabled(false); }, true},
        {"deactivate its object",
         [](game_object&, sound_source& s) { s.object().set_active(false); }, true},
        {"deactivate the parent", [](game_object& p, sound_source&) { p.set_active(false); }, true},
        {"destroy its object", [this](game_object&, sound_source& s) { w.destroy(s.object()); },
         false},
        {"destroy the parent", [this](game_object& p, sound_source&) { w.destroy(p); }, false},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        game_object& parent = w.create("parent");
        sound_source& s = source(sound_kind::music, true, &parent);
        s.play();
        // Checks that the source really holds a voice first; otherwise the full count after the
        // action would prove nothing.
        ASSERT_EQ(free_channels(w.audio()), audio_device::channel_count - 1);
        c.act(parent, s);
        // The frame lets a destroyed object go before the voices are counted.
        w.frame(frame_dt);
        EXPECT_EQ(free_channels(w.audio()), audio_device::channel_count);
        // Once its object is destroyed, `s` refers to nothing and must not be touched, so these
        // cases end here. The parent left by the first of them holds no voice.
        if (!c.survives) continue;
        EXPECT_FALSE(s.is_playing());
        s.play();
        EXPECT_FALSE(s.is_playing())
            << "an inactive source must not start a voice nothing would stop";
        EXPECT_EQ(free_channels(w.audio()), audio_device::channel_count);
        w.destroy(parent);
        w.frame(frame_dt);
    }
}

TEST_F(sound_sources, play_on_awake_plays_each_time_it_becomes_active) {
    for (const bool on_awake : {true, false}) {
        SCOPED_TRACE(on_awake);
        game_object& o = w.create("music");
        // The object is made inactive before the component is added, so the clip and the flag are
        // in place when it first becomes active.
        o.set_active(false);
        auto& s = o.add_component<sound_source>();
        s.set_clip(sound_kind::music);
        s.play_on_awake = on_awake;
        EXPECT_FALSE(s.is_playing());
        o.set_active(true);
        EXPECT_EQ(s.is_playing(), on_awake);
        // Switching the component off and on counts as becoming active again, so the sound must
        // start anew without a call to play.
        s.set_enabled(false);
        s.set_enabled(true);
        EXPECT_EQ(s.is_playing(), on_awake);
        w.destroy(o);
        w.frame(frame_dt);
    }
    // The first round destroys its object while the music is still playing, so a full count shows
    // that destruction freed the voice.
    EXPECT_EQ(free_channels(w.audio()), audio_device::channel_count);
}

class sound_files : public sound_sources {
protected:
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    fs::path write(const std::string& components) {
        fs::path p = dir / "speaker.json";
        // The stream is a temporary and closes at the end of the statement, so the text is on disk
        // before the path is returned. Each call overwrites the same file.
        std::ofstream(p) << R"({"objects": [{"name": "speaker", "components": [)" << components
                         << "]}]}";
        return p;
    }
    // The process id keeps test processes running at the same time out of each other's folders.
    const fs::path dir = fs::temp_directory_path() / ("lf_sound_" + std::to_string(::getpid()));
};

TEST_F(sound_files, loads_and_dumps_the_fields) {
    w.scenes().load_file(
        write(R"({"type": "sound_source", "clip": "music", "volume": 3, "loop": true,
                                   "play_on_awake": true},
                                  {"type": "sound_source", "clip": ""})"));
    game_object* o = w.find("speaker");
    ASSERT_TRUE(o);
    const auto sources = o->get_components<sound_source>();
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0]->clip(), sound_kind::music);
    EXPECT_EQ(sources[0]->volume(), 1) << "a loaded volume is clamped like a set one";
    EXPECT_TRUE(sources[0]->loop);
    EXPECT_TRUE(sources[0]->is_playing());
    EXPECT_EQ(sources[1]->clip(), std::nullopt);
    const auto dumped = dump_world(w)["objects"][0]["components"];
    // The whole set of fields is compared, so a missing or an extra one fails too. The volume
    // comes back as the clamped 1, not the 3 in the file.
    EXPECT_EQ(dumped[0]["fields"],
              (nlohmann::json{
                  {"clip", "music"}, {"volume", 1}, {"loop", true}, {"play_on_awake", true}}));
    EXPECT_EQ(dumped[1]["fields"]["clip"], "");
}

TEST_F(sound_files, a_bad_clip_names_the_field_and_the_known_sounds) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {R"({"type": "sound_source", "clip": "boom"})",
         {"component 'sound_source'", "field 'clip'", "unknown sound 'boom'", "shot", "not_enough",
          "music"}},
        {R"({"type": "sound_source", "clip": 3})",
         {"field 'clip'", "expected a sound name", "footstep"}},
    };
    for (const auto& [text, mentions] : cases) {
        SCOPED_TRACE(text);
        try {
            w.scenes().load_file(write(text));
            // Reached only if the load did not throw.
            ADD_FAILURE() << "loaded";
        } catch (const scene_error& e) {
            const std::string msg = e.what();
            for (const auto& m : mentions)
                EXPECT_NE(msg.find(m), std::string::npos) << msg << "\nwanted: " << m;
        }
        // A failed load must not leave a half-built object in the world.
        EXPECT_FALSE(w.find("speaker"));
    }
}

TEST(world_audio, is_silent_by_default_and_plays_on_the_attached_device) {
    // Declared before the world, so it is destroyed after it: the world is given only a plain
    // pointer and does not own this device.
    const auto attached = audio_device::open(false);
    world w;
    // This reference is used again after another device is attached, so the world must keep its
    // own device alive beside it.
    audio_device& own = w.audio();
    EXPECT_TRUE(own.silent());
    EXPECT_EQ(&w.audio(), &own);
    w.set_audio(attached.get());
    EXPECT_EQ(&w.audio(), attached.get());
    auto& s = w.create("speaker").add_component<sound_source>();
    s.set_clip(sound_kind::rocket);
    s.play();
    EXPECT_EQ(free_channels(*attached), audio_device::channel_count - 1);
    EXPECT_EQ(free_channels(own), audio_device::channel_count);
    pass(w, clip_seconds(sound_kind::rocket) + 0.02);
    EXPECT_FALSE(s.is_playing()) << "the world advances the attached device";
    EXPECT_EQ(free_channels(*attached), audio_device::channel_count);
}

}  // namespace
}  // namespace lf
