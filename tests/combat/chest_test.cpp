// Loot chests: the hero's first touch opens a chest once, draws one of eleven contents about
// equally often, lays the item above the chest or lets a bot out in its place.
#include "combat/chestscript.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation_clip.h"
#include "platform/animation_player.h"
#include "platform/collider2d.h"
#include "platform/random.h"
#include "platform/rigidbody2d.h"
#include "platform/template_store.h"
#include "support/game_fixture.h"

namespace lf::testing {
namespace {

/// A template field of the chest and the tag its stand-in template carries.
struct content_field {
    template_ref combat::chestscript::*field;
    const char* tag;
};
// Every template the chest names, in its declaration order; "ump" and "include" never come out.
const std::array<content_field, 13> content_fields{{
    {&combat::chestscript::pushka, "Pushka"},
    {&combat::chestscript::ump, "ump"},
    {&combat::chestscript::minigun, "minigun"},
    {&combat::chestscript::awm, "awm"},
    {&combat::chestscript::scorpion, "scorpion"},
    {&combat::chestscript::include, "include"},
    {&combat::chestscript::bullets, "Bullets"},
    {&combat::chestscript::med, "med"},
    {&combat::chestscript::vss, "vss"},
    {&combat::chestscript::ak, "ak"},
    {&combat::chestscript::granade_launcher, "granade_launcher"},
    {&combat::chestscript::rpg, "rpg"},
    {&combat::chestscript::bot, "bot"},
}};

class chest_test : public game_fixture {
protected:
    static constexpr vec2 chest_at{3, 1};

    chest_test() {
        for (const content_field& c : content_fields) {
            game_object& prototype = w.create(c.tag);
            prototype.set_tag(c.tag);
            w.templates().adopt(c.tag, prototype);
            templates[c.tag] = template_ref{c.tag, &prototype};
        }
    }

    /// A chest laid out as in the battles: a trigger box, its opening clip and every template.
    combat::chestscript& make_chest(vec2 at = chest_at) {
        game_object& chest = w.create("chest");
        chest.set_active(false);
        chest.set_tag("chest");
        chest.set_position({at.x, at.y, 0});
        auto& box = chest.add_component<box_collider2d>();
        box.set_size({1, 0.8f});
        box.set_trigger(true);
        auto opening = std::make_shared<const animation_clip>(animation_clip{"open", 1, false, {}});
        chest.add_component<animation_player>().clips.push_back(clip_ref{"open", opening});
        auto& script = chest.add_component<combat::chestscript>();
        for (const content_field& c : content_fields) script.*c.field = templates[c.tag];
        chest.set_active(true);
        return script;
    }

    /// A fighter's body that stays where it is put; bodies standing together do not push.
    game_object& body(const std::string& name, vec2 at) {
        game_object& b = w.create(name);
        b.set_tag("Player");
        b.set_position({at.x, at.y, 0});
        b.add_component<rigidbody2d>().set_kinematic(true);
        b.add_component<box_collider2d>().set_size({0.6f, 1.6f});
        return b;
    }

    std::vector<game_object*> spawned(const char* tag) const { return w.find_all_with_tag(tag); }

    /// A seed under which the chest's next draw is `content`, found by trying seeds in turn.
    static uint64_t seed_for(int content) {
        for (uint64_t s = 1;; ++s) {
            random::seed(s);
            if (random::range(1, 12) == content) return s;
        }
    }

    std::map<std::string, template_ref> templates;
};

// Contents --------------------------------------------------------------------------------

struct content_case {
    int drawn;
    const char* tag;  ///< of the template that comes out
};

std::string content_name(const ::testing::TestParamInfo<content_case>& c) {
    return c.param.tag;
}

class chest_contents : public chest_test, public ::testing::WithParamInterface<content_case> {};

TEST_P(chest_contents, the_drawn_content_comes_out_unrotated_at_its_place) {
    const content_case& c = GetParam();
    combat::chestscript& chest = make_chest();
    const object_ref chest_object = &chest.object();
    random::seed(seed_for(c.drawn));
    game_object& hero = body("Player", chest_at);
    frames(2);

    const bool bot = c.drawn == 10;
    ASSERT_EQ(spawned(c.tag).size(), 1u) << c.tag;
    const game_object& item = *spawned(c.tag).front();
    const vec3 expected = bot ? vec3{chest_at.x, chest_at.y, 0} : vec3{chest_at.x, chest_at.y + 0.8f, 1};
    EXPECT_FLOAT_EQ(item.position().x, expected.x);
    EXPECT_FLOAT_EQ(item.position().y, expected.y);
    EXPECT_FLOAT_EQ(item.position().z, expected.z);
    EXPECT_EQ(item.rotation(), quat::identity());
    for (const content_field& other : content_fields) {
        if (other.tag == std::string(c.tag)) continue;
        EXPECT_TRUE(spawned(other.tag).empty()) << other.tag;
    }

    EXPECT_EQ(static_cast<bool>(chest_object), !bot) << "only a bot takes the chest's place";
    if (bot) return;
    EXPECT_EQ(chest.gun, c.drawn);
    EXPECT_EQ(chest.plsdelete, object_ref(&hero));
    EXPECT_TRUE(chest.object().get_component<animation_player>()->is_playing("open"));
}

INSTANTIATE_TEST_SUITE_P(
    by_draw, chest_contents,
    ::testing::Values(content_case{1, "Bullets"}, content_case{2, "Pushka"}, content_case{3, "med"},
                      content_case{4, "minigun"}, content_case{5, "awm"},
                      content_case{6, "scorpion"}, content_case{7, "vss"}, content_case{8, "ak"},
                      content_case{9, "granade_launcher"}, content_case{10, "bot"},
                      content_case{11, "rpg"}),
    content_name);

TEST_F(chest_test, over_many_openings_each_content_comes_out_about_equally_often) {
    constexpr int chests = 2200;  // 200 of each content expected
    random::seed(20240601);
    for (int i = 0; i < chests; ++i) make_chest();
    body("Player", chest_at);
    frames(2);

    int total = 0;
    for (const content_field& c : content_fields) {
        const int count = static_cast<int>(spawned(c.tag).size());
        total += count;
        const std::string tag = c.tag;
        if (tag == "ump" || tag == "include") {
            EXPECT_EQ(count, 0) << tag << " never comes out of a chest";
            continue;
        }
        // More than four standard deviations either side.
        EXPECT_GT(count, 140) << tag;
        EXPECT_LT(count, 260) << tag;
    }
    EXPECT_EQ(total, chests) << "every chest gives exactly one content";
    EXPECT_EQ(spawned("chest").size(), static_cast<size_t>(chests) - spawned("bot").size())
        << "the chests that let a bot out are gone, the others stay open";
}

// Who opens it, and how often -----------------------------------------------------------------

class chest_openers : public chest_test {
protected:
    /// Everything that came out of chests so far.
    size_t items() const {
        size_t n = 0;
        for (const content_field& c : content_fields) n += spawned(c.tag).size();
        return n;
    }
};

TEST_F(chest_openers, a_chest_opens_once_however_often_the_hero_comes_back) {
    random::seed(seed_for(2));  // an item, so the chest stays
    combat::chestscript& chest = make_chest();
    game_object& hero = body("Player", chest_at);
    frames(3);
    ASSERT_EQ(items(), 1u);

    for (int visit = 0; visit < 3; ++visit) {
        hero.set_position({chest_at.x + 5, chest_at.y, 0});
        frames(2);
        hero.set_position({chest_at.x, chest_at.y, 0});
        frames(2);
    }
    EXPECT_EQ(items(), 1u);
    EXPECT_EQ(chest.gun, 2) << "the first draw stands";
}

TEST_F(chest_openers, only_the_heros_own_body_opens_a_chest) {
    make_chest();
    game_object& teammate = body("Player_", chest_at);
    body("bot", chest_at);
    // The hero's sensors are triggers of its own, on child objects of the hero.
    game_object& hero = body("Player", {chest_at.x + 5, chest_at.y});
    game_object& sensor = w.create("chestchecker", &hero);
    auto& sensor_box = sensor.add_component<box_collider2d>();
    sensor_box.set_trigger(true);
    sensor_box.set_size({12, 2});
    frames(3);
    EXPECT_EQ(items(), 0u) << "teammates, bots and the hero's sensors pass by";

    teammate.set_position({chest_at.x - 5, chest_at.y, 0});
    hero.set_position({chest_at.x, chest_at.y, 0});
    frames(2);
    EXPECT_EQ(items(), 1u);
}

}  // namespace
}  // namespace lf::testing
