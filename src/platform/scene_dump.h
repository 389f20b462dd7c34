#pragma once
// The end-of-run dump: every profile key, and every object with its described fields.
#include <filesystem>
#include <nlohmann/json.hpp>

namespace lf {

class world;

/// {"profile": {key: value}, "objects": [...]} for the world as it stands.
nlohmann::json dump_world(world& w);
/// Writes dump_world() and the keys of `extra` (an object) to `file`; throws std::runtime_error
/// when it cannot.
void write_dump(world& w, const std::filesystem::path& file, const nlohmann::json& extra = nlohmann::json::object());

}  // namespace lf
