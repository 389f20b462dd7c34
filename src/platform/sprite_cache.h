#pragma once
// Rasterised SVG sprites kept on disk between runs, keyed by the file's content and the raster
// width, so that a start with a warm cache reads pixels instead of rasterising them. A missing,
// unreadable, corrupt or unwritable cache only costs the rasterisation.
#include <filesystem>
#include <string>

struct SDL_Surface;

namespace lf {

class sprite_cache {
public:
    /// Keeps its files in `folder` (made when first needed); an empty path keeps nothing.
    explicit sprite_cache(std::filesystem::path folder) : folder_(std::move(folder)) {}

    /// $XDG_CACHE_HOME/ledgefire/sprites, else ~/.cache/ledgefire/sprites; empty when neither
    /// variable is set.
    static std::filesystem::path default_folder();

    /// `svg` rasterised `width` pixels wide (0: at its natural size), from the cache if it holds
    /// it, else rasterised now and stored. The caller frees the surface; nullptr on failure
    /// (SDL's error says why).
    SDL_Surface* rasterise(const std::string& svg, int width);

    int hits() const { return hits_; }

private:
    std::filesystem::path file_for(const std::string& svg, int width) const;
    SDL_Surface* read(const std::filesystem::path& file) const;
    void write(const std::filesystem::path& file, SDL_Surface& pixels) const;

    std::filesystem::path folder_;
    int hits_ = 0;
};

}  // namespace lf
