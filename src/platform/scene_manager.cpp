/*
 * Replaces the running scene with one built from a JSON file, and keeps the ordered list of names
 * that gives each scene its build index. Loads by name or index end in load_file, which builds the
 * new objects before it clears the old ones. request only stores a name; carry_out_request
 * performs the load later and logs a failure instead of throwing.
 */
#include "platform/scene_manager.h"

#include <algorithm>

#include "platform/asset_paths.h"
#include "platform/log.h"
#include "platform/profile_store.h"
#include "platform/scene_loader.h"
#include "platform/world.h"

namespace lf {

void scene_manager::load_build_list(const std::filesystem::path& file) {
    auto doc = read_json_file(file);
    auto it = doc.find("scenes");
    if (!doc.is_object() || it == doc.end() || !it->is_array())
        throw scene_error("build list '" + file.string() + "': expected {\"scenes\": [names]}");
    std::vector<std::string> names;
    for (auto& n : *it) {
        if (!n.is_string()) throw scene_error("build list '" + file.string() + "': scene names must be strings");
        names.push_back(n.get<std::string>());
    }
    // Replaced only once every name has been checked, so a bad file leaves the previous list in
    // place.
    build_list_ = std::move(names);
}

// A name listed twice yields its first position.
int scene_manager::build_index_of(std::string_view name) const {
    auto it = std::find(build_list_.begin(), build_list_.end(), name);
    return it == build_list_.end() ? -1 : static_cast<int>(it - build_list_.begin());
}

void scene_manager::load(std::string_view name) {
    int index = build_index_of(name);
    if (index < 0) throw scene_error("scene '" + std::string(name) + "' is not in the build list");
    load_file(asset_paths::scene_file(name), index);
}

void scene_manager::load(int build_index) {
    if (build_index < 0 || build_index >= static_cast<int>(build_list_.size()))
        throw scene_error("no scene at build index " + std::to_string(build_index));
    load(build_list_[static_cast<size_t>(build_index)]);
}

void scene_manager::request(int build_index) {
    if (build_index < 0 || build_index >= static_cast<int>(build_list_.size())) {
        log::error("no scene at build index " + std::to_string(build_index));
        return;
    }
    request_ = build_list_[static_cast<size_t>(build_index)];
}

void scene_manager::load_file(const std::filesystem::path& file, int build_index) {
    auto doc = read_json_file(file);
    std::vector<bool> active;
    // Build first: a file that fails leaves the running scene untouched.
    auto roots = build_objects(world_, doc, file.string(), nullptr, active);
    // The new roots already live in the same world, so they are marked as kept to survive
    // clear_scene, then released so that the next load clears them.
    for (game_object* r : roots) world_.keep_across_loads(*r);
    world_.clear_scene();
    for (game_object* r : roots) world_.release_kept(*r);

    current_index_ = build_index;
    current_name_ = build_index >= 0 ? build_list_[static_cast<size_t>(build_index)] : file.stem().string();
    settings_ = doc.value("settings", nlohmann::json::object());
    // Activation waits until the old scene is gone and the name, index and settings describe the
    // new one.
    for (size_t i = 0; i < roots.size(); ++i) roots[i]->set_active(active[i]);
    // Keep SQLite's checkpoint off the frames of play: a load is a pause anyway.
    if (world_.has_profile()) {
        world_.profile().save_held();
        world_.profile().checkpoint();
    }
    for (game_object* o : world_.all_objects())
        if (o->active_in_hierarchy())
            for (size_t i = 0; i < o->components().size(); ++i)
                if (component& c = *o->components()[i]; c.is_active_and_enabled()) c.on_scene_loaded(build_index);
}

void scene_manager::carry_out_request() {
    if (!request_) return;
    // The request is taken out before loading, so one made during the load stays pending for the
    // next call.
    std::string name = std::move(*request_);
    request_.reset();
    try {
        load(name);
    } catch (const std::exception& e) {
        log::error(e.what());
    }
}

}  // namespace lf
