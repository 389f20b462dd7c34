/*
 * Draws the picture once per frame. draw() blacks out the window, limits drawing to the
 * letterboxed picture, sorts the live drawables and passes itself to each, which leads back into
 * draw_sprite(), draw_box() and draw_text(). These project through view_, which draw() must set
 * first, and end in draw_quad(), where culling, tinting and counting happen. Label texts are kept
 * as white textures by label serial and rendered again when their text, style or size on screen
 * changes enough; object_destroyed() frees them.
 */
#include "platform/renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/asset_paths.h"
#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/profile_store.h"
#include "platform/sprite_renderer.h"
#include "platform/text_label.h"
#include "platform/window.h"

namespace lf {
namespace {
constexpr const char* system_fonts = "/usr/share/fonts/truetype/dejavu/";

// Clamping comes first, so a component of 1.2 gives 255 instead of wrapping round; 0.5 becomes
// 127.5 and rounds to 128.
Uint8 byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

int wrapped_align(text_align a) {
    switch (a) {
        case text_align::left: return TTF_WRAPPED_ALIGN_LEFT;
        case text_align::right: return TTF_WRAPPED_ALIGN_RIGHT;
        default: return TTF_WRAPPED_ALIGN_CENTER;
    }
}

/// DejaVu Sans from assets/fonts/ (for packaged builds), else from the system's fonts.
TTF_Font* open_font(bool bold, int point_size) {
    std::string name = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    auto packaged = asset_paths::root() / "fonts" / name;
    // Only the packaged path is checked for existence; a missing system font shows up as a null
    // result from TTF_OpenFont.
    std::string path = std::filesystem::exists(packaged) ? packaged.string() : system_fonts + name;
    return TTF_OpenFont(path.c_str(), point_size);
}
}  // namespace

renderer::renderer(window& w) : window_(w), textures_(w.sdl_renderer()) {
    // A failure here costs only the text: font() returns null from now on, while sprites and boxes
    // still draw.
    if (TTF_Init() != 0) {
        log::error(std::string("no text: ") + TTF_GetError());
        font_failed_ = true;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, 0xffffffff);
    white_ = SDL_CreateTextureFromSurface(w.sdl_renderer(), s);
    SDL_FreeSurface(s);
    SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
}

// The window must outlive this object, because the textures belong to its SDL renderer. Fonts have
// to be closed before TTF_Quit.
renderer::~renderer() {
    for (auto& [serial, t] : texts_) SDL_DestroyTexture(t.sdl);
    SDL_DestroyTexture(notice_.sdl);
    for (auto& [key, f] : fonts_) TTF_CloseFont(f);
    SDL_DestroyTexture(white_);
    if (TTF_WasInit()) TTF_Quit();
}

renderer::counters renderer::stats() const {
    counters c = stats_;
    c.rasterisations = textures_.rasterisations();
    return c;
}

void renderer::draw() {
    ++stats_.frames;
    stats_.quads = 0;
    SDL_Renderer* r = window_.sdl_renderer();
    window_.refresh_view();
    letterbox v = window_.view();
    // Bars: the whole window black, then the picture on top.
    SDL_RenderSetViewport(r, nullptr);
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_Rect picture{static_cast<int>(std::lround(v.origin.x)), static_cast<int>(std::lround(v.origin.y)),
                     static_cast<int>(std::lround(v.size.x)), static_cast<int>(std::lround(v.size.y))};
    SDL_RenderSetViewport(r, &picture);
    // SDL takes the clip rectangle relative to the viewport, so it starts at (0, 0) and not at the
    // picture's origin.
    SDL_Rect clip{0, 0, picture.w, picture.h};
    SDL_RenderSetClipRect(r, &clip);

    if (camera* cam = camera::main()) {
        color bg = cam->background;
        SDL_SetRenderDrawColor(r, byte(bg.r), byte(bg.g), byte(bg.b), 255);
        // A fill and not SDL_RenderClear, which ignores the viewport and would colour the bars
        // too.
        SDL_RenderFillRect(r, nullptr);
        view_ = {cam->object().position().xy(), 1 / cam->units_per_pixel(), v.size};
        items_.clear();
        for (drawable* d : drawable::live()) items_.push_back({d->key(), d});
        sort_for_drawing(items_);
        for (auto& item : items_) item.item->draw(*this);
    }
    // Set again for a frame without a camera, as draw_notice() and visible() read the picture size
    // from view_.
    view_.picture = v.size;
    // Over every scene: the engine's own word that the player's progress is not being kept.
    const world& w = world::current();
    if (w.has_profile() && w.profile().saving_held()) draw_notice(unsaved_notice);
    textures_.end_frame();
}

void renderer::draw_notice(const std::string& text) {
    // Laid out for a 720-pixel-high picture: a plate at the top centre, below the battle's bar
    // of health, ammunition and gun slots, the text right of its icon.
    const float k = view_.picture.y / 720;
    // In a picture 1080 pixels high k is 1.5, so the plate is 495 by 72 pixels, centred 171 pixels
    // down.
    const vec2 plate_size{330 * k, 48 * k};
    const vec2 centre{view_.picture.x * 0.5f, 114 * k};
    if (texture* plate = textures_.get(notice_plate)) {
        textures_.fit(*plate, plate_size.x / plate->pixels.x);
        draw_quad(plate->sdl, {centre, plate_size}, color{1, 1, 1, 1});
    }
    // The notice has no size slack: any change of line height renders it again. A failed render
    // stores its text and height too, so it is not repeated until one of them changes.
    const float line = 22 * k;
    if (notice_.text != text || notice_.line_pixels != line)
        render_text(notice_, text, false, TTF_WRAPPED_ALIGN_LEFT, line);
    if (!notice_.sdl) return;
    // Fonts open at whole point sizes, so the rendered line can miss the wanted height; with 22
    // wanted and 20 rendered, the texture is scaled by 1.1.
    draw_quad(notice_.sdl, {{centre.x + 22 * k, centre.y}, notice_.pixels * (line / notice_.rendered_line)},
              color{1, 0.93f, 0.82f, 1});
}

// Without this, textures of destroyed labels would pile up until the renderer goes. A label that
// never reached draw_text()'s lookup has no entry.
void renderer::object_destroyed(game_object& o) {
    for (text_label* label : o.get_components<text_label>()) {
        auto it = texts_.find(label->serial());
        if (it == texts_.end()) continue;
        SDL_DestroyTexture(it->second.sdl);
        texts_.erase(it);
    }
}

bool renderer::visible(const screen_quad& q) const {
    // Half the sum of the sides is at least half the diagonal: 30 by 40 gives 35 against 25. A
    // quad just outside may pass, but a visible one is not dropped at any angle.
    float reach = 0.5f * (q.size.x + q.size.y);  // covers the rotated rectangle
    return q.size.x >= 0.01f && q.size.y >= 0.01f && q.center.x + reach >= 0 &&
           q.center.x - reach <= view_.picture.x && q.center.y + reach >= 0 &&
           q.center.y - reach <= view_.picture.y;
}

void renderer::draw_quad(SDL_Texture* t, const screen_quad& q, color c) {
    Uint8 alpha = byte(c.a);
    if (alpha == 0 || !visible(q)) return;
    // Colour and alpha stay on the texture, and white_ is shared by many quads, so both are set
    // before each copy.
    SDL_SetTextureColorMod(t, byte(c.r), byte(c.g), byte(c.b));
    SDL_SetTextureAlphaMod(t, alpha);
    SDL_FRect to{q.center.x - q.size.x * 0.5f, q.center.y - q.size.y * 0.5f, q.size.x, q.size.y};
    SDL_RenderCopyExF(window_.sdl_renderer(), t, nullptr, &to, q.angle, nullptr,
                      q.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    ++stats_.quads;
}

void renderer::draw_sprite(const game_object& o, const sprite_ref& s, vec2 size, bool flip_x, color c) {
    if (s.path.empty()) return;
    bool own_size = size == vec2{};
    texture* t = textures_.get(s.path);
    if (!t) {  // magenta, so a missing picture shows
        draw_quad(white_, project(o, {}, own_size ? vec2{1, 1} : size, flip_x, view_), color{1, 0, 1, c.a});
        return;
    }
    screen_quad q = project(o, {}, own_size ? t->units : size, flip_x, view_);
    if (!visible(q)) return;
    // The larger ratio counts when a sprite is stretched unevenly: a 100 by 50 picture shown at
    // 200 by 50 is fitted for 2, not 1.
    textures_.fit(*t, std::max(q.size.x / t->pixels.x, q.size.y / t->pixels.y));
    draw_quad(t->sdl, q, c);
}

void renderer::draw_box(const game_object& o, vec2 offset, vec2 size, color c) {
    draw_quad(white_, project(o, offset, size, false, view_), c);
}

// Opened fonts stay cached by weight and point size until the destructor. One failure of either
// weight turns all further text rendering off, so the error is logged once.
TTF_Font* renderer::font(bool bold, int point_size) {
    if (font_failed_) return nullptr;
    auto key = std::make_pair(bold, point_size);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* f = open_font(bold, point_size);
    if (!f) {
        log::error(std::string("no text: DejaVu Sans does not open: ") + TTF_GetError());
        font_failed_ = true;
        return nullptr;
    }
    fonts_[key] = f;
    return f;
}

bool renderer::render_text(text_texture& t, const std::string& text, bool bold, int align, float line_pixels) {
    // Remembered even when it fails, so a text that does not render is not retried each frame.
    t.text = text;
    t.bold = bold;
    t.align = align;
    t.line_pixels = line_pixels;
    // The old texture goes before anything can fail, so after a failure sdl is null, which is what
    // the callers test.
    SDL_DestroyTexture(t.sdl);
    t.sdl = nullptr;
    if (line_per_point_ == 0) {
        TTF_Font* probe = font(false, 100);
        if (!probe) return false;
        // Measured once, from the regular font, and used for bold too. If 100 points are 117
        // pixels high, the ratio is 1.17 and a 35-pixel line asks for 30 points.
        line_per_point_ = static_cast<float>(TTF_FontHeight(probe)) / 100;
    }
    TTF_Font* f = font(bold, std::clamp(static_cast<int>(std::lround(line_pixels / line_per_point_)), 2, 600));
    if (!f) return false;
    // The alignment is a setting of the cached font, which other texts share, so it is set before
    // each render. The wrap width of 0 breaks lines only at newlines.
    TTF_SetFontWrappedAlign(f, t.align);
    // White, so the label's colour is a colour modulation and changing it renders nothing.
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, t.text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!s) {
        log::error("text '" + t.text + "' does not render: " + TTF_GetError());
        return false;
    }
    t.pixels = {static_cast<float>(s->w), static_cast<float>(s->h)};
    t.rendered_line = static_cast<float>(TTF_FontHeight(f));
    t.sdl = SDL_CreateTextureFromSurface(window_.sdl_renderer(), s);
    SDL_FreeSurface(s);
    if (!t.sdl) return false;
    SDL_SetTextureBlendMode(t.sdl, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.sdl, SDL_ScaleModeLinear);
    ++stats_.text_renders;
    return true;
}

void renderer::draw_text(const text_label& label) {
    if (label.text().empty()) return;
    const game_object& o = label.object();
    screen_quad line = project(o, {}, {0, label.font_size}, false, view_);
    if (line.size.y < 1) return;
    // A new entry has an empty text, which differs from the label's non-empty one, so it counts as
    // stale and is rendered at once.
    text_texture& t = texts_[label.serial()];
    // A texture rendered for 20-pixel lines is kept from about 17.4 to 23 pixels and scaled in
    // between, so a slow zoom does not render text every frame.
    bool stale = t.text != label.text() || t.bold != label.bold || t.align != wrapped_align(label.alignment) ||
                 line.size.y > t.line_pixels * text_size_slack || line.size.y < t.line_pixels / text_size_slack;
    if (stale) render_text(t, label.text(), label.bold, wrapped_align(label.alignment), line.size.y);
    if (!t.sdl) return;
    float k = label.font_size / t.rendered_line;  // world units per texture pixel
    vec2 size = t.pixels * k;
    // Quads are placed by their centre, so a left-aligned text 3 units wide moves right by 1.5 to
    // start at the object's position.
    float shift = label.alignment == text_align::left ? size.x * 0.5f
                  : label.alignment == text_align::right ? -size.x * 0.5f : 0.0f;
    // Under a mirroring transform the text is flipped back, and its alignment with it.
    draw_quad(t.sdl, project(o, {shift, 0}, size, line.mirrored, view_), label.color());
}

}  // namespace lf
