#pragma once
// Sprite pictures on the GPU, loaded on first use and kept for the run. SVG files are
// rasterised as sharp as they are drawn: a picture drawn larger than rasterised is rasterised
// again at once, one drawn at less than half its raster size for a second shrinks. Raster
// sizes come in steps of 2^(1/4), so small changes of size never re-rasterise.
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/math.h"
#include "platform/sprite_cache.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace lf {

/// A picture ready to draw.
struct texture {
    SDL_Texture* sdl = nullptr;
    vec2 units;         ///< natural size in world units (100 pixels per unit)
    float raster = 1;   ///< texture pixels per natural pixel
    vec2 pixels;        ///< natural size in pixels
    std::string svg;    ///< the file's text, kept for re-rasterising; empty for PNG files
    float frame_need = 0;
    int low_frames = 0;
};

/// The raster scale for `need` texture pixels per natural pixel: the smallest step of 2^(1/4)
/// at or above it, no larger than `largest`.
float raster_step(float need, float largest);

class texture_cache {
public:
    /// Rasterised SVG sprites are kept in `cache_folder` between runs (none: an empty path).
    explicit texture_cache(SDL_Renderer* r, std::filesystem::path cache_folder = sprite_cache::default_folder())
        : renderer_(r), rasters_(std::move(cache_folder)) {}
    ~texture_cache();
    texture_cache(const texture_cache&) = delete;
    texture_cache& operator=(const texture_cache&) = delete;

    /// The picture at `path` below assets/; nullptr when it does not load (logged once).
    texture* get(const std::string& path);
    /// Notes that `t` is drawn at `need` texture pixels per natural pixel this frame; re-rasterises
    /// an SVG at once when that is more than it has.
    void fit(texture& t, float need);
    /// After each frame: shrinks SVG pictures that have been drawn small for a second.
    void end_frame();
    /// SVG rasterisations done so far (the first load included), and how many of them came
    /// from the sprite cache on disk.
    int rasterisations() const { return rasterisations_; }
    int cached_rasterisations() const { return rasters_.hits(); }

    /// Frames a picture is drawn at under half its raster scale before it shrinks.
    static constexpr int shrink_after = 60;

private:
    bool rasterise(texture& t, float scale);
    std::unique_ptr<texture> load(const std::string& path);

    SDL_Renderer* renderer_;
    sprite_cache rasters_;
    std::unordered_map<std::string, std::unique_ptr<texture>> textures_;  // null: does not load
    int rasterisations_ = 0;
};

}  // namespace lf
