// SDL_mixer is opened the first time a sounding audio device starts, not when the program
// starts: it brings a chain of decoder libraries (MOD, MIDI with its sound fonts, Ogg, FLAC,
// MP3, Opus) that a silent run never uses, and loading them took about half of a headless start.
// The program is not linked with SDL_mixer; these definitions of the functions audio_device
// calls stand for the library's and forward to it once it is open. When it cannot be opened,
// opening audio fails with SDL's error set, and the device plays silently.
#include <SDL.h>
#include <SDL_loadso.h>
#include <SDL_mixer.h>

namespace {

void* mixer() {
    static void* library = SDL_LoadObject(LF_MIXER_LIBRARY);
    return library;
}

/// The library's own `name`, or nullptr (with SDL's error set) when it is not there.
template <class F>
F* real(const char* name) {
    void* library = mixer();
    return library ? reinterpret_cast<F*>(SDL_LoadFunction(library, name)) : nullptr;
}

}  // namespace

// Each forwards to the library's function of the same name, or returns `failed`.
#define LF_FORWARD(result, name, failed, params, args)             \
    extern "C" result SDLCALL name params {                        \
        static auto* const function = real<decltype(name)>(#name); \
        if (!function) return failed;                              \
        return function args;                                      \
    }

LF_FORWARD(int, Mix_OpenAudio, -1, (int frequency, Uint16 format, int channels, int chunksize),
           (frequency, format, channels, chunksize))
LF_FORWARD(int, Mix_QuerySpec, 0, (int* frequency, Uint16* format, int* channels),
           (frequency, format, channels))
LF_FORWARD(int, Mix_AllocateChannels, 0, (int count), (count))
LF_FORWARD(Mix_Chunk*, Mix_LoadWAV_RW, nullptr, (SDL_RWops * source, int freesrc),
           (source, freesrc))
LF_FORWARD(int, Mix_PlayChannel, -1, (int channel, Mix_Chunk* chunk, int loops),
           (channel, chunk, loops))
LF_FORWARD(int, Mix_Volume, 0, (int channel, int volume), (channel, volume))
LF_FORWARD(int, Mix_Playing, 0, (int channel), (channel))
LF_FORWARD(int, Mix_HaltChannel, 0, (int channel), (channel))
LF_FORWARD(void, Mix_FreeChunk, , (Mix_Chunk * chunk), (chunk))
LF_FORWARD(void, Mix_CloseAudio, , (), ())
