#include "platform/asset_paths.h"

#ifndef __linux__
#include <SDL.h>
#endif

#include <stdexcept>
#include <string>

namespace lf::asset_paths {
namespace {
/// The folder the program runs from, or an empty path when it cannot be told. Linux names the
/// program in /proc, which spares a headless run the load of SDL for this one question.
std::filesystem::path program_folder() {
#ifdef __linux__
    std::error_code failed;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
    return failed ? std::filesystem::path() : program.parent_path();
#else
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::filesystem::path folder(base);
    SDL_free(base);
    return folder;
#endif
}

/// Installed, the assets lie at a fixed place relative to the program's folder; otherwise the
/// program runs from a build tree and reads the source folder's.
std::filesystem::path default_root() {
    const std::filesystem::path folder = program_folder();
    if (!folder.empty()) {
        const std::filesystem::path installed = folder / LF_INSTALLED_ASSETS;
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
