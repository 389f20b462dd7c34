#pragma once
// Builds objects from scene and template files (JSON). A file that does not load names the
// file, the object, the component and the field, and leaves nothing behind.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace lf {

class world;
class game_object;

struct scene_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Parses a JSON file; throws scene_error naming the file (and the place of a syntax error).
nlohmann::json read_json_file(const std::filesystem::path& file);

/// Builds the "objects" of `doc` under `parent` (or at the root). Roots are left inactive
/// whatever their flag says; `intended_active` receives that flag per root.
std::vector<game_object*> build_objects(world& w, const nlohmann::json& doc, const std::string& file,
                                        game_object* parent, std::vector<bool>& intended_active);

/// Loads a template file (exactly one root object) under `holder`; returns its root.
game_object& load_template_file(world& w, const std::filesystem::path& file, game_object& holder);

}  // namespace lf
