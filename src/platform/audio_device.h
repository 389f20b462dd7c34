#pragma once
// Sound output: plays the synthesised clips through SDL2_mixer, or silently when there is no
// sound (headless runs, no audio device). A silent device still keeps time, so code that waits
// for a sound to end behaves the same with or without sound.
#include <array>
#include <cstdint>
#include <future>
#include <memory>
#include <vector>

#include "platform/audio_synth.h"

struct Mix_Chunk;

namespace lf {

class audio_device {
public:
    /// A device that plays through SDL2_mixer; a silent one if `want_sound` is false or no
    /// audio device can be opened (said in one logged error line).
    static std::unique_ptr<audio_device> open(bool want_sound);
    ~audio_device();
    audio_device(const audio_device&) = delete;
    audio_device& operator=(const audio_device&) = delete;

    /// Starts `kind` at `volume` (0 to 1); returns its voice, or -1 if every channel is busy.
    int play(sound_kind kind, float volume, bool loop);
    /// True while the voice sounds; false for -1, stopped, finished or unknown voices.
    bool is_playing(int voice) const;
    /// Changes the volume (0 to 1) of a voice that is still playing.
    void set_volume(int voice, float volume);
    /// Stops a voice; does nothing if it has already ended.
    void stop(int voice);
    /// Lets `seconds` of real (unscaled) time pass; a silent device ends its voices by it.
    void advance(double seconds);
    bool silent() const { return silent_; }

    /// Voices that can sound at once.
    static constexpr int channel_count = 32;

private:
    struct chunk_free {
        void operator()(Mix_Chunk* chunk) const;
    };
    struct channel {
        int generation = 0;  // part of the voice handle; bumped by every play on the channel
        bool busy = false;
        bool loop = false;
        double remaining = 0;  // seconds left, kept by a silent device
    };

    explicit audio_device(bool silent) : silent_(silent) {}
    /// Opens SDL audio and loads every clip; on failure leaves SDL's error set and nothing open.
    bool open_mixer();
    void close_mixer();
    /// The channel a voice plays on, or -1 if the voice is not the channel's current one.
    int channel_of(int voice) const;
    bool channel_playing(int index) const;
    /// The clip of `kind`, loaded into the mixer on its first play.
    Mix_Chunk* chunk(sound_kind kind);

    bool silent_;
    std::array<channel, channel_count> channels_{};
    // Every channel was busy at a play since the frame began (advance) or a voice was stopped:
    // the frame's other plays fail at once. A thousand walking bots each asked for a footstep
    // in every step and looked at all channels (a lock of the mixer each, when sounding).
    bool full_ = false;
    std::array<std::unique_ptr<Mix_Chunk, chunk_free>, all_sound_kinds.size()> chunks_;
    /// Each clip's WAV, synthesised beside the game's start (a few frames' work) until it plays.
    std::array<std::future<std::vector<uint8_t>>, all_sound_kinds.size()> synthesised_;
};

}  // namespace lf
