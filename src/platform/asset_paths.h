#pragma once
// Where the game's data files are: assets/scenes, assets/templates, assets/art, assets/clips.
#include <filesystem>
#include <string_view>

namespace lf::asset_paths {

/// The assets folder in use.
const std::filesystem::path& root();
void set_root(std::filesystem::path root);
/// A file below the assets folder; throws std::invalid_argument for names that would leave it.
std::filesystem::path resolve(std::string_view relative);
std::filesystem::path template_file(std::string_view name);
std::filesystem::path scene_file(std::string_view name);
std::filesystem::path build_list();

}  // namespace lf::asset_paths
