// SDL_mixer is opened the first time a sounding audio device starts, not when the program
// starts: it brings a chain of decoder libraries (MOD, MIDI with its sound fonts, Ogg, FLAC,
// MP3, Opus) that a silent run never uses, and loading them took about half of a headless start.
// The program is not linked with SDL_mixer; these definitions of the functions audio_device
// calls stand for the library's and forward to it once it is open. When it cannot be opened,
// opening audio fails with SDL's error set, and the device plays silently.
#include <SDL.h>
#include <SDL_loadso.h>
#include <SDL_mixer.h>

#include "platform/lazy_library.h"

namespace {

void* mixer(const char* function) {
    static void* library = SDL_LoadObject(LF_MIXER_LIBRARY);
    return lf::lazy::function(library, function);
}

}  // namespace

LF_FORWARD(mixer, int, Mix_OpenAudio, -1, (int frequency, Uint16 format, int channels, int chunksize),
           (frequency, format, channels, chunksize))
LF_FORWARD(mixer, int, Mix_QuerySpec, 0, (int* frequency, Uint16* format, int* channels),
           (frequency, format, channels))
LF_FORWARD(mixer, int, Mix_AllocateChannels, 0, (int count), (count))
LF_FORWARD(mixer, Mix_Chunk*, Mix_LoadWAV_RW, nullptr, (SDL_RWops * source, int freesrc),
           (source, freesrc))
LF_FORWARD(mixer, int, Mix_PlayChannel, -1, (int channel, Mix_Chunk* chunk, int loops),
           (channel, chunk, loops))
LF_FORWARD(mixer, int, Mix_Volume, 0, (int channel, int volume), (channel, volume))
LF_FORWARD(mixer, int, Mix_Playing, 0, (int channel), (channel))
LF_FORWARD(mixer, int, Mix_HaltChannel, 0, (int channel), (channel))
LF_FORWARD(mixer, void, Mix_FreeChunk, , (Mix_Chunk * chunk), (chunk))
LF_FORWARD(mixer, void, Mix_CloseAudio, , (), ())
