#include "platform/asset_paths.h"

#include <SDL.h>

#include <stdexcept>
#include <string>

namespace lf::asset_paths {
namespace {
/// Installed, the assets lie at a fixed place relative to the program's folder; otherwise the
/// program runs from a build tree and reads the source folder's.
std::filesystem::path default_root() {
    if (char* base = SDL_GetBasePath()) {
        const std::filesystem::path installed = std::filesystem::path(base) / LF_INSTALLED_ASSETS;
        SDL_free(base);
        std::error_code ignored;
        if (std::filesystem::exists(installed / "scenes.json", ignored))
            return installed.lexically_normal();
    }
    return LF_ASSET_DIR;
}

std::filesystem::path& current_root() {
    static std::filesystem::path r = default_root();
    return r;
}
}  // namespace

const std::filesystem::path& root() {
    return current_root();
}
void set_root(std::filesystem::path r) {
    current_root() = std::move(r);
}

std::filesystem::path resolve(std::string_view relative) {
    std::filesystem::path p(relative);
    if (relative.empty() || p.is_absolute())
        throw std::invalid_argument("asset name '" + std::string(relative) +
                                    "' must be a relative path");
    for (auto& part : p)
        if (part == "..")
            throw std::invalid_argument("asset name '" + std::string(relative) +
                                        "' may not contain '..'");
    return root() / p;
}

std::filesystem::path template_file(std::string_view name) {
    return resolve("templates/" + std::string(name) + ".json");
}

std::filesystem::path scene_file(std::string_view name) {
    return resolve("scenes/" + std::string(name) + ".json");
}

std::filesystem::path build_list() {
    return root() / "scenes.json";
}

}  // namespace lf::asset_paths
