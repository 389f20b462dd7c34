#pragma once
// Stage 6 of the frame: draws every active and enabled sprite, text label and slider through
// the main camera into the window's picture, in drawing order. Headless runs have none.
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/drawable.h"
#include "platform/texture_cache.h"
#include "platform/world.h"

struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace lf {

class window;
struct sprite_ref;
class text_label;

class renderer : public world_service {
public:
    explicit renderer(window& w);
    ~renderer() override;
    renderer(const renderer&) = delete;
    renderer& operator=(const renderer&) = delete;

    void draw() override;
    void object_destroyed(game_object& o) override;

    /// A sprite of `size` world units ((0, 0): its own size); a magenta box if it does not load.
    void draw_sprite(const game_object& o, const sprite_ref& s, vec2 size, bool flip_x, color c);
    /// A filled rectangle centred at `offset` in the object's local plane.
    void draw_box(const game_object& o, vec2 offset, vec2 size, color c);
    /// A label's text; never mirrored, so it always reads left to right.
    void draw_text(const text_label& label);

    struct counters {
        int frames = 0;         ///< frames drawn
        int quads = 0;          ///< pictures, boxes and texts drawn in the last frame
        int text_renders = 0;   ///< texts turned into textures so far
        int rasterisations = 0; ///< SVG rasterisations so far
    };
    counters stats() const;

    /// Pixels a text may grow or shrink on screen, as a ratio, before it is rendered again.
    static constexpr float text_size_slack = 1.15f;
    /// Shown over every scene while the profile is not saving.
    static constexpr const char* unsaved_notice = "progress not saved";
    static constexpr const char* notice_plate = "art/notice_unsaved.svg";

private:
    struct text_texture {
        SDL_Texture* sdl = nullptr;
        std::string text;
        bool bold = false;
        int align = 0;
        float line_pixels = 0;  ///< line height it was rendered for
        float rendered_line = 0;  ///< line height of the font it was rendered with
        vec2 pixels;
    };
    /// Whether any of `q` can show on the picture.
    bool visible(const screen_quad& q) const;
    void draw_quad(SDL_Texture* t, const screen_quad& q, color c);
    TTF_Font* font(bool bold, int point_size);
    bool render_text(text_texture& t, const std::string& text, bool bold, int align, float line_pixels);
    /// A notice of the engine's own at the top of the picture, over the scene.
    void draw_notice(const std::string& text);

    window& window_;
    texture_cache textures_;
    SDL_Texture* white_ = nullptr;
    view_transform view_{};
    std::vector<draw_item> items_;
    std::unordered_map<uint64_t, text_texture> texts_;
    std::map<std::pair<bool, int>, TTF_Font*> fonts_;
    float line_per_point_ = 0;  ///< font line height per point size
    bool font_failed_ = false;
    counters stats_;
    text_texture notice_;
};

}  // namespace lf
