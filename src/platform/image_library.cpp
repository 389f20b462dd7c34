// SDL_image is opened the first time a picture is loaded, rasterised or saved, not when the
// program starts: it brings the PNG, JPEG, TIFF and WebP libraries and theirs, which a headless
// run never uses. The program is not linked with SDL_image; these definitions of the functions
// it calls stand for the library's and forward to it once it is open. When it cannot be opened,
// each fails as the library reports a failure, with SDL's error set.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_loadso.h>

#include "platform/lazy_library.h"

namespace {

void* image(const char* function) {
    static void* library = SDL_LoadObject(LF_IMAGE_LIBRARY);
    return lf::lazy::function(library, function);
}

}  // namespace

LF_FORWARD(image, SDL_Surface*, IMG_Load, nullptr, (const char* file), (file))
LF_FORWARD(image, SDL_Surface*, IMG_LoadSizedSVG_RW, nullptr, (SDL_RWops * source, int width, int height),
           (source, width, height))

// Written out: the stream is the callee's to close, and stays so when the library is missing.
extern "C" int SDLCALL IMG_SavePNG_RW(SDL_Surface* surface, SDL_RWops* destination, int free_destination) {
    static auto* const function = reinterpret_cast<decltype(&IMG_SavePNG_RW)>(image("IMG_SavePNG_RW"));
    if (function) return function(surface, destination, free_destination);
    if (free_destination && destination) SDL_RWclose(destination);
    return -1;
}
