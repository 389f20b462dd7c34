#pragma once
// Loads scenes by name or build index: the new scene replaces the current one, except objects
// kept across loads, then every active component hears on_scene_loaded.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace lf {

class world;

class scene_manager {
public:
    explicit scene_manager(world& w) : world_(w) {}
    /// Reads assets/scenes.json ({"scenes": [names in build order]}); throws scene_error.
    void load_build_list(const std::filesystem::path& file);
    void set_build_list(std::vector<std::string> names) { build_list_ = std::move(names); }
    const std::vector<std::string>& build_list() const { return build_list_; }
    /// Build index of a scene name, or -1.
    int build_index_of(std::string_view name) const;

    /// Loads now; on failure throws scene_error and the current scene stays as it was.
    void load(std::string_view name);
    void load(int build_index);
    void load_file(const std::filesystem::path& file, int build_index = -1);
    /// Asks for a load at the end of this frame (what scene buttons use).
    void request(std::string_view name) { request_ = std::string(name); }
    void request(int build_index);
    /// Carries out a pending request; a failure is logged and the current scene kept.
    void carry_out_request();

    int current_build_index() const { return current_index_; }
    const std::string& current_name() const { return current_name_; }
    /// The "settings" object of the loaded scene file (empty when it has none).
    const nlohmann::json& settings() const { return settings_; }

private:
    world& world_;
    std::vector<std::string> build_list_;
    std::optional<std::string> request_;
    int current_index_ = -1;
    std::string current_name_;
    nlohmann::json settings_ = nlohmann::json::object();
};

}  // namespace lf
