/*
 * Takes a JSON snapshot of the world and writes it to a file. dump_world() gathers the scene, the
 * profile and the objects that are not templates, dumping each component's described fields
 * through their own type's function and adding what state_of() reports. write_dump() lays the
 * caller's keys over that snapshot and throws if the file cannot be opened or written.
 */
#include "platform/scene_dump.h"

#include <fstream>
#include <stdexcept>

#include "platform/animation_player.h"
#include "platform/fields.h"
#include "platform/network_manager.h"
#include "platform/profile_store.h"
#include "platform/rigidbody2d.h"
#include "platform/scene_manager.h"
#include "platform/sound_source.h"
#include "platform/template_store.h"
#include "platform/world.h"

namespace lf {

namespace {
/// What a component is doing that its fields do not say: a body's velocity, the clip playing,
/// whether a sound plays. Null for the rest.
nlohmann::json state_of(component& c) {
    if (auto* body = dynamic_cast<rigidbody2d*>(&c))
        return {{"velocity", field_traits<vec2>::dump(body->velocity())}};
    if (auto* player = dynamic_cast<animation_player*>(&c)) {
        std::string clip = player->playing_clip();
        // An empty clip name is written as null, so a reader can tell that nothing plays without
        // comparing strings.
        return {{"playing", clip.empty() ? nlohmann::json(nullptr) : nlohmann::json(clip)}};
    }
    if (auto* sound = dynamic_cast<sound_source*>(&c)) return {{"playing", sound->is_playing()}};
    if (auto* net = dynamic_cast<network_manager*>(&c))
        return {{"hosting", net->is_host()}, {"joined", net->joined()}, {"players", net->players().size()}};
    // dump_world() takes null as the sign to leave the "state" key out.
    return nullptr;
}
}  // namespace

nlohmann::json dump_world(world& w) {
    using nlohmann::json;
    // Starts as an object, so a world without a profile gives {} and not null; the same holds for
    // a component without fields below.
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
            json entry = {{"type", c->type_name()}, {"enabled", c->enabled()}, {"fields", fields}};
            if (json state = state_of(*c); !state.is_null()) entry["state"] = state;
            comps.push_back(entry);
        }
        objects.push_back({{"name", o->name()},
                           {"path", o->path()},
                           {"tag", o->tag()},
                           {"layer", o->layer()},
                           {"active", o->active_in_hierarchy()},
                           {"position", field_traits<vec3>::dump(p)},
                           {"rotation", field_traits<vec3>::dump(o->euler_angles())},
                           {"scale", field_traits<vec3>::dump(o->local_scale())},
                           {"components", comps}});
    }
    json scene = {{"name", w.scenes().current_name()},
                  {"build_index", w.scenes().current_build_index()}};
    return {{"scene", scene}, {"profile", profile}, {"objects", objects}};
}

void write_dump(world& w, const std::filesystem::path& file, const nlohmann::json& extra) {
    // Opening comes first, so an unwritable path fails before the snapshot is built; an existing
    // file is emptied at this point.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write the dump to '" + file.string() + "'");
    nlohmann::json dump = dump_world(w);
    // Keys are replaced whole at the top level: an extra "scene" would take the place of the
    // entire scene object, not merge into it.
    dump.update(extra);
    out << dump.dump(2) << '\n';
    out.close();  // a full disk shows only when the last bytes go out
    if (!out) throw std::runtime_error("cannot write the dump to '" + file.string() + "'");
}

}  // namespace lf
