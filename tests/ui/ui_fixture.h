#pragma once
// Scenes written for one test into a private assets folder, each with its own camera, loaded
// through the real scene manager; pointer presses routed as in the game.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/pointer_router.h"
#include "platform/scene_manager.h"
#include "support/game_fixture.h"
#include "support/temporary_assets.h"

namespace lf::testing {

class ui_fixture : public game_fixture {
protected:
    temporary_assets assets{"lf_ui", {"scenes"}};
    pointer_router pointers;
    scoped_service pointer_stage{w, pointers};

    ui_fixture() {
        // Build index 3 is the network test scene, where the menu tune ends.
        w.scenes().set_build_list({"menu", "loading", "next", "net"});
        for (const std::string& name : w.scenes().build_list()) scene(name);
    }

    /// Writes scene `name`: a camera and the given objects, and its settings when given.
    void scene(const std::string& name, nlohmann::json objects = nlohmann::json::array(),
               const nlohmann::json& settings = nullptr) {
        nlohmann::json camera = {{"name", "Main Camera"},
                                 {"tag", "MainCamera"},
                                 {"position", {0, 0, -10}},
                                 {"components", {{{"type", "camera"}, {"view_size", 3.6}}}}};
        objects.insert(objects.begin(), camera);
        nlohmann::json file{{"objects", objects}};
        if (!settings.is_null()) file["settings"] = settings;
        assets.write("scenes/" + name + ".json", file.dump());
    }
    /// A pressable object at `x`, 0 with a 1x1 box and `components`.
    static nlohmann::json button(const std::string& name, float x, nlohmann::json components) {
        components.push_back({{"type", "box_collider2d"}});
        return {{"name", name}, {"position", {x, 0, 0}}, {"components", components}};
    }
    /// Every scene of the build list exists: a bare camera unless written otherwise.
    void load(const std::string& name) {
        w.scenes().load(name);
        cam = camera::main();
    }
    const std::string& current() { return w.scenes().current_name(); }
    /// A tap (down this frame, up the next) on the world point `at`.
    void tap(vec2 at) {
        cam = camera::main();
        finger(1, at);
        frames();
        lift(1);
        frames();
    }
    template <class T>
    T& only() {
        for (game_object* o : w.all_objects())
            if (o->active_in_hierarchy())
                if (T* c = o->get_component<T>()) return *c;
        throw std::logic_error(std::string("no active ") + T::type);
    }
};

}  // namespace lf::testing
