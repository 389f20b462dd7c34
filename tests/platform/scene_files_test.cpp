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

struct shooter : component {
    LF_COMPONENT(shooter)
    template_ref bullet;
    ref<probe> buddy;
    std::vector<object_ref> points;
    vec3 offset;
    color tint;
    bool armed = false;
    void describe(field_visitor& v) override {
        v("bullet", bullet)("buddy", buddy)("points", points)("offset", offset)("tint", tint)(
            "armed", armed);
    }
};

class scene_files : public ::testing::Test {
protected:
    testing::temporary_assets assets{"lf_scenes",
                                     {"templates", "scenes"}};  // first: outlives the world
    const fs::path& root = assets.root;
    void SetUp() override {
        w.registry().add<probe>();
        w.registry().add<shooter>();
        write("templates/bullet.json", R"({"objects": [{"name": "bullet", "tag": "Bullets",
            "components": [{"type": "probe", "label": "bullet", "target": "bullet/tip"}],
            "children": [{"name": "tip", "position": [0.5, 0, 0]}]}]})");
        w.templates().get("bullet");
    }
    fs::path write(const std::string& name, const std::string& text) {
        return assets.write(name, text);
    }
    world w;
};

TEST_F(scene_files, loads_objects_fields_and_references) {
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
    EXPECT_NEAR(s->tint.a, 128 / 255.0f, 1e-6f);
    ASSERT_TRUE(s->buddy);
    EXPECT_EQ(s->buddy->count, 3);
    ASSERT_EQ(s->points.size(), 2u);
    EXPECT_EQ(s->points[1]->layer(), 9);
    EXPECT_FALSE(s->points[1]->active_self());
    EXPECT_EQ(w.find("other"), nullptr) << "inactive objects are not found by name";
    EXPECT_EQ(s->bullet.get()->tag(), "Bullets");
}

TEST_F(scene_files, template_copies_point_into_themselves) {
    game_object& proto = w.templates().get("bullet");
    EXPECT_FALSE(proto.active_in_hierarchy()) << "prototypes never run";
    EXPECT_EQ(w.find_with_tag("Bullets"), nullptr);
    game_object& a = w.templates().instantiate(proto, {5, 0, 0}, quat::euler({0, 0, 90}));
    game_object& b = w.templates().instantiate(proto, {7, 0, 0}, quat::identity());
    auto* pa = a.get_component<probe>();
    ASSERT_TRUE(pa && pa->target);
    EXPECT_EQ(pa->target.get(), a.children()[0].get());
    EXPECT_NE(pa->target.get(), b.get_component<probe>()->target.get());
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
    testing::journal().clear();
    w.scenes().request("second");
    w.frame(0.02);
    EXPECT_TRUE(w.find("music"));
    EXPECT_FALSE(w.find("level"));
    EXPECT_TRUE(w.find("menu"));
    EXPECT_EQ(w.scenes().current_build_index(), 1);
    auto& j = testing::journal();
    EXPECT_NE(std::find(j.begin(), j.end(), "m.loaded1"), j.end());
    EXPECT_NE(std::find(j.begin(), j.end(), "n.loaded1"), j.end());
}

TEST_F(scene_files, a_scene_carries_templates_that_shadow_shipped_ones_of_the_same_name) {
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
    EXPECT_EQ(w.templates().get("bullet").tag(), "Bullets") << "the shipped template is untouched";
    w.scenes().load_file(file);  // loading again reuses the file's prototypes
    EXPECT_EQ(w.find("gun")->get_component<shooter>()->bullet.get(), &proto);
}

TEST_F(scene_files, a_scene_template_that_contains_itself_is_refused) {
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
    EXPECT_FALSE(w.find("start"));
}

TEST_F(scene_files, a_bad_file_names_where_and_leaves_nothing) {
    struct case_t {
        const char* text;
        std::vector<std::string> mentions;
    };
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
    };
    write("scenes/good.json", R"({"objects": [{"name": "keeper"}]})");
    w.scenes().load_file(root / "scenes/good.json");
    size_t before = w.all_objects().size();
    for (const auto& c : cases) {
        auto file = write("scenes/bad.json", c.text);
        try {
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
    EXPECT_EQ(shot->get_component<probe>()->count, 7);
    EXPECT_EQ(shot->get_component<probe>()->target.get(), w.find("tip"));
}

TEST_F(scene_files, asset_names_cannot_leave_the_assets_folder) {
    EXPECT_THROW(asset_paths::template_file("../../etc/passwd"), std::invalid_argument);
    EXPECT_THROW(asset_paths::resolve("/etc/passwd"), std::invalid_argument);
}

}  // namespace
}  // namespace lf
