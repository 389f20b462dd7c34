#include "platform/asset_paths.h"

#include <stdexcept>
#include <string>

namespace lf::asset_paths {
namespace {
std::filesystem::path& current_root() {
    static std::filesystem::path r = LF_ASSET_DIR;
    return r;
}
}  // namespace

const std::filesystem::path& root() { return current_root(); }
void set_root(std::filesystem::path r) { current_root() = std::move(r); }

std::filesystem::path resolve(std::string_view relative) {
    std::filesystem::path p(relative);
    if (relative.empty() || p.is_absolute())
        throw std::invalid_argument("asset name '" + std::string(relative) + "' must be a relative path");
    for (auto& part : p)
        if (part == "..")
            throw std::invalid_argument("asset name '" + std::string(relative) + "' may not contain '..'");
    return root() / p;
}

std::filesystem::path template_file(std::string_view name) {
    return resolve("templates/" + std::string(name) + ".json");
}

std::filesystem::path scene_file(std::string_view name) {
    return resolve("scenes/" + std::string(name) + ".json");
}

std::filesystem::path build_list() { return root() / "scenes.json"; }

}  // namespace lf::asset_paths
