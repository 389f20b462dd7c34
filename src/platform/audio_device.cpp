#include "platform/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/log.h"

namespace lf {
namespace {

// Voice handles are generation * channel_count + channel; generation 0 is never issued.
constexpr int max_generation = INT_MAX / audio_device::channel_count - 1;

int mix_volume(float volume) {
    if (!(volume > 0)) return 0;  // also NaN
    return int(std::lround(std::min(volume, 1.0f) * MIX_MAX_VOLUME));
}

/// Keeps what the sound libraries write to stderr themselves (a screen of ALSA lines on a
/// machine without a sound card) off the terminal while it lives; our own line says the outcome.
class quiet_stderr {
public:
    quiet_stderr() : saved_(dup(STDERR_FILENO)) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (saved_ < 0 || null < 0) return;
        std::fflush(stderr);
        dup2(null, STDERR_FILENO);
        close(null);
    }
    ~quiet_stderr() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    quiet_stderr(const quiet_stderr&) = delete;
    quiet_stderr& operator=(const quiet_stderr&) = delete;

private:
    int saved_;
};

}  // namespace

void audio_device::chunk_free::operator()(Mix_Chunk* chunk) const {
    Mix_FreeChunk(chunk);
}

std::unique_ptr<audio_device> audio_device::open(bool want_sound) {
    std::unique_ptr<audio_device> device(new audio_device(!want_sound));
    if (!want_sound) return device;
    bool opened = false;
    {
        quiet_stderr quiet;
        opened = device->open_mixer();
    }
    if (!opened) {
        log::error("audio: no sound device; the game runs silent");
        device->silent_ = true;
    }
    return device;
}

audio_device::~audio_device() {
    if (!silent_) close_mixer();
}

bool audio_device::open_mixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // A 1024-frame buffer keeps a shot within about 25 ms of the trigger.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(channel_count);
    // Synthesise at the rate the device runs at, so nothing is resampled and the music's loop
    // stays sample exact. SDL_mixer converts the WAV to the device's format and channels.
    int rate = 44100, channels = 2;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    for (const sound_kind kind : all_sound_kinds)
        synthesised_[size_t(kind)] =
            std::async(std::launch::async, [kind, rate] { return encode_wav(synthesize(kind, rate)); });
    return true;
}

Mix_Chunk* audio_device::chunk(sound_kind kind) {
    auto& loaded = chunks_[size_t(kind)];
    auto& wav = synthesised_[size_t(kind)];
    if (!loaded && wav.valid()) {
        const std::vector<uint8_t> data = wav.get();
        loaded.reset(Mix_LoadWAV_RW(SDL_RWFromConstMem(data.data(), int(data.size())), 1));
        if (!loaded) log::error(std::string("audio: a clip does not load (") + SDL_GetError() + ")");
    }
    return loaded.get();
}

void audio_device::close_mixer() {
    Mix_HaltChannel(-1);
    for (auto& chunk : chunks_) chunk.reset();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int audio_device::play(sound_kind kind, float volume, bool loop) {
    if (full_) return -1;
    int index = 0;
    while (index < channel_count && channel_playing(index)) ++index;
    if (index == channel_count) {
        full_ = true;
        return -1;
    }
    if (!silent_) {
        Mix_Volume(index, mix_volume(volume));
        Mix_Chunk* clip = chunk(kind);
        if (!clip || Mix_PlayChannel(index, clip, loop ? -1 : 0) < 0) return -1;
    }
    channel& c = channels_[index];
    c.generation = c.generation % max_generation + 1;
    c.busy = true;
    c.loop = loop;
    c.remaining = clip_seconds(kind);
    return c.generation * channel_count + index;
}

bool audio_device::is_playing(int voice) const {
    const int index = channel_of(voice);
    return index >= 0 && channel_playing(index);
}

void audio_device::set_volume(int voice, float volume) {
    if (!silent_ && is_playing(voice)) Mix_Volume(channel_of(voice), mix_volume(volume));
}

void audio_device::stop(int voice) {
    const int index = channel_of(voice);
    if (index < 0) return;
    if (!silent_ && channel_playing(index)) Mix_HaltChannel(index);
    channels_[index].busy = false;
    full_ = false;
}

void audio_device::advance(double seconds) {
    full_ = false;
    for (channel& c : channels_)
        if (c.busy && !c.loop) c.remaining -= std::max(0.0, seconds);
}

int audio_device::channel_of(int voice) const {
    if (voice < channel_count) return -1;  // also -1 and generation 0
    const int index = voice % channel_count;
    return channels_[index].generation == voice / channel_count ? index : -1;
}

bool audio_device::channel_playing(int index) const {
    const channel& c = channels_[index];
    if (!c.busy) return false;
    return silent_ ? c.loop || c.remaining > 0 : Mix_Playing(index) != 0;
}

}  // namespace lf
