// Scene and template files: loading, references, template copies, scene changes, bad files.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/asset_paths.h"
#include "platform/component_registry.h"
#include "platform/scene_loader.h"
#include "platform/scene_manager.h"
#include "platform/template_store.h"
#include "platform/world.h"
#include "probe.h"
#include "support/temporary_assets.h"

namespace lf {
namespace {
namespace fs = std::filesystem;
using testing::probe;

// Holds one field of each kind the loader has to fill from JSON: a template, a component
// reference, a list of object references, a vector, a colour and a flag.
struct shooter : component {
    LF_COMPONENT(shooter)
    template_ref bullet;
    // Written in a file as an object path, but it resolves to the probe on that object; an object
    // without one is refused.
    ref<probe> buddy;
    std::vector<object_ref> points;
    vec3 offset;
    color tint;
    bool armed = false;
    // The strings given to the visitor are the keys a scene file uses for these fields, so
    // renaming one breaks the files that set it.
    void describe(field_visitor& v) override {
        v("bullet", bullet)("buddy", buddy)("points", points)("offset", offset)("tint", tint)(
            "armed", armed);
    }
};

/// A component with every kind of field rule.
struct launcher : component {
    LF_COMPONENT(launcher)
    template_ref shell;
    std::vector<object_ref> parts;
    object_ref aim;
    bool steered = false;
    void describe(field_visitor& v) override {
        // steered is itself filled by the last call below, so the rules that depend on it hold
        // only in a visit made after the value was read. On a first visit it still has its
        // default, false.
        if (steered) v.companion("probe");
        // shell must be set and its template must also carry a probe, so "plain" fails although it
        // exists. For parts the rule reaches into the list: a null second element is reported as
        // entry 1.
        v("shell", shell, required_with("probe"))("parts", parts, required);
        v("aim", aim, steered ? required : field_rule{})("steered", steered);
    }
};

/// `levels` objects, each the only child of the one before.
std::string nested_objects(int levels) {
    // The loop opens every level, one closing pair ends the innermost object with an empty child
    // list, and levels - 1 more pairs close the rest. Two levels give n holding one n. levels must
    // be at least 1, or the first closing pair has nothing to close.
    std::string text;
    for (int i = 0; i < levels; ++i) text += R"({"name": "n", "children": [)";
    text += "]}";
    for (int i = 1; i < levels; ++i) text += "]}";
    return R"({"objects": [)" + text + "]}";
}

class scene_files : public ::testing::Test {
protected:
    testing::temporary_assets assets{"lf_scenes",
                                     {"templates", "scenes"}};  // first: outlives the world
    // Refers into assets, so it must be declared after it.
    const fs::path& root = assets.root;
    void SetUp() override {
        // Component types are looked up by name while a file loads, so they must be registered
        // before the first template is read.
        w.registry().add<probe>();
        w.registry().add<shooter>();
        w.registry().add<launcher>();
        // The target path starts at the template's own root, which lets each copy resolve it to
        // its own tip. The tip sits 0.5 along x, an offset the rotation test relies on.
        write("templates/bullet.json", R"({"objects": [{"name": "bullet", "tag": "Bullets",
            "components": [{"type": "probe", "label": "bullet", "target": "bullet/tip"}],
            "children": [{"name": "tip", "position": [0.5, 0, 0]}]}]})");
        // Loads the prototype now, so that a later scene using it does not add objects to the
        // world as a side effect and upset a count of all objects.
        w.templates().get("bullet");
    }
    fs::path write(const std::string& name, const std::string& text) {
        return assets.write(name, text);
    }
    world w;
};

TEST_F(scene_files, loads_objects_fields_and_references) {
    // The gun names "other", which comes later in the file, so references can be resolved only
    // once all the objects exist.
    auto file = write("scenes/one.json", R"({"objects": [
      {"name": "gun", "position": [1, 2, 0], "rotation": [0, 0, 90],
       "components": [{"type": "shooter", "bullet": "bullet", "buddy": "gun/muzzle",
                       "points": ["gun/muzzle", "other"], "offset": [1, 2, 3], "tint": "#ff000080",
                       "armed": true}],
       "children": [{"name": "muzzle", "components": [{"type": "probe", "count": 3}]}]},
      {"name": "other", "active": false, "layer": 9, "tag": "wall"}]})");
    w.scenes().load_file(file);
    game_object* gun = w.find("gun");
    ASSERT_TRUE(gun);
    auto* s = gun->get_component<shooter>();
    EXPECT_TRUE(s->armed);
    EXPECT_EQ(s->offset, (vec3{1, 2, 3}));
    // The last two hex digits of the tint are alpha: 80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(s->tint.a, 128 / 255.0f, 1e-6f);
    ASSERT_TRUE(s->buddy);
    EXPECT_EQ(s->buddy->count, 3);
    ASSERT_EQ(s->points.size(), 2u);
    // Layer 9 shows that the second point reached "other" although it is inactive; a path in a
    // file finds objects that a search by name skips.
    EXPECT_EQ(s->points[1]->layer(), 9);
    EXPECT_FALSE(s->points[1]->active_self());
    EXPECT_EQ(w.find("other"), nullptr) << "inactive objects are not found by name";
    EXPECT_EQ(s->bullet.get()->tag(), "Bullets");
}

TEST_F(scene_files, template_copies_point_into_themselves) {
    game_object& proto = w.templates().get("bullet");
    EXPECT_FALSE(proto.active_in_hierarchy()) << "prototypes never run";
    // The prototype carries this tag, but it is inactive and so must not turn up in a search.
    EXPECT_EQ(w.find_with_tag("Bullets"), nullptr);
    game_object& a = w.templates().instantiate(proto, {5, 0, 0}, quat::euler({0, 0, 90}));
    game_object& b = w.templates().instantiate(proto, {7, 0, 0}, quat::identity());
    auto* pa = a.get_component<probe>();
    ASSERT_TRUE(pa && pa->target);
    EXPECT_EQ(pa->target.get(), a.children()[0].get());
    // If copying kept the prototype's reference instead of remapping it, both copies would share
    // one target.
    EXPECT_NE(pa->target.get(), b.get_component<probe>()->target.get());
    // Turning the tip's offset (0.5, 0, 0) by 90 degrees about z gives (0, 0.5, 0); added to the
    // copy's position (5, 0, 0), that is (5, 0.5, 0).
    EXPECT_NEAR(pa->target->position().x, 5, 1e-5f);
    EXPECT_NEAR(pa->target->position().y, 0.5f, 1e-5f);
    EXPECT_EQ(w.find_all_with_tag("Bullets").size(), 2u);
}

TEST_F(scene_files, scene_change_keeps_kept_objects_and_reports_the_index) {
    write("scenes/first.json",
          R"({"objects": [{"name": "music", "components": [{"type": "probe", "label": "m"}]},
                                               {"name": "level"}]})");
    write("scenes/second.json",
          R"({"objects": [{"name": "menu", "components": [{"type": "probe", "label": "n"}]}]})");
    w.scenes().set_build_list({"first", "second"});
    w.scenes().load("first");
    w.keep_across_loads(*w.find("music"));
    // Drops what the first load logged, so the entries found below come from the change to the
    // second scene.
    testing::journal().clear();
    w.scenes().request("second");
    w.frame(0.02);
    EXPECT_TRUE(w.find("music"));
    EXPECT_FALSE(w.find("level"));
    EXPECT_TRUE(w.find("menu"));
    // The index is the zero-based place in the build list: "first" is 0 and "second" is 1.
    EXPECT_EQ(w.scenes().current_build_index(), 1);
    auto& j = testing::journal();
    // Entries are the probe's label followed by the event and index. Both the kept "m" and the
    // newly loaded "n" must be told about index 1.
    EXPECT_NE(std::find(j.begin(), j.end(), "m.loaded1"), j.end());
    EXPECT_NE(std::find(j.begin(), j.end(), "n.loaded1"), j.end());
}

TEST_F(scene_files, a_scene_carries_templates_that_shadow_shipped_ones_of_the_same_name) {
    // The local "bullet" refers to "spark", which is declared after it, so templates in one file
    // may name each other in any order.
    auto file = write("scenes/own.json", R"({
      "templates": {
        "bullet": {"name": "bullet", "tag": "Rocket", "components": [{"type": "shooter", "bullet": "spark"}]},
        "spark": {"name": "spark", "tag": "Spark"}},
      "objects": [{"name": "gun", "components": [{"type": "shooter", "bullet": "bullet"}]},
                  {"name": "placed", "template": "spark"}]})");
    w.scenes().load_file(file);
    game_object& proto = *w.find("gun")->get_component<shooter>()->bullet.get();
    EXPECT_EQ(proto.tag(), "Rocket");
    EXPECT_FALSE(proto.active_in_hierarchy());
    EXPECT_EQ(proto.get_component<shooter>()->bullet.get()->tag(), "Spark")
        << "one local template names another";
    EXPECT_EQ(w.find("placed")->tag(), "Spark");
    // Asking the store by name still gives the shipped template; the shadowing applies to names
    // used inside the scene file.
    EXPECT_EQ(w.templates().get("bullet").tag(), "Bullets") << "the shipped template is untouched";
    w.scenes().load_file(file);  // loading again reuses the file's prototypes
    // Comparing addresses shows that the second load built no new prototype, and that a prototype
    // outlives the scene objects that were replaced.
    EXPECT_EQ(w.find("gun")->get_component<shooter>()->bullet.get(), &proto);
}

TEST_F(scene_files, a_scene_template_that_contains_itself_is_refused) {
    // The loop closes through two kinds of link: a has a child made from template b, and b's
    // shooter names a in a field. Following child templates alone would miss it.
    auto file = write("scenes/loop.json", R"({
      "templates": {"a": {"name": "a", "children": [{"name": "b", "template": "b"}]},
                    "b": {"name": "b", "components": [{"type": "shooter", "bullet": "a"}]}},
      "objects": [{"name": "start", "template": "a"}]})");
    try {
        w.scenes().load_file(file);
        ADD_FAILURE() << "loaded";
    } catch (const scene_error& e) {
        EXPECT_NE(std::string(e.what()).find("contains itself"), std::string::npos) << e.what();
    }
    // The refusal must come before any object of the file is left in the world.
    EXPECT_FALSE(w.find("start"));
}

TEST_F(scene_files, a_bad_file_names_where_and_leaves_nothing) {
    struct case_t {
        const char* text;
        // Each of these must occur somewhere in the error text; their order is not checked.
        std::vector<std::string> mentions;
    };
    // The number cases fail at different stages. 1e39 and 1e300 fit a double but not a float,
    // whose limit is about 3.4e38, so the range check names the key or field; 1e999 overflows even
    // a double and is refused as invalid JSON. Some cases also need the plain, loop and chain
    // templates, which are written further down before the cases run.
    const case_t cases[] = {
        {R"({"objects": [ {"name": "a",}]})", {"not valid JSON"}},
        {R"({"objects": [{"name": "a", "components": [{"type": "nosuch"}]}]})",
         {"object 'a'", "unknown component type 'nosuch'"}},
        {R"({"objects": [{"name": "a", "children": [{"name": "b", "components": [{"type": "probe", "colour": 1}]}]}]})",
         {"object 'a/b'", "component 'probe'", "unknown field 'colour'"}},
        {R"({"objects": [{"name": "a", "components": [{"type": "probe", "count": "three"}]}]})",
         {"object 'a'", "component 'probe'", "field 'count'", "expected a whole number"}},
        {R"({"objects": [{"name": "a", "components": [{"type": "probe", "target": "a/nowhere"}]}]})",
         {"field 'target'", "no object at path 'a/nowhere'"}},
        {R"({"objects": [{"name": "a", "components": [{"type": "shooter", "bullet": "missing"}]}]})",
         {"component 'shooter'", "field 'bullet'", "template 'missing'"}},
        {R"({"objects": [{"name": "a", "components": [{"type": "shooter", "buddy": "a"}]}]})",
         {"field 'buddy'", "has no probe component"}},
        {R"({"objects": [{"name": "a", "layer": 40}]})", {"object 'a'", "'layer' must be 0..31"}},
        {R"({"objects": [{"name": "a", "colour": 1}]})", {"object 'a'", "unknown key 'colour'"}},
        {R"({"objects": [{"name": "d"}, {"name": "d"}, {"name": "x", "components": [{"type": "probe", "target": "d"}]}]})",
         {"path 'd' names more than one object"}},
        {R"({"objects": [{"components": []}]})", {"needs a non-empty \"name\""}},
        {R"({"things": []})", {"unknown top-level key 'things'"}},
        {R"({"objects": [{"name": "a", "components": [{"type": "launcher", "parts": []}]}]})",
         {"object 'a'", "component 'launcher'", "field 'shell': must be set"}},
        {R"({"objects": [{"name": "a", "components": [{"type": "launcher", "shell": "bullet", "parts": ["a", null]}]}]})",
         {"component 'launcher'", "field 'parts': entry 1: must be set"}},
        {R"({"objects": [{"name": "a", "components": [{"type": "launcher", "shell": "plain"}]}]})",
         {"field 'shell'", "'plain' has no 'probe' component"}},
        {R"({"objects": [{"name": "a", "components": [{"type": "launcher", "shell": "bullet", "steered": true, "aim": "a"}]}]})",
         {"component 'launcher'", "needs a 'probe' component on its object"}},
        {R"({"objects": [{"name": "a", "components": [{"type": "probe"}, {"type": "launcher", "shell": "bullet", "steered": true}]}]})",
         {"field 'aim': must be set"}},
        {R"({"objects": [{"name": "a", "position": [1e39, 0, 0]}]})",
         {"object 'a'", "'position'", "beyond the range of a float"}},
        {R"({"objects": [{"name": "a", "rotation": [0, 0, -3.5e38]}]})", {"'rotation'", "beyond the range"}},
        {R"({"objects": [{"name": "a", "components": [{"type": "probe", "speed": 1e300}]}]})",
         {"component 'probe'", "field 'speed'", "beyond the range of a float"}},
        {R"({"objects": [{"name": "a", "scale": [1e999, 1, 1]}]})", {"not valid JSON", "1e999"}},
        {R"({"objects": [{"name": "a", "template": "loop_a"}]})", {"object 'a'", "contains itself: loop_a -> loop_b -> loop_a"}},
        {R"({"objects": [{"name": "a", "template": "chain0"}]})", {"templates nested more than 16 deep"}},
    };
    // 65 is one level over the limit and 20000 is far over it; both must end in the same
    // scene_error.
    const std::string deep = nested_objects(65), deepest = nested_objects(20000);
    for (const std::string* text : {&deep, &deepest}) {
        auto file = write("scenes/deep.json", *text);
        try {
            w.scenes().load_file(file);
            ADD_FAILURE() << "loaded";
        } catch (const scene_error& e) {
            EXPECT_NE(std::string(e.what()).find("nested deeper than 64 levels"), std::string::npos) << e.what();
        }
    }
    // Exactly 64 levels must still load, which pins the limit from the other side.
    EXPECT_NO_THROW(w.scenes().load_file(write("scenes/deep.json", nested_objects(64))));
    write("templates/plain.json", R"({"objects": [{"name": "plain"}]})");
    write("templates/loop_a.json", R"({"objects": [{"name": "x", "children": [{"name": "y", "template": "loop_b"}]}]})");
    // Leads back to loop_a through a component field, while loop_a reaches this file through a
    // child, so the reported chain is loop_a -> loop_b -> loop_a.
    write("templates/loop_b.json", R"({"objects": [{"name": "z", "components": [{"type": "shooter", "bullet": "loop_a"}]}]})");
    // Each file names the next one, and chain20 ends the row. That makes 21 templates without any
    // loop, so chain0 runs into the limit of 16 on depth alone.
    for (int i = 0; i < 20; ++i)
        write("templates/chain" + std::to_string(i) + ".json",
              R"({"objects": [{"name": "c", "template": "chain)" + std::to_string(i + 1) + R"("}]})");
    write("templates/chain20.json", R"({"objects": [{"name": "end"}]})");
    w.templates().get("plain");  // a prototype that loads is kept, whatever the file using it does
    write("scenes/good.json", R"({"objects": [{"name": "keeper"}]})");
    w.scenes().load_file(root / "scenes/good.json");
    // Taken after the good scene and the usable prototypes are in place, so any object a failed
    // load leaves behind changes the count.
    size_t before = w.all_objects().size();
    for (const auto& c : cases) {
        // Every case overwrites the same file, which is why each message is expected to mention
        // bad.json.
        auto file = write("scenes/bad.json", c.text);
        try {
            // Only scene_error is caught; an exception of another type would leave the test body,
            // fail the test and skip the remaining cases.
            w.scenes().load_file(file);
            ADD_FAILURE() << "loaded: " << c.text;
        } catch (const scene_error& e) {
            std::string msg = e.what();
            EXPECT_NE(msg.find("bad.json"), std::string::npos) << msg;
            for (auto& m : c.mentions)
                EXPECT_NE(msg.find(m), std::string::npos) << msg << "\nwanted: " << m;
        }
        EXPECT_EQ(w.all_objects().size(), before) << "half-loaded: " << c.text;
        EXPECT_TRUE(w.find("keeper")) << "the running scene must stay";
    }
}

TEST_F(scene_files, template_instances_with_overrides) {
    // A key under "set" is a component type on the instance's root, or a child path, a colon and a
    // type. The tip has no probe, so its entry is refused even though it overrides nothing.
    auto file = write("scenes/inst.json", R"({"objects": [
      {"name": "shot", "template": "bullet", "position": [3, 0, 0],
       "set": {"probe": {"count": 7}, "tip:probe": {}}}]})");
    try {
        w.scenes().load_file(file);
        ADD_FAILURE() << "tip has no probe";
    } catch (const scene_error& e) {
        EXPECT_NE(std::string(e.what()).find("no component 'probe'"), std::string::npos)
            << e.what();
    }
    write("scenes/inst.json", R"({"objects": [
      {"name": "shot", "template": "bullet", "position": [3, 0, 0], "set": {"probe": {"count": 7}}}]})");
    w.scenes().load_file(file);
    game_object* shot = w.find("shot");
    ASSERT_TRUE(shot);
    // The template gives no count, so 7 can only come from the override.
    EXPECT_EQ(shot->get_component<probe>()->count, 7);
    // Overriding one field must leave the others as copied: target still leads to this instance's
    // own tip. The prototype's tip is inactive, so the search by name cannot return that one.
    EXPECT_EQ(shot->get_component<probe>()->target.get(), w.find("tip"));
}

TEST_F(scene_files, asset_names_cannot_leave_the_assets_folder) {
    // Covers both ways out: climbing with ".." in a template name and giving an absolute path. The
    // error is std::invalid_argument here, not scene_error.
    EXPECT_THROW(asset_paths::template_file("../../etc/passwd"), std::invalid_argument);
    EXPECT_THROW(asset_paths::resolve("/etc/passwd"), std::invalid_argument);
}

}  // namespace
}  // namespace lf
