/*
 * Opens an SDL window with a renderer and shows finished frames in it at a steady pace. The
 * drawable size is cached in view_, which refresh_view() refits after a resize or a change of full
 * screen and save_screenshot() reads for its dimensions. present() paces frames in one of three
 * ways: by the display's vsync, by sleeping when capped_ is set, or not at all when vsync was not
 * asked for. SDL's video subsystem is started by the constructor and released by the destructor,
 * or by the constructor itself when it fails later on.
 */
#include "platform/window.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/camera.h"
#include "platform/log.h"

namespace lf {
namespace {
/// Presents this far apart on average mean vsync is not really waiting.
constexpr double fastest_vsync = 1.0 / 120;
// Thirty presents span 29 intervals, so vsync counts as not waiting when they take less than
// 29/120 s, about 0.24 s.
constexpr int presents_measured = 30;
/// The surface as the bytes of a PNG file.
bool encode_png(SDL_Surface* surface, std::string& out) {
    // A custom stream whose write appends to `out`, so the PNG is built in memory. It cannot seek,
    // tell its size or be read.
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return false;
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
    rw->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* c, const void* bytes, size_t size, size_t n) -> size_t {
        auto* png = static_cast<std::string*>(c->hidden.unknown.data1);
        png->append(static_cast<const char*>(bytes), size * n);
        // SDL expects the number of items written, not of bytes.
        return n;
    };
    rw->close = [](SDL_RWops* c) {
        SDL_FreeRW(c);
        return 0;
    };
    // The 1 makes SDL_image close the stream when done, which runs the close above and frees rw.
    return IMG_SavePNG_RW(surface, rw, 1) == 0;
}
}  // namespace

window::window(const window_options& o) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("no video: ") + SDL_GetError());
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                               o.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        // The message is copied before the clean-up, whose own SDL calls could replace it.
        std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("cannot open a window: " + reason);
    }
    SDL_SetWindowMinimumSize(window_, 320, 180);
    Uint32 sync = o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | sync);
    if (!renderer_) {
        log::debug(std::string("no accelerated renderer (") + SDL_GetError() + "), drawing in software");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | sync);
    }
    if (!renderer_) {
        std::string reason = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("cannot draw in the window: " + reason);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    // Asking for vsync does not guarantee it, so the flag is read back from the renderer. If it
    // was asked for and not granted, capped_ takes over the pacing.
    vsync_ = o.vsync && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
    capped_ = o.vsync && !vsync_;
    refresh_view();
}

window::~window() {
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string window::driver() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : "unknown";
}

void window::refresh_view() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    vec2 size{static_cast<float>(w), static_cast<float>(h)};
    // An unchanged size costs nothing more, so this may be called after anything that might have
    // resized the window.
    if (size == view_.window) return;
    view_ = letterbox::fit(size, aspect);
    screen_size::set(view_.size);
}

vec2 window::points() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

bool window::fullscreen() const {
    // The desktop flag is made of several bits and includes plain SDL_WINDOW_FULLSCREEN, so the
    // whole mask is compared; a nonzero test would also accept the plain mode.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void window::set_fullscreen(bool on) {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        log::error(std::string("cannot change full screen: ") + SDL_GetError());
    refresh_view();
}

void window::handle_event(const SDL_Event& e) {
    // Key repeats are ignored, or holding F11 would keep toggling.
    if (e.type == SDL_KEYDOWN && !e.key.repeat) {
        SDL_Keycode k = e.key.keysym.sym;
        bool alt_enter = (k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT);
        if (k == SDLK_F11 || alt_enter) set_fullscreen(!fullscreen());
    } else if (e.type == SDL_WINDOWEVENT && e.window.windowID == SDL_GetWindowID(window_)) {
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) refresh_view();
    }
}

void window::present() {
    SDL_RenderPresent(renderer_);
    auto now = std::chrono::steady_clock::now();
    if (capped_) {
        // A frame is due 1/60 s after the last one. A late frame passes straight through and the
        // next is timed from it, so lost time is not made up with a burst.
        auto due = last_present_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                       std::chrono::duration<double>(frame_time));
        if (now < due) {
            std::this_thread::sleep_until(due);
            // Counting from the due time, not from the wake-up, keeps a late wake-up from delaying
            // the frames after it.
            now = due;
        }
    } else if (vsync_ && ++presents_ <= presents_measured) {
        // Some drivers accept vsync and do not wait (virtual displays): then cap ourselves.
        if (presents_ == 1) first_present_ = now;
        std::chrono::duration<double> spent = now - first_present_;
        if (presents_ == presents_measured && spent.count() / (presents_measured - 1) < fastest_vsync) {
            log::debug("vsync does not wait here; capping frames at 60 a second");
            capped_ = true;
        }
    }
    last_present_ = now;
}

bool window::save_screenshot(const std::filesystem::path& file) const {
    // Pixels are read from the whole output, not the picture's viewport.
    SDL_Rect viewport, clip;
    SDL_RenderGetViewport(renderer_, &viewport);
    SDL_RenderGetClipRect(renderer_, &clip);
    bool clipped = SDL_RenderIsClipEnabled(renderer_);
    SDL_RenderSetViewport(renderer_, nullptr);
    auto w = static_cast<int>(view_.window.x), h = static_cast<int>(view_.window.y);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    std::string png;
    // The order matters: a null surface stops the chain before its pixels are touched, and only a
    // complete read is encoded.
    bool ok = shot && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels, shot->pitch) == 0 &&
              encode_png(shot, png);
    if (!ok) log::error("screenshot '" + file.string() + "' not written: " + SDL_GetError());
    // Written by us, so that a write that fails (a full disk) is known and not taken for success.
    if (ok) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(png.data(), static_cast<std::streamsize>(png.size()));
        // Closing flushes what is still buffered, so the stream's state is tested only afterwards.
        out.close();
        ok = !out.fail();
    }
    SDL_FreeSurface(shot);
    SDL_RenderSetViewport(renderer_, &viewport);
    // A null rectangle turns clipping off, which puts back the state of a renderer that had none.
    SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
    return ok;
}

}  // namespace lf
