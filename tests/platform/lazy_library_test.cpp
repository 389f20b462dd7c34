// SDL_image and SDL_ttf, with the chains of libraries they bring, are loaded by the first picture
// or text a window draws, not at start: a headless run never loads them.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

namespace {

bool loaded(const char* library) {
    void* handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

TEST(lazy_libraries, pictures_and_text_open_their_libraries_when_first_used) {
    ASSERT_FALSE(loaded("libSDL2_image-2.0.so.0")) << "not at start";
    ASSERT_FALSE(loaded("libSDL2_ttf-2.0.so.0")) << "not at start";

    const std::string svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4" fill="#f00"/></svg>)";
    SDL_RWops* source = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* picture = IMG_LoadSizedSVG_RW(source, 8, 0);
    SDL_RWclose(source);
    ASSERT_NE(picture, nullptr) << SDL_GetError();
    EXPECT_EQ(picture->w, 8) << "rasterised by the library, at the width asked";
    SDL_FreeSurface(picture);
    EXPECT_TRUE(loaded("libSDL2_image-2.0.so.0"));
    EXPECT_FALSE(loaded("libSDL2_ttf-2.0.so.0")) << "a picture opens only its own";

    ASSERT_EQ(TTF_Init(), 0) << SDL_GetError();
    EXPECT_TRUE(TTF_WasInit());
    EXPECT_TRUE(loaded("libSDL2_ttf-2.0.so.0"));
    TTF_Quit();
}

}  // namespace
