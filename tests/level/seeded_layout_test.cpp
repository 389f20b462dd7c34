// A battle's scenery follows the shared random generator: the same seed lays out the same pieces
// (generators and spawner together, in scene order), another seed lays out others.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "level/scenery_slots.h"
#include "level_fixture.h"
#include "platform/random.h"
#include "platform/scene_manager.h"

namespace lf::testing {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

const char* const scenery_names[] = {
    "scenery_crate",     "scenery_barrel", "scenery_sandbags",   "scenery_bush",        "scenery_sign",
    "scenery_lamp_post", "scenery_pipes",  "scenery_tank_wreck", "scenery_water_tower", "scenery_antenna"};

/// A small battle: a hero, a scenery holder, twelve generators over two storeys and a spawner.
json battle_scene() {
    json slots = json::object();
    for (int n = 0; n < 10; ++n) slots[std::string(1, slot_letters[n])] = scenery_names[n];
    json objects = json::array({{{"name", "Player"}, {"position", {-8, 0.8, 0}}}, {{"name", "scenery"}}});
    for (int n = 0; n < 12; ++n) {
        json generator = slots;
        generator.update(
            {{"type", "mapgenerator"}, {"minsize", 0.8}, {"maxsize", 1.2}, {"parent", "scenery"}});
        objects.push_back({{"name", "generator"},
                           {"position", {-13 + 2.5 * (n % 6), n < 6 ? 0 : 4, 1}},
                           {"components", {generator}}});
    }
    json spawner = slots;
    spawner.update({{"type", "mapspawner"}, {"parent", "scenery"}, {"firstpoint", -15}, {"secondpoint", 15}});
    for (int n = 0; n < 10; ++n) spawner[std::string(1, slot_letters[n]) + "_z"] = 2;
    objects.push_back({{"name", "spawner"}, {"components", {spawner}}});
    return {{"objects", objects}};
}

class seeded_layout : public level_fixture {
protected:
    fs::path file = fs::temp_directory_path() / ("lf_level_battle_" + std::to_string(::getpid()) + ".json");

    seeded_layout() { std::ofstream(file) << battle_scene().dump(1); }
    ~seeded_layout() override { fs::remove(file); }

    /// Loads the battle with `seed` and lets it run 35 seconds; every placed piece as text.
    std::vector<std::string> layout_with_seed(uint64_t seed) {
        random::seed(seed);
        w.scenes().load_file(file);
        run_for(35);
        std::vector<std::string> out;
        for (const object_ref& p : w.find("scenery")->children()) {
            const vec3 at = p->position(), s = p->local_scale();
            out.push_back(p->name() + " at " + std::to_string(at.x) + ", " + std::to_string(at.y) + ", " +
                          std::to_string(at.z) + " size " + std::to_string(s.x));
        }
        return out;
    }
};

TEST_F(seeded_layout, the_same_seed_places_the_same_pieces_twice_and_another_seed_others) {
    const auto first = layout_with_seed(2024);
    EXPECT_EQ(w.find("generator"), nullptr) << "generators remove themselves";
    // Generators place up to twelve pieces, the spawner one at once and one every 10 seconds.
    EXPECT_EQ(first.size(), 16u);
    EXPECT_EQ(layout_with_seed(2024), first);
    EXPECT_NE(layout_with_seed(2025), first);
}

TEST_F(seeded_layout, a_generator_takes_one_number_then_one_size_even_when_its_slot_is_empty) {
    random::seed(77);
    const int number = level::draw_slot_number();
    const float size = random::range(0.5f, 2.0f);
    const float next = random::range(0.0f, 1.0f);

    random::seed(77);
    auto& g = asleep("generator").add_component<level::mapgenerator>();
    g.minsize = 0.5f;
    g.maxsize = 2.0f;
    g.object().set_active(true);
    EXPECT_EQ(g.spawnumber, number);
    EXPECT_EQ(random::range(0.0f, 1.0f), next) << "the size draw must be made with nothing to place";

    random::seed(77);
    auto& placing = asleep("generator").add_component<level::mapgenerator>();
    fill(placing, piece("piece"));
    placing.minsize = 0.5f;
    placing.maxsize = 2.0f;
    placing.parent = &scenery;
    placing.object().set_active(true);
    EXPECT_EQ(pieces().back()->local_scale(), (vec3{size, size, 1}));
}

}  // namespace
}  // namespace lf::testing
