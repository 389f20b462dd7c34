// SDL itself is opened the first time one of its functions is called, not when the program
// starts: it brings the sound servers' and the windowing systems' libraries (some forty, half of
// a headless start), and a headless run calls none of it. The program is not linked with SDL;
// these definitions of the functions it calls stand for SDL's and forward to them once it is
// open. When it cannot be opened, each fails as SDL reports a failure and SDL_GetError says why:
// no window opens, and a sounding device falls back to silence.
#include <SDL.h>
#include <dlfcn.h>

#include <cstring>

#include "platform/lazy_library.h"

namespace {

struct opened_library {
    void* handle;
    const char* error;  // why it could not be opened; never freed, as forwarders may run at exit
};

const opened_library& sdl_library() {
    static const opened_library opened = [] {
        void* handle = dlopen(LF_SDL_LIBRARY, RTLD_LAZY | RTLD_LOCAL);
        return opened_library{handle, handle ? "" : strdup(dlerror())};
    }();
    return opened;
}

void* sdl(const char* function) {
    void* handle = sdl_library().handle;
    return handle ? dlsym(handle, function) : nullptr;
}

}  // namespace

extern "C" const char* SDLCALL SDL_GetError(void) {
    static auto* const function = reinterpret_cast<decltype(&SDL_GetError)>(sdl("SDL_GetError"));
    return function ? function() : sdl_library().error;
}

// Start-up, events and hints.
LF_FORWARD(sdl, int, SDL_InitSubSystem, -1, (Uint32 flags), (flags))
LF_FORWARD(sdl, void, SDL_QuitSubSystem, , (Uint32 flags), (flags))
LF_FORWARD(sdl, SDL_bool, SDL_SetHint, SDL_FALSE, (const char* name, const char* value), (name, value))
LF_FORWARD(sdl, int, SDL_PollEvent, 0, (SDL_Event * event), (event))
LF_FORWARD(sdl, SDL_Keycode, SDL_GetKeyFromName, SDLK_UNKNOWN, (const char* name), (name))
LF_FORWARD(sdl, const char*, SDL_GetKeyName, "", (SDL_Keycode key), (key))
LF_FORWARD(sdl, void*, SDL_LoadObject, nullptr, (const char* file), (file))
LF_FORWARD(sdl, void*, SDL_LoadFunction, nullptr, (void* handle, const char* name), (handle, name))
LF_FORWARD(sdl, void, SDL_free, , (void* memory), (memory))

// Windows.
LF_FORWARD(sdl, SDL_Window*, SDL_CreateWindow, nullptr, (const char* title, int x, int y, int w, int h, Uint32 flags),
           (title, x, y, w, h, flags))
LF_FORWARD(sdl, void, SDL_DestroyWindow, , (SDL_Window * window), (window))
LF_FORWARD(sdl, Uint32, SDL_GetWindowFlags, 0, (SDL_Window * window), (window))
LF_FORWARD(sdl, Uint32, SDL_GetWindowID, 0, (SDL_Window * window), (window))
LF_FORWARD(sdl, void, SDL_GetWindowSize, , (SDL_Window * window, int* w, int* h), (window, w, h))
LF_FORWARD(sdl, int, SDL_SetWindowFullscreen, -1, (SDL_Window * window, Uint32 flags), (window, flags))
LF_FORWARD(sdl, void, SDL_SetWindowMinimumSize, , (SDL_Window * window, int w, int h), (window, w, h))

// Drawing.
LF_FORWARD(sdl, SDL_Renderer*, SDL_CreateRenderer, nullptr, (SDL_Window * window, int index, Uint32 flags),
           (window, index, flags))
LF_FORWARD(sdl, void, SDL_DestroyRenderer, , (SDL_Renderer * renderer), (renderer))
LF_FORWARD(sdl, int, SDL_GetRendererInfo, -1, (SDL_Renderer * renderer, SDL_RendererInfo* info), (renderer, info))
LF_FORWARD(sdl, int, SDL_GetRendererOutputSize, -1, (SDL_Renderer * renderer, int* w, int* h), (renderer, w, h))
LF_FORWARD(sdl, int, SDL_RenderClear, -1, (SDL_Renderer * renderer), (renderer))
LF_FORWARD(sdl, void, SDL_RenderPresent, , (SDL_Renderer * renderer), (renderer))
LF_FORWARD(sdl, int, SDL_RenderCopyExF, -1,
           (SDL_Renderer * renderer, SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect* destination,
            const double angle, const SDL_FPoint* centre, const SDL_RendererFlip flip),
           (renderer, texture, source, destination, angle, centre, flip))
LF_FORWARD(sdl, int, SDL_RenderFillRect, -1, (SDL_Renderer * renderer, const SDL_Rect* rect), (renderer, rect))
LF_FORWARD(sdl, int, SDL_RenderReadPixels, -1,
           (SDL_Renderer * renderer, const SDL_Rect* rect, Uint32 format, void* pixels, int pitch),
           (renderer, rect, format, pixels, pitch))
LF_FORWARD(sdl, void, SDL_RenderGetClipRect, , (SDL_Renderer * renderer, SDL_Rect* rect), (renderer, rect))
LF_FORWARD(sdl, int, SDL_RenderSetClipRect, -1, (SDL_Renderer * renderer, const SDL_Rect* rect), (renderer, rect))
LF_FORWARD(sdl, SDL_bool, SDL_RenderIsClipEnabled, SDL_FALSE, (SDL_Renderer * renderer), (renderer))
LF_FORWARD(sdl, void, SDL_RenderGetViewport, , (SDL_Renderer * renderer, SDL_Rect* rect), (renderer, rect))
LF_FORWARD(sdl, int, SDL_RenderSetViewport, -1, (SDL_Renderer * renderer, const SDL_Rect* rect), (renderer, rect))
LF_FORWARD(sdl, int, SDL_SetRenderDrawBlendMode, -1, (SDL_Renderer * renderer, SDL_BlendMode mode), (renderer, mode))
LF_FORWARD(sdl, int, SDL_SetRenderDrawColor, -1, (SDL_Renderer * renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a),
           (renderer, r, g, b, a))

// Textures and surfaces.
LF_FORWARD(sdl, SDL_Texture*, SDL_CreateTextureFromSurface, nullptr, (SDL_Renderer * renderer, SDL_Surface* surface),
           (renderer, surface))
LF_FORWARD(sdl, void, SDL_DestroyTexture, , (SDL_Texture * texture), (texture))
LF_FORWARD(sdl, int, SDL_SetTextureAlphaMod, -1, (SDL_Texture * texture, Uint8 alpha), (texture, alpha))
LF_FORWARD(sdl, int, SDL_SetTextureBlendMode, -1, (SDL_Texture * texture, SDL_BlendMode mode), (texture, mode))
LF_FORWARD(sdl, int, SDL_SetTextureColorMod, -1, (SDL_Texture * texture, Uint8 r, Uint8 g, Uint8 b),
           (texture, r, g, b))
LF_FORWARD(sdl, int, SDL_SetTextureScaleMode, -1, (SDL_Texture * texture, SDL_ScaleMode mode), (texture, mode))
LF_FORWARD(sdl, SDL_Surface*, SDL_CreateRGBSurfaceWithFormat, nullptr,
           (Uint32 flags, int width, int height, int depth, Uint32 format), (flags, width, height, depth, format))
LF_FORWARD(sdl, SDL_Surface*, SDL_ConvertSurfaceFormat, nullptr, (SDL_Surface * surface, Uint32 format, Uint32 flags),
           (surface, format, flags))
LF_FORWARD(sdl, int, SDL_FillRect, -1, (SDL_Surface * surface, const SDL_Rect* rect, Uint32 colour),
           (surface, rect, colour))
LF_FORWARD(sdl, void, SDL_FreeSurface, , (SDL_Surface * surface), (surface))

// Streams.
LF_FORWARD(sdl, SDL_RWops*, SDL_AllocRW, nullptr, (void), ())
LF_FORWARD(sdl, void, SDL_FreeRW, , (SDL_RWops * stream), (stream))
LF_FORWARD(sdl, SDL_RWops*, SDL_RWFromConstMem, nullptr, (const void* memory, int size), (memory, size))
LF_FORWARD(sdl, int, SDL_RWclose, -1, (SDL_RWops * stream), (stream))
