// SDL_ttf is opened the first time text is drawn, not when the program starts: it brings
// FreeType, HarfBuzz and theirs (GLib among them), which a headless run never uses. The program
// is not linked with SDL_ttf; these definitions of the functions it calls stand for the
// library's and forward to it once it is open. When it cannot be opened, TTF_Init fails with
// SDL's error set and the renderer draws no text.
#include <SDL.h>
#include <SDL_loadso.h>
#include <SDL_ttf.h>

#include "platform/lazy_library.h"

namespace {

void* font(const char* function) {
    static void* library = SDL_LoadObject(LF_FONT_LIBRARY);
    return lf::lazy::function(library, function);
}

}  // namespace

LF_FORWARD(font, int, TTF_Init, -1, (), ())
LF_FORWARD(font, int, TTF_WasInit, 0, (), ())
LF_FORWARD(font, void, TTF_Quit, , (), ())
LF_FORWARD(font, TTF_Font*, TTF_OpenFont, nullptr, (const char* file, int point_size), (file, point_size))
LF_FORWARD(font, void, TTF_CloseFont, , (TTF_Font * f), (f))
LF_FORWARD(font, int, TTF_FontHeight, 0, (const TTF_Font* f), (f))
LF_FORWARD(font, void, TTF_SetFontWrappedAlign, , (TTF_Font * f, int align), (f, align))
LF_FORWARD(font, SDL_Surface*, TTF_RenderUTF8_Blended_Wrapped, nullptr,
           (TTF_Font * f, const char* text, SDL_Color colour, Uint32 wrap_length), (f, text, colour, wrap_length))
