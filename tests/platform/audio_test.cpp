/*
 * Measures the synthesized clips as raw 16-bit samples, then drives the device that plays them in
 * both its silent and its mixer form. The synthesis tests run every clip through the same peak,
 * loudness and edge checks, so they need no audio hardware. The device tests share one protocol:
 * open gives a device, play gives a handle or -1, and the handle is then queried, adjusted or
 * stopped. Silent devices are moved through time with advance, while the mixer test that waits for
 * a clip to end does so in real time. The driver is chosen through SDL_AUDIODRIVER, which is
 * process-wide state and must be set before a mixer device is opened.
 */
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio_device.h"
#include "platform/audio_synth.h"
#include "platform/log.h"

namespace {

using lf::sound_kind;

// The largest positive 16-bit sample. Limits below are fractions of it, so 0.95 admits peaks up to
// 31128.
constexpr int full_scale = 32767;

// Looks at samples from `from` up to but not including `to`, and gives 0 for an empty range.
// Working in int lets -32768 count as 32768, which an int16_t could not hold.
int peak_of(const std::vector<int16_t>& s, size_t from, size_t to) {
    int peak = 0;
    for (size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(int(s[i])));
    return peak;
}

// Squares are summed in double because three full-scale ones already overflow an int. The range
// must not be empty, since 0 / 0 would give NaN. Samples 3 and 4 give sqrt(25 / 2), about 3.54.
double rms_of(const std::vector<int16_t>& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(to - from));
}

// --- synthesis --------------------------------------------------------------------------------

struct clip_case {
    sound_kind kind;
    const char* name;
    // Inclusive bounds that catch a clip of the wrong order of length; the close check is made
    // against clip_seconds.
    double min_seconds, max_seconds;
};

// One row for each kind. Adding a kind to all_sound_kinds without a row here fails the size check
// in the first test. The name is also the exact text name_of must return.
const std::vector<clip_case> clip_cases{
    {sound_kind::shot, "shot", 0.1, 0.2},
    {sound_kind::rocket, "rocket", 0.45, 0.8},
    {sound_kind::explosion, "explosion", 0.9, 1.6},
    {sound_kind::footstep, "footstep", 0.05, 0.12},
    {sound_kind::click, "click", 0.025, 0.06},
    {sound_kind::not_enough, "not_enough", 0.2, 0.4},
    {sound_kind::music, "music", 8, 16},
    {sound_kind::menu_music, "menu_music", 12, 24},
    {sound_kind::dry_click, "dry_click", 0.05, 0.1},
};

// Tunes are made to loop, so they are held to the seam test and excused from starting and ending
// at silence.
bool is_tune(sound_kind kind) {
    return kind == sound_kind::music || kind == sound_kind::menu_music;
}

TEST(audio_synth, every_kind_is_audible_unclipped_and_about_its_length) {
    ASSERT_EQ(clip_cases.size(), lf::all_sound_kinds.size());
    for (const clip_case& c : clip_cases) {
        SCOPED_TRACE(c.name);
        const lf::pcm_clip clip = lf::synthesize(c.kind);
        // Fatal, because the loudness of an empty clip would be NaN and say nothing useful.
        ASSERT_FALSE(clip.samples.empty());
        EXPECT_EQ(clip.sample_rate, 44100);
        EXPECT_GE(clip.seconds(), c.min_seconds);
        EXPECT_LE(clip.seconds(), c.max_seconds);
        // One sample of slack, about 23 microseconds at 44100 Hz, since a length in seconds need
        // not be a whole number of samples.
        EXPECT_NEAR(clip.seconds(), lf::clip_seconds(c.kind), 1.0 / clip.sample_rate);
        const int peak = peak_of(clip.samples, 0, clip.samples.size());
        EXPECT_LT(peak, full_scale * 0.95) << "clipped or at the edge of clipping";
        // The peak must pass 9830 and the RMS below 1638. The second bound rejects a clip that is
        // silent but for a single spike.
        EXPECT_GT(peak, full_scale * 0.3);
        EXPECT_GT(rms_of(clip.samples, 0, clip.samples.size()), full_scale * 0.05);
    }
}

TEST(audio_synth, is_deterministic_and_follows_the_sample_rate) {
    for (const clip_case& c : clip_cases) {
        SCOPED_TRACE(c.name);
        const lf::pcm_clip a = lf::synthesize(c.kind);
        // Equality is sample for sample, so a synthesizer whose noise carried generator state from
        // one call to the next would fail here.
        EXPECT_EQ(a.samples, lf::synthesize(c.kind).samples);
        const lf::pcm_clip half = lf::synthesize(c.kind, 22050);
        EXPECT_EQ(half.sample_rate, 22050);
        // The slack is one sample of the coarser rate, about 45 microseconds.
        EXPECT_NEAR(half.seconds(), a.seconds(), 1.0 / 22050);
        EXPECT_LT(peak_of(half.samples, 0, half.samples.size()), full_scale * 0.95);
    }
}

TEST(audio_synth, every_kind_sounds_different) {
    // The set compares whole sample vectors, so insert reports false when two kinds come out
    // identical.
    std::set<std::vector<int16_t>> seen;
    for (const sound_kind kind : lf::all_sound_kinds)
        EXPECT_TRUE(seen.insert(lf::synthesize(kind).samples).second) << lf::name_of(kind);
}

TEST(audio_synth, one_shots_start_and_end_at_silence) {
    for (const clip_case& c : clip_cases) {
        if (is_tune(c.kind)) continue;
        SCOPED_TRACE(c.name);
        const lf::pcm_clip clip = lf::synthesize(c.kind);
        const size_t n = clip.samples.size();
        // Integer division makes the limit 327, about one percent of full scale.
        EXPECT_LE(std::abs(clip.samples.front()), full_scale / 100);
        EXPECT_LE(std::abs(clip.samples.back()), full_scale / 100);
        // The last millisecond is well into the fade-out.
        const size_t ms = size_t(clip.sample_rate / 1000);
        // At 44100 Hz this compares the last 44 samples with the whole clip. A clip peaking at
        // 20000 must stay below 2000 there.
        EXPECT_LT(peak_of(clip.samples, n - ms, n), peak_of(clip.samples, 0, n) / 10);
    }
}

TEST(audio_synth, tune_loops_join_without_a_click_or_a_gap) {
    for (const sound_kind kind : {sound_kind::music, sound_kind::menu_music}) {
        SCOPED_TRACE(lf::name_of(kind));
        const lf::pcm_clip music = lf::synthesize(kind);
        const std::vector<int16_t>& s = music.samples;
        int largest_step = 0;
        for (size_t i = 1; i < s.size(); ++i)
            largest_step = std::max(largest_step, std::abs(s[i] - s[i - 1]));
        // The step a looping player takes when it wraps from the last sample back to the first.
        const int seam_step = std::abs(s.front() - s.back());
        // Judged against the tune's own steepest step, so the seam cannot stand out from the music
        // around it. The fixed limit of 1638 below still applies when the tune itself has large
        // jumps.
        EXPECT_LE(seam_step, largest_step / 2);
        EXPECT_LT(seam_step, full_scale / 20);
        // No silence or fade around the loop point: the music carries on through it.
        const size_t window = size_t(music.sample_rate / 20);
        // The windows at each end are 50 ms, or 2205 samples at 44100 Hz, and each must keep at
        // least 40 percent of the overall loudness.
        const double overall = rms_of(s, 0, s.size());
        EXPECT_GT(rms_of(s, s.size() - window, s.size()), overall * 0.4);
        EXPECT_GT(rms_of(s, 0, window), overall * 0.4);
    }
}

TEST(audio_synth, names_round_trip_and_unknown_names_are_none) {
    for (const clip_case& c : clip_cases) {
        EXPECT_EQ(lf::name_of(c.kind), c.name);
        EXPECT_EQ(lf::sound_kind_from_name(c.name), c.kind);
    }
    // Wrong case, a trailing space and a bare prefix are all refused, so the lookup must match the
    // whole name exactly.
    for (const char* unknown : {"", "Shot", "shot ", "boom", "musi"})
        EXPECT_EQ(lf::sound_kind_from_name(unknown), std::nullopt) << unknown;
}

TEST(audio_synth, wav_file_reads_back_through_sdl) {
    // A rate other than the default shows that the header takes its rate from the clip.
    const lf::pcm_clip clip = lf::synthesize(sound_kind::footstep, 22050);
    const auto path = std::filesystem::temp_directory_path() / "lf_audio_test_footstep.wav";
    ASSERT_TRUE(lf::write_wav(clip, path));
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    ASSERT_NE(SDL_LoadWAV(path.c_str(), &spec, &data, &length), nullptr) << SDL_GetError();
    EXPECT_EQ(spec.freq, 22050);
    EXPECT_EQ(spec.format, AUDIO_S16LSB);
    EXPECT_EQ(spec.channels, 1);
    // The length is in bytes, two for each mono sample. It is fatal because the copy below writes
    // that many bytes into a vector sized from the clip.
    ASSERT_EQ(length, clip.samples.size() * 2);
    std::vector<int16_t> read(clip.samples.size());
    SDL_memcpy(read.data(), data, length);
    EXPECT_EQ(read, clip.samples);
    SDL_FreeWAV(data);
    std::filesystem::remove(path);

    // A path that cannot be opened is reported through the return value.
    EXPECT_FALSE(lf::write_wav(clip, "/nonexistent-folder/clip.wav"));
}

// --- device -----------------------------------------------------------------------------------

/// Runs against the silent device and against a real SDL_mixer device on the dummy driver.
class audio_device_test : public testing::TestWithParam<bool> {
protected:
    // The environment is set before open because SDL picks its driver when audio starts. The
    // assertion stops the test body if the mixer fell back to silence, which would otherwise just
    // repeat the silent run.
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        device = lf::audio_device::open(GetParam());
        ASSERT_EQ(device->silent(), !GetParam());
    }
    // The fixture is built anew for each test, so no channel stays busy from one test to the next.
    std::unique_ptr<lf::audio_device> device;
};

TEST_P(audio_device_test, a_voice_plays_until_stopped) {
    const int voice = device->play(sound_kind::explosion, 0.8f, false);
    ASSERT_GE(voice, 0);
    EXPECT_TRUE(device->is_playing(voice));
    device->set_volume(voice, 0.3f);
    EXPECT_TRUE(device->is_playing(voice));
    device->stop(voice);
    EXPECT_FALSE(device->is_playing(voice));
    // Stopping a voice twice must be harmless.
    device->stop(voice);
    EXPECT_FALSE(device->is_playing(voice));
}

TEST_P(audio_device_test, a_loop_keeps_playing) {
    const int voice = device->play(sound_kind::music, 1, true);
    // In seconds, far beyond the 24 allowed for the longest tune, so a voice that ignored the loop
    // flag would have ended on the silent device.
    device->advance(1000);
    EXPECT_TRUE(device->is_playing(voice));
    device->stop(voice);
    EXPECT_FALSE(device->is_playing(voice));
}

TEST_P(audio_device_test, an_old_handle_never_speaks_for_a_newer_voice) {
    const int old_voice = device->play(sound_kind::rocket, 1, false);
    device->stop(old_voice);
    // The newer voice reuses the freed channel.
    const int new_voice = device->play(sound_kind::rocket, 1, false);
    ASSERT_GE(new_voice, 0);
    // Channels are reused but handles are not, so a handle cannot be the bare channel number.
    EXPECT_NE(new_voice, old_voice);
    EXPECT_FALSE(device->is_playing(old_voice));
    device->stop(old_voice);
    device->set_volume(old_voice, 0);
    EXPECT_TRUE(device->is_playing(new_voice));
}

TEST_P(audio_device_test, play_fails_only_while_every_channel_is_busy) {
    std::set<int> voices;
    // Looping keeps the short footsteps from ending, and freeing their channels, while the rest
    // are still being filled.
    for (int i = 0; i < lf::audio_device::channel_count; ++i)
        voices.insert(device->play(sound_kind::footstep, 0.5f, true));
    EXPECT_EQ(voices.size(), size_t(lf::audio_device::channel_count));
    // Needed beside the size check: a single failed play would add -1 as one more distinct value
    // and leave the size right.
    EXPECT_FALSE(voices.contains(-1));
    EXPECT_EQ(device->play(sound_kind::click, 1, false), -1);
    device->stop(*voices.rbegin());
    const int again = device->play(sound_kind::click, 1, false);
    EXPECT_GE(again, 0);
    EXPECT_FALSE(voices.contains(again));
}

// A play that finds every channel busy stands for the rest of the frame, but no longer: the next
// frame, or a voice stopped, frees it.
TEST(silent_audio_device, a_full_device_plays_again_once_its_clips_end) {
    const auto device = lf::audio_device::open(false);
    std::vector<int> voices;
    for (int i = 0; i < lf::audio_device::channel_count; ++i) voices.push_back(device->play(sound_kind::shot, 1, false));
    EXPECT_EQ(device->play(sound_kind::click, 1, false), -1);
    // The shots began together, so ten percent past their length ends them all and frees every
    // channel.
    device->advance(lf::clip_seconds(sound_kind::shot) * 1.1);
    EXPECT_GE(device->play(sound_kind::footstep, 1, true), 0) << "the shots have ended";
    for (int i = 1; i < lf::audio_device::channel_count; ++i) device->play(sound_kind::footstep, 1, true);
    EXPECT_EQ(device->play(sound_kind::click, 1, false), -1);
    // The second refusal is asked for within the same frame, while the first still stands.
    EXPECT_EQ(device->play(sound_kind::click, 1, false), -1);
    // Begins a new frame without moving time, so the next play looks at the channels again and
    // finds the loops still holding them.
    device->advance(0);
    EXPECT_EQ(device->play(sound_kind::click, 1, false), -1) << "loops never end by themselves";
}

TEST_P(audio_device_test, unknown_handles_are_not_playing_and_harmless) {
    device->play(sound_kind::music, 1, true);
    // A loop is playing throughout, so these checks also show that its handle is none of the small
    // numbers that resemble channel indices. INT_MAX probes a value far outside the channels.
    for (const int voice : {-1, 0, 1, lf::audio_device::channel_count - 1, INT_MAX}) {
        EXPECT_FALSE(device->is_playing(voice)) << voice;
        device->stop(voice);
        device->set_volume(voice, 1);
    }
}

// Runs each TEST_P twice, with the parameter passed to open, and names the runs so that a failure
// tells which device it came from.
INSTANTIATE_TEST_SUITE_P(both, audio_device_test, testing::Values(false, true),
                         [](const auto& param_info) {
                             return param_info.param ? "mixer" : "silent";
                         });

TEST(silent_audio_device, voices_last_as_long_as_their_clip) {
    const auto device = lf::audio_device::open(false);
    for (const sound_kind kind : lf::all_sound_kinds) {
        SCOPED_TRACE(std::string(lf::name_of(kind)));
        const double length = lf::clip_seconds(kind);
        const int voice = device->play(kind, 1, false);
        // The two steps land at 90 and then 110 percent of the length, so a 10 second clip is
        // checked at 9 and 11 seconds.
        device->advance(length * 0.9);
        EXPECT_TRUE(device->is_playing(voice));
        device->advance(length * 0.2);
        EXPECT_FALSE(device->is_playing(voice));
    }
}

TEST(silent_audio_device, a_finished_voice_does_not_alias_the_next_one) {
    const auto device = lf::audio_device::open(false);
    const int first = device->play(sound_kind::shot, 1, false);
    device->advance(1);
    const int second = device->play(sound_kind::explosion, 1, false);
    EXPECT_NE(first, second);
    EXPECT_FALSE(device->is_playing(first));
    device->stop(first);
    EXPECT_TRUE(device->is_playing(second));
}

TEST(mixer_audio_device, a_one_shot_ends_by_itself) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const auto device = lf::audio_device::open(true);
    ASSERT_FALSE(device->silent());
    const int voice = device->play(sound_kind::click, 1, false);
    EXPECT_TRUE(device->is_playing(voice));
    // The dummy driver consumes sound in real time; allow it far longer than the clip.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The deadline turns a voice that fails to end into a failed expectation below instead of a
    // hang.
    while (device->is_playing(voice) && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(device->is_playing(voice));
    const int next = device->play(sound_kind::click, 1, false);
    EXPECT_TRUE(device->is_playing(next));
    EXPECT_FALSE(device->is_playing(voice));
}

// SDL_mixer and its decoders are loaded only by a device that sounds.
TEST(mixer_audio_device, the_mixer_library_is_loaded_only_when_sound_is_wanted) {
    // RTLD_NOLOAD gives a handle only if the library is already resident, so asking does not load
    // it. A successful dlopen still adds a reference, which dlclose must give back or the probe
    // itself would keep the library loaded.
    auto loaded = [] {
        void* library = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
        if (library) dlclose(library);
        return library != nullptr;
    };
    // Loading is process-wide, so this also requires that any mixer device opened earlier in the
    // run has let go of the library.
    ASSERT_FALSE(loaded()) << "not at start";
    lf::audio_device::open(false);
    EXPECT_FALSE(loaded()) << "nor by a silent device";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const auto device = lf::audio_device::open(true);
    ASSERT_FALSE(device->silent());
    EXPECT_TRUE(loaded()) << "but by a sounding one";
    const int voice = device->play(sound_kind::shot, 1, false);
    EXPECT_TRUE(device->is_playing(voice)) << "which plays through it";
}

TEST(mixer_audio_device, falls_back_to_silence_with_one_error_line) {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    std::vector<std::string> errors;
    // The sink holds a reference to errors, so it must be reset before that vector goes away.
    // Messages arrive as views and are copied into strings to be kept.
    lf::log::set_sink([&](lf::log::level level, std::string_view message) {
        if (level == lf::log::level::error) errors.emplace_back(message);
    });
    const auto device = lf::audio_device::open(true);
    lf::log::reset_sink();
    // Later tests in the process would otherwise inherit a driver name that cannot open.
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_TRUE(device->silent());
    EXPECT_EQ(errors.size(), 1u);
    // The fallback still hands out working voices, so callers need no special case for missing
    // sound.
    const int voice = device->play(sound_kind::shot, 1, false);
    EXPECT_TRUE(device->is_playing(voice));
}

}  // namespace
