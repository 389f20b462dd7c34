#include "platform/sprite_cache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace lf {
namespace {

constexpr std::array<char, 8> magic = {'L', 'F', 'S', 'P', 'R', 'T', '0', '1'};
/// Larger pictures than this are never written or believed (the renderer's largest is 4096).
constexpr uint32_t largest_side = 8192;

struct header {
    std::array<char, 8> magic;
    uint32_t width, height;
    uint64_t checksum;  ///< of the pixels, so a damaged file is not drawn
};

/// 64-bit FNV-1a taken eight bytes at a time (the tail byte by byte): a file name from the
/// SVG's text, and the pixels' checksum, fast enough to check megabytes at start-up.
uint64_t fnv1a(const void* data, size_t size) {
    constexpr uint64_t prime = 0x100000001b3ull;
    uint64_t h = 0xcbf29ce484222325ull;
    const auto* bytes = static_cast<const unsigned char*>(data);
    size_t i = 0;
    for (uint64_t word; i + 8 <= size; i += 8) {
        std::memcpy(&word, bytes + i, 8);
        h = (h ^ word) * prime;
    }
    for (; i < size; ++i) h = (h ^ bytes[i]) * prime;
    return h;
}

std::string hex(uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

}  // namespace

std::filesystem::path sprite_cache::default_folder() {
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache)
        return std::filesystem::path(cache) / "ledgefire" / "sprites";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".cache" / "ledgefire" / "sprites";
    return {};
}

std::filesystem::path sprite_cache::file_for(const std::string& svg, int width) const {
    return folder_ / (hex(fnv1a(svg.data(), svg.size())) + "-" + std::to_string(svg.size()) + "-" +
                      std::to_string(width) + ".rgba");
}

SDL_Surface* sprite_cache::rasterise(const std::string& svg, int width) {
    const std::filesystem::path file = folder_.empty() ? std::filesystem::path() : file_for(svg, width);
    if (!file.empty())
        if (SDL_Surface* kept = read(file)) {
            ++hits_;
            return kept;
        }
    SDL_RWops* data = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* made = IMG_LoadSizedSVG_RW(data, width, 0);
    SDL_RWclose(data);
    if (!made) return nullptr;
    // One pixel layout for drawing and for the file.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(made, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(made);
    if (rgba && !file.empty()) write(file, *rgba);
    return rgba;
}

SDL_Surface* sprite_cache::read(const std::filesystem::path& file) const {
    std::ifstream in(file, std::ios::binary);
    header h{};
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h) || h.magic != magic) return nullptr;
    if (h.width == 0 || h.height == 0 || h.width > largest_side || h.height > largest_side) return nullptr;
    const size_t size = size_t{h.width} * h.height * 4;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(h.width), static_cast<int>(h.height), 32,
                                                    SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    // Exactly the pixels: a short file, or one with more after them, is not one we wrote.
    bool whole = s->pitch == static_cast<int>(h.width * 4) && in.read(static_cast<char*>(s->pixels), size) &&
                 in.peek() == EOF && fnv1a(s->pixels, size) == h.checksum;
    if (!whole) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

void sprite_cache::write(const std::filesystem::path& file, SDL_Surface& s) const {
    const auto width = static_cast<uint32_t>(s.w), height = static_cast<uint32_t>(s.h);
    if (width > largest_side || height > largest_side) return;
    std::vector<char> pixels(size_t{width} * height * 4);
    for (uint32_t row = 0; row < height; ++row)
        std::memcpy(pixels.data() + size_t{row} * width * 4, static_cast<const char*>(s.pixels) + size_t{row} * s.pitch,
                    size_t{width} * 4);
    const header h{magic, width, height, fnv1a(pixels.data(), pixels.size())};
    // Written aside and renamed, so a run that stops half-way never leaves half a file.
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    const std::filesystem::path part = file.string() + "." + std::to_string(getpid()) + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
        if (!out) {
            out.close();
            std::filesystem::remove(part, error);
            return;
        }
    }
    std::filesystem::rename(part, file, error);
    if (error) std::filesystem::remove(part, error);
}

}  // namespace lf
