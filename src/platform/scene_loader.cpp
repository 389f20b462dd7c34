/*
 * Turns parsed JSON scene and template documents into game objects in a world. One loader runs one
 * document in passes: it creates the object trees and indexes them by path, adds the listed
 * components, loads their field values, and then checks the fields' rules, so an entry can refer
 * to something that comes later in the document. Template names are resolved during the first
 * pass, and a template defined in the document is built by a nested loader that shares the same
 * local_templates. An exception in a pass destroys what that run created before it reaches the
 * caller.
 */
#include "platform/scene_loader.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/component_registry.h"
#include "platform/fields.h"
#include "platform/template_store.h"
#include "platform/world.h"

namespace lf {
namespace {
using nlohmann::json;

const std::set<std::string, std::less<>> object_keys{"name",     "tag",      "layer", "active",
                                                     "position", "rotation", "scale", "components",
                                                     "children", "template", "set"};

// Ties a created object to its JSON entry for the later passes. source points into the document,
// which therefore has to outlive the run.
struct built {
    const json* source;
    game_object* object;
    std::string path;
};

/// The templates a scene file carries itself; they shadow the shipped ones of the same name for
/// the names written in that file.
struct local_templates {
    const json* definitions = nullptr;
    std::set<std::string, std::less<>> building;  // a template naming itself, however deep
};

/// Deepest nesting of objects in one file, the roots being level 1.
constexpr int max_nesting = 64;

// Passes itself as the load_context to field loads, so that object paths and template names in
// field values come back to object_at and template_named. built_, roots_ and paths_ are not
// cleared, so an instance serves a single run.
class loader : public load_context {
public:
    loader(world& w, std::string file, local_templates& locals)
        : world_(w), file_(std::move(file)), locals_(locals) {}

    // Returns the roots in document order and appends to active the flag written for each, so
    // active has to be passed in empty for the two to line up. A missing flag counts as true.
    std::vector<game_object*> run(const json& doc, game_object* parent, std::vector<bool>& active) {
        if (!doc.is_object()) fail("", "the file must hold a JSON object");
        for (auto& [key, value] : doc.items())
            if (key != "objects" && key != "settings" && key != "templates")
                fail("", "unknown top-level key '" + key + "'");
        if (auto t = doc.find("templates"); t != doc.end()) {
            if (!t->is_object()) fail("", "\"templates\" must map template names to objects");
            locals_.definitions = &*t;
        }
        auto it = doc.find("objects");
        if (it == doc.end() || !it->is_array()) fail("", "expected an array \"objects\"");
        try {
            for (size_t i = 0; i < it->size(); ++i) {
                const json& entry = (*it)[i];
                game_object& root = create(entry, parent, "", "objects[" + std::to_string(i) + "]", 1);
                roots_.push_back(&root);
                active.push_back(!entry.contains("active") || entry["active"] == true);
            }
            for (auto& b : built_) add_components(b);
            // Components of all objects exist by now, so a parent's "set" can reach a component
            // its child lists. Parents come first in built_: if a parent sets a child's field to 1
            // and the child's own entry says 2, the field ends as 2.
            for (auto& b : built_) load_fields(b);
            // Rules wait until every "set" has been applied, since one may fill a required field.
            // Going through paths_ rather than built_ also covers the objects inside template
            // copies, which have no entry here.
            for (auto& [path, objects] : paths_)
                for (game_object* o : objects) check_rules(*o, path);
        } catch (...) {
            for (auto& o : created_)
                if (o) world_.destroy(*o);
            world_.flush_destroys();
            throw;
        }
        return roots_;
    }

    // Takes the full path from a root of this document, such as "Menu/Panel/Title". Siblings may
    // share a name as long as nothing refers to their path; a shared path is an error here rather
    // than a pick of the first.
    game_object& object_at(std::string_view path) override {
        auto it = paths_.find(path);
        if (it == paths_.end())
            throw field_error("no object at path '" + std::string(path) + "' in this file");
        if (it->second.size() > 1)
            throw field_error("path '" + std::string(path) + "' names more than one object");
        return *it->second.front();
    }

    // load_component catches only field_error, so other exceptions are converted here to get the
    // object and field added to their message.
    game_object& template_named(std::string_view name) override {
        try {
            return prototype_named(name);
        } catch (const std::exception& e) {
            throw field_error("template '" + std::string(name) + "' does not load: " + e.what());
        }
    }

private:
    [[noreturn]] void fail(const std::string& where, const std::string& what) const {
        throw scene_error("scene file '" + file_ + "'" + (where.empty() ? "" : ": " + where) +
                          ": " + what);
    }

    static std::string object_where(const std::string& path) { return "object '" + path + "'"; }

    /// The file's own template of that name, else the shipped one; throws on failure.
    game_object& prototype_named(std::string_view name) {
        const json* defs = locals_.definitions;
        auto def = defs ? defs->find(name) : json::const_iterator{};
        if (!defs || def == defs->end()) return world_.templates().get(name);
        // Cached per file, like shipped templates are per name.
        const std::string key = file_ + "#" + std::string(name);
        if (game_object* cached = world_.templates().cached(key)) return *cached;
        // If a holds a child made from b and b holds one made from a, building grows to {a}, then
        // {a, b}, and the second insert of a fails, which ends the recursion. The name is erased
        // on success and on failure, so the same template can be used again side by side.
        if (!locals_.building.insert(std::string(name)).second)
            throw scene_error("template '" + std::string(name) + "' contains itself");
        // The definition becomes the single root of a small document, so roots and active each
        // hold exactly one element after run returns. The nested loader's built_ points into doc,
        // so doc has to live until then.
        json doc = {{"objects", json::array({*def})}};
        std::vector<bool> active;
        std::vector<game_object*> roots;
        try {
            roots = loader(world_, file_ + ": template '" + std::string(name) + "'", locals_)
                        .run(doc, nullptr, active);
        } catch (...) {
            locals_.building.erase(std::string(name));
            throw;
        }
        locals_.building.erase(std::string(name));
        game_object& root = world_.templates().adopt(key, *roots[0]);
        // The root was built without a parent and is therefore inactive; the written flag is put
        // back on the prototype because create reads active_self as the default for copies.
        root.set_active(active[0]);
        return root;
    }

    // Converts one optional key through field_traits<T>. A value that does not convert becomes a
    // scene_error naming the key, while a missing key yields fallback.
    template <class T>
    T read(const json& j, const char* key, const std::string& where, T fallback) {
        auto it = j.find(key);
        if (it == j.end()) return fallback;
        struct none_context : load_context {
            game_object& object_at(std::string_view) override {
                throw field_error("no references here");
            }
            game_object& template_named(std::string_view) override {
                throw field_error("no templates here");
            }
        } ctx;
        try {
            T v = fallback;
            field_traits<T>::load(*it, v, ctx);
            return v;
        } catch (const field_error& e) {
            fail(where, std::string("'") + key + "': " + e.what());
        }
    }

    // Registers a template copy with everything below it, so "set" and references can reach parts
    // that have no entry in this document.
    void index_tree(game_object& o, const std::string& path) {
        paths_[path].push_back(&o);
        for (auto& c : o.children())
            if (game_object* child = c.get()) index_tree(*child, path + "/" + child->name());
    }

    // Works depth first, recording a parent in built_ before its children. slot, such as
    // "objects[2]", locates the entry in messages until its name is known. The depth starts again
    // at 1 in a nested template run.
    game_object& create(const json& j, game_object* parent, const std::string& parent_path,
                        const std::string& slot, int depth) {
        // Every level costs the loader and the engine's tree walks a stack frame.
        if (depth > max_nesting)
            fail(slot, "objects nested deeper than " + std::to_string(max_nesting) + " levels");
        if (!j.is_object()) fail(slot, "an object entry must be a JSON object");
        std::string name = read<std::string>(j, "name", slot, "");
        if (name.empty()) fail(slot, "every object needs a non-empty \"name\"");
        std::string path = parent_path.empty() ? name : parent_path + "/" + name;
        std::string where = object_where(path);
        for (auto& [key, value] : j.items())
            if (!object_keys.count(key)) fail(where, "unknown key '" + key + "'");

        game_object* o;
        if (j.contains("template")) {
            std::string t = read<std::string>(j, "template", where, "");
            game_object* proto;
            try {
                proto = &prototype_named(t);
            } catch (const std::exception& e) {
                fail(where, "template '" + t + "' does not load: " + e.what());
            }
            o = &world_.templates().copy_inactive(*proto, parent);
            // Recorded at once, before a later read can throw, so that run can undo this object
            // too.
            created_.push_back(o);
            o->set_name(name);
            if (parent) o->set_active(read<bool>(j, "active", where, proto->active_self()));
        } else {
            o = &world_.create(name, parent);
            created_.push_back(o);
            if (!parent)
                o->set_active(false);
            else
                o->set_active(read<bool>(j, "active", where, true));
        }
        if (!parent) o->set_active(false);
        if (j.contains("tag")) o->set_tag(read<std::string>(j, "tag", where, ""));
        if (j.contains("layer")) {
            int layer = read<int>(j, "layer", where, 0);
            if (layer < 0 || layer > 31) fail(where, "'layer' must be 0..31");
            o->set_layer(layer);
        }
        if (j.contains("position")) o->set_local_position(read<vec3>(j, "position", where, {}));
        if (j.contains("rotation")) o->set_local_euler_angles(read<vec3>(j, "rotation", where, {}));
        if (j.contains("scale")) o->set_local_scale(read<vec3>(j, "scale", where, {1, 1, 1}));
        // This has to come before the children are created: they register themselves, and
        // index_tree afterwards would list them twice, making their paths ambiguous.
        if (j.contains("template"))
            index_tree(*o, path);
        else
            paths_[path].push_back(o);
        built_.push_back({&j, o, path});

        if (auto c = j.find("children"); c != j.end()) {
            if (!c->is_array()) fail(where, "'children' must be an array");
            for (size_t i = 0; i < c->size(); ++i)
                create((*c)[i], o, path, where + ": children[" + std::to_string(i) + "]",
                       depth + 1);
        }
        return *o;
    }

    /// The rules the components' field descriptions set (required references, the component
    /// a referred template must carry), on the values as loaded.
    void check_rules(game_object& o, const std::string& path) {
        for (const auto& c : o.components()) {
            const std::string where = object_where(path) + ": component '" + c->type_name() + "'";
            for (const char* type : companions_of(*c))
                if (!carries(o, type))
                    fail(where, std::string("needs a '") + type + "' component on its object");
            for (const field_entry& f : fields_of(*c)) {
                if (!f.rule.required && !f.rule.component) continue;
                // Entry i of refs is matched with entry i of the dumped array, so messages can
                // name the position. With no referents the loop does not run, and even a required
                // field passes.
                referent_list refs;
                f.ops->referents(f.address, refs);
                const nlohmann::json written = f.ops->dump(f.address);
                for (size_t i = 0; i < refs.size(); ++i) {
                    const std::string field = std::string("field '") + f.name + "'" +
                                              (written.is_array() ? ": entry " + std::to_string(i) : "");
                    if (!refs[i]) {
                        if (f.rule.required)
                            fail(where, field + ": must be set, the component cannot work without it");
                        continue;
                    }
                    if (f.rule.component && !carries(*refs[i], f.rule.component)) {
                        const nlohmann::json& name = written.is_array() ? written[i] : written;
                        fail(where, field + ": '" + (name.is_string() ? name.get<std::string>() : refs[i]->name()) +
                                        "' has no '" + f.rule.component +
                                        "' component, which the field's user needs");
                    }
                }
            }
        }
    }

    static bool carries(const game_object& o, std::string_view type) {
        for (const auto& c : o.components())
            if (type == c->type_name()) return true;
        return false;
    }

    void add_components(const built& b) {
        auto it = b.source->find("components");
        if (it == b.source->end()) return;
        std::string where = object_where(b.path);
        if (!it->is_array()) fail(where, "'components' must be an array");
        for (size_t i = 0; i < it->size(); ++i) {
            const json& c = (*it)[i];
            std::string slot = where + ": components[" + std::to_string(i) + "]";
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                fail(slot, "a component needs a string \"type\"");
            std::string type = c["type"];
            if (!world_.registry().create_on(*b.object, type))
                fail(slot, "unknown component type '" + type + "'");
        }
    }

    // skip_type is true for entries of "components", where "type" names the component. In a "set"
    // block it is false, so "type" is looked up like any other field name.
    void load_component(component& comp, const json& values, const std::string& where,
                        bool skip_type) {
        auto fields = fields_of(comp);
        for (auto& [key, value] : values.items()) {
            if (skip_type && key == "type") continue;
            // Handled before the field search, so "enabled" works for every component without
            // being described as a field.
            if (key == "enabled") {
                if (!value.is_boolean()) fail(where, "field 'enabled': expected true or false");
                comp.set_enabled(value.get<bool>());
                continue;
            }
            auto f =
                std::find_if(fields.begin(), fields.end(), [&](auto& e) { return key == e.name; });
            if (f == fields.end()) fail(where, "unknown field '" + key + "'");
            try {
                f->ops->load(value, f->address, *this);
            } catch (const field_error& e) {
                fail(where, "field '" + key + "': " + e.what());
            }
        }
    }

    void load_fields(const built& b) {
        std::string where = object_where(b.path);
        if (auto it = b.source->find("components"); it != b.source->end()) {
            // Components listed in the file follow any the object's template brought.
            size_t first = b.object->components().size() - it->size();
            // If the template brought two components and the entry lists three, components() holds
            // five and first is 2, so entry 0 belongs to components()[2]. This pairing by position
            // needs add_components to have appended the entries in order, with nothing else added
            // since.
            for (size_t i = 0; i < it->size(); ++i) {
                component& comp = *b.object->components()[first + i];
                load_component(comp, (*it)[i], where + ": component '" + comp.type_name() + "'",
                               true);
            }
        }
        if (auto it = b.source->find("set"); it != b.source->end()) {
            if (!it->is_object()) fail(where, "'set' must map \"[path:]type\" to fields");
            for (auto& [target, values] : it->items()) {
                // Under object "Menu", the target "Panel/Title:label" splits at its last colon
                // into the path "Menu/Panel/Title" and the type "label"; plain "label" means Menu
                // itself. An earlier colon stays part of the path.
                auto colon = target.rfind(':');
                std::string sub = colon == std::string::npos ? "" : target.substr(0, colon);
                std::string type = colon == std::string::npos ? target : target.substr(colon + 1);
                std::string owner_path = sub.empty() ? b.path : b.path + "/" + sub;
                std::string swhere = where + ": set '" + target + "'";
                game_object* owner;
                try {
                    owner = &object_at(owner_path);
                } catch (const field_error& e) {
                    fail(swhere, e.what());
                }
                component* comp = owner->component_named(type);
                if (!comp) fail(swhere, "no component '" + type + "' there");
                if (!values.is_object()) fail(swhere, "expected an object of fields");
                load_component(*comp, values, swhere + ": component '" + type + "'", false);
            }
        }
    }

    world& world_;
    std::string file_;
    local_templates& locals_;
    std::vector<built> built_;
    std::vector<game_object*> roots_;
    std::vector<object_ref> created_;  // everything made so far, undone on failure
    std::map<std::string, std::vector<game_object*>, std::less<>> paths_;
};
}  // namespace

json read_json_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw scene_error("scene file '" + file.string() + "': cannot be read");
    std::stringstream buffer;
    buffer << in.rdbuf();
    try {
        return json::parse(buffer.str());
    } catch (const json::exception& e) {  // syntax errors, and numbers overflowing a double
        throw scene_error("scene file '" + file.string() + "': not valid JSON: " + e.what());
    }
}

std::vector<game_object*> build_objects(world& w, const json& doc, const std::string& file,
                                        game_object* parent, std::vector<bool>& intended_active) {
    // Every call starts with fresh locals, so a template file loaded through load_template_file
    // does not see the templates of the scene that refers to it.
    local_templates locals;
    return loader(w, file, locals).run(doc, parent, intended_active);
}

game_object& load_template_file(world& w, const std::filesystem::path& file, game_object& holder) {
    json doc = read_json_file(file);
    std::vector<bool> active;
    auto roots = build_objects(w, doc, file.string(), &holder, active);
    // The roots are counted only after building, so with none or several of them, whatever was
    // built is destroyed before the throw.
    if (roots.size() != 1) {
        for (game_object* r : roots) w.destroy(*r);
        w.flush_destroys();
        throw scene_error("scene file '" + file.string() +
                          "': a template holds exactly one root object");
    }
    roots[0]->set_active(active[0]);
    return *roots[0];
}

}  // namespace lf
