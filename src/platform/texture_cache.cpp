/*
 * Loads each picture the first time it is asked for, then adapts SVG textures to the size they are
 * drawn at. During a frame, fit() records the largest need and enlarges at once; end_frame(), due
 * after the frame's draws, counts low frames, shrinks and clears the need. Other pictures keep the
 * size they loaded with. The cache owns the textures, so the SDL renderer must outlive it.
 */
#include "platform/texture_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/asset_paths.h"
#include "platform/log.h"

namespace lf {
namespace {
constexpr float smallest_raster = 1.0f / 16;
constexpr int largest_side = 4096;

std::string read_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open '" + file.string() + "'");
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

bool is_svg(const std::string& path) {
    constexpr std::string_view svg = ".svg";
    return path.size() >= svg.size() &&
           std::equal(svg.begin(), svg.end(), path.end() - svg.size(),
                      [](char s, char p) { return s == std::tolower(static_cast<unsigned char>(p)); });
}

/// A blended, linearly filtered texture of `s` (freed here); nullptr on failure.
SDL_Texture* to_texture(SDL_Renderer* r, SDL_Surface* s) {
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    return t;
}

// The scale that brings the longer side to 4096 pixels: 8 for a 512 by 256 picture. The 1 keeps
// the divisor above zero.
float largest_raster(const texture& t) {
    return largest_side / std::max({t.pixels.x, t.pixels.y, 1.0f});
}
}  // namespace

float raster_step(float need, float largest) {
    // A need of 1.1 gives log2 * 4 = 0.55, rounded up to 1, so the step is 2^(1/4), about 1.19.
    // The small subtraction keeps float error from pushing a need already on a step to the next
    // one.
    float step = need > 0 ? std::exp2(std::ceil(std::log2(need) * 4 - 1e-4f) / 4) : smallest_raster;
    return std::clamp(step, smallest_raster, std::max(largest, smallest_raster));
}

texture_cache::~texture_cache() {
    for (auto& [path, t] : textures_)
        if (t) SDL_DestroyTexture(t->sdl);
}

texture* texture_cache::get(const std::string& path) {
    auto it = textures_.find(path);
    // A failed load is stored as null, so the file is not tried again.
    if (it == textures_.end()) it = textures_.emplace(path, load(path)).first;
    return it->second.get();
}

std::unique_ptr<texture> texture_cache::load(const std::string& path) {
    auto t = std::make_unique<texture>();
    try {
        auto file = asset_paths::resolve(path);
        if (is_svg(path)) {
            t->svg = read_file(file);
            if (!rasterise(*t, 1)) throw std::runtime_error(SDL_GetError());
        } else {
            SDL_Surface* s = IMG_Load(file.string().c_str());
            if (!s) throw std::runtime_error(IMG_GetError());
            t->pixels = {static_cast<float>(s->w), static_cast<float>(s->h)};
            t->sdl = to_texture(renderer_, s);
            if (!t->sdl) throw std::runtime_error(SDL_GetError());
        }
    } catch (const std::exception& e) {
        log::error("sprite '" + path + "' does not load (drawn as a magenta box): " + e.what());
        if (t->sdl) SDL_DestroyTexture(t->sdl);
        return nullptr;
    }
    t->units = t->pixels * 0.01f;
    return t;
}

bool texture_cache::rasterise(texture& t, float scale) {
    // The first rasterisation is at the natural size (width 0), which it learns; later ones
    // give the width and let the height follow.
    bool first = !t.sdl;
    // At least 1, because a width of 0 asks for the natural size.
    int width = first ? 0 : std::max(1, static_cast<int>(std::lround(t.pixels.x * scale)));
    SDL_Surface* s = rasters_.rasterise(t.svg, width);
    if (!s) return false;
    if (first) t.pixels = {static_cast<float>(s->w), static_cast<float>(s->h)};
    SDL_Texture* made = to_texture(renderer_, s);
    if (!made) return false;
    ++rasterisations_;
    // The old texture goes only once the new one exists, so a failed rasterisation leaves the
    // picture drawable as it was.
    if (t.sdl) SDL_DestroyTexture(t.sdl);
    t.sdl = made;
    t.raster = scale;
    return true;
}

void texture_cache::fit(texture& t, float need) {
    t.frame_need = std::max(t.frame_need, need);
    if (t.svg.empty()) return;
    float wanted = raster_step(need, largest_raster(t));
    if (wanted > t.raster) rasterise(t, wanted);
}

void texture_cache::end_frame() {
    for (auto& [path, t] : textures_) {
        if (!t || t->svg.empty() || t->frame_need == 0) continue;
        // One drawn frame at half the raster or more restarts the count; frames without a draw
        // leave it alone. At raster 4, 60 low frames ending with a need of 1.5 shrink it to about
        // 1.68.
        t->low_frames = t->frame_need < t->raster * 0.5f ? t->low_frames + 1 : 0;
        if (t->low_frames >= shrink_after) {
            rasterise(*t, raster_step(t->frame_need, largest_raster(*t)));
            t->low_frames = 0;
        }
        t->frame_need = 0;
    }
}

}  // namespace lf
