#include "platform/scene_dump.h"

#include <fstream>
#include <stdexcept>

#include "platform/fields.h"
#include "platform/profile_store.h"
#include "platform/template_store.h"
#include "platform/world.h"

namespace lf {

nlohmann::json dump_world(world& w) {
    using nlohmann::json;
    json profile = json::object();
    if (w.has_profile())
        for (auto& [key, value] : w.profile().all()) profile[key] = value;
    json objects = json::array();
    for (game_object* o : w.all_objects()) {
        if (w.templates().holds(*o)) continue;  // prototypes are data, not scene objects
        vec3 p = o->position();
        json comps = json::array();
        for (auto& c : o->components()) {
            json fields = json::object();
            for (auto& f : fields_of(*c)) fields[f.name] = f.ops->dump(f.address);
            comps.push_back({{"type", c->type_name()}, {"enabled", c->enabled()}, {"fields", fields}});
        }
        objects.push_back({{"name", o->name()},
                           {"path", o->path()},
                           {"tag", o->tag()},
                           {"layer", o->layer()},
                           {"active", o->active_in_hierarchy()},
                           {"position", field_traits<vec3>::dump(p)},
                           {"components", comps}});
    }
    return {{"profile", profile}, {"objects", objects}};
}

void write_dump(world& w, const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write the dump to '" + file.string() + "'");
    out << dump_world(w).dump(2) << '\n';
    if (!out) throw std::runtime_error("cannot write the dump to '" + file.string() + "'");
}

}  // namespace lf
