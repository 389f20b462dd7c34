// Weak references, deferred and delayed destruction, lookups, keeping objects across loads.
#include <gtest/gtest.h>

#include "platform/collider2d.h"
#include "platform/component_of.h"
#include "platform/component_registry.h"
#include "platform/sound_source.h"
#include "platform/world.h"
#include "probe.h"

namespace lf {
namespace {
using testing::probe;

class objects : public ::testing::Test {
protected:
    world w;
};

TEST_F(objects, references_read_as_none_after_destroy_even_when_the_slot_is_reused) {
    game_object& o = w.create("o");
    auto& p = o.add_component<probe>();
    object_ref r = &o;
    ref<probe> rp = &p;
    w.destroy(o);
    EXPECT_TRUE(r) << "destroy is carried out at the end of the frame";
    w.frame(0.02);
    EXPECT_FALSE(r);
    EXPECT_FALSE(rp);
    game_object& reused = w.create("new");
    // The new object sits in the old slot, so the index alone cannot tell the two apart; the old
    // reference must still read as none.
    EXPECT_EQ(reused.id().index, r.id().index);
    EXPECT_EQ(r.get(), nullptr);
}

TEST_F(objects, destroy_takes_the_children_along) {
    game_object& parent = w.create("parent");
    object_ref child = &w.create("child", &parent);
    w.destroy(parent);
    // Even a frame of zero length carries out the destruction, children included.
    w.frame(0);
    EXPECT_FALSE(child);
}

TEST_F(objects, destroy_after_a_delay_in_game_time) {
    object_ref r = &w.create("o");
    // At half speed a frame of 0.02 s is 0.01 s of game time, so the one-second delay needs 100
    // frames and not 50.
    w.clock().set_scale(0.5f);
    w.destroy(*r, 1.0);
    for (int i = 0; i < 99; ++i) w.frame(0.02);  // 0.99 s of game time
    EXPECT_TRUE(r);
    // Two frames where one would do on paper, because the sum of a hundred small steps may end a
    // hair below 1.0.
    w.frame(0.02);
    w.frame(0.02);
    EXPECT_FALSE(r);
}

TEST_F(objects, lookups_find_only_active_objects_in_creation_order) {
    game_object& a = w.create("a");
    game_object& b = w.create("b");
    game_object& c = w.create("c");
    // Tagged in the order c, a, b on purpose: a lookup answering in tagging order would give c
    // before a.
    for (auto* o : {&c, &a, &b}) o->set_tag("enemy");
    b.set_active(false);
    auto found = w.find_all_with_tag("enemy");
    EXPECT_EQ(found, (std::vector<game_object*>{&a, &c}));
    EXPECT_EQ(w.find_with_tag("enemy"), &a);
    a.set_tag("Untagged");
    EXPECT_EQ(w.find_with_tag("enemy"), &c);
    a.set_tag("enemy");  // retagging keeps creation order
    EXPECT_EQ(w.find_all_with_tag("enemy"), (std::vector<game_object*>{&a, &c}));
    EXPECT_EQ(w.find("b"), nullptr);
    b.set_active(true);
    EXPECT_EQ(w.find("b"), &b);
    // Renaming must both drop the old name from the lookup and add the new one, as the next two
    // lines check.
    b.set_name("renamed");
    EXPECT_EQ(w.find("b"), nullptr);
    EXPECT_EQ(w.find("renamed"), &b);
}

TEST_F(objects, components_by_type) {
    game_object& o = w.create("o");
    auto& first = o.add_component<probe>();
    auto& second = o.add_component<probe>();
    EXPECT_EQ(o.get_component<probe>(), &first);
    EXPECT_EQ(o.get_components<probe>(), (std::vector<probe*>{&first, &second}));
}

TEST_F(objects, final_classes_are_found_by_their_own_type_and_bases_by_any_derived_one) {
    // Final classes are looked up by type key, bases by cast: both must find the same first one.
    game_object& o = w.create("o");
    auto& sound = o.add_component<sound_source>();
    auto& round = o.add_component<circle_collider2d>();
    auto& box = o.add_component<box_collider2d>();
    // Made by its registered name instead of by type. It must count as the same class and come
    // after the box added earlier.
    auto* made = static_cast<box_collider2d*>(w.registry().create_on(o, "box_collider2d"));
    EXPECT_EQ(o.get_component<sound_source>(), &sound);
    EXPECT_EQ(o.get_component<box_collider2d>(), &box);
    EXPECT_EQ(o.get_component<circle_collider2d>(), &round);
    EXPECT_EQ(o.get_component<collider2d>(), &round) << "the first collider of either kind";
    EXPECT_EQ(o.get_components<box_collider2d>(), (std::vector<box_collider2d*>{&box, made}));
    EXPECT_EQ(w.create("empty").get_component<box_collider2d>(), nullptr);
    EXPECT_EQ(w.create("other").add_component<sound_source>().object().get_component<circle_collider2d>(), nullptr);
}

TEST_F(objects, a_kept_component_answers_as_a_lookup_on_the_object_named_now) {
    // What the handle names changes, dies, is reused, or gains the component after a miss.
    game_object& a = w.create("a");
    auto& on_a = a.add_component<probe>();
    // A second probe that must never be the answer, neither on the first lookup nor from what was
    // kept.
    a.add_component<probe>();
    game_object& b = w.create("b");
    object_ref named = &a;
    component_of<probe> kept;
    EXPECT_EQ(kept.get(named), &on_a);
    EXPECT_EQ(kept.get(named), &on_a) << "the first of its type, as kept";
    named = &b;
    EXPECT_EQ(kept.get(named), nullptr) << "another object, without one";
    auto& on_b = b.add_component<probe>();
    // A miss must not be remembered: the object named is the same as a line before, only its
    // components have changed.
    EXPECT_EQ(kept.get(named), &on_b) << "added after the miss";
    w.destroy(b);
    w.frame(0.02);
    EXPECT_EQ(kept.get(named), nullptr) << "its object destroyed";
    game_object& reused = w.create("reused");
    // The checks below only mean something if the new object took the destroyed one's slot, so the
    // test stops here if it did not.
    ASSERT_EQ(reused.id().index, named.id().index);
    auto& on_reused = reused.add_component<probe>();
    EXPECT_EQ(kept.get(named), nullptr) << "the handle still names the one destroyed";
    named = &reused;
    EXPECT_EQ(kept.get(named), &on_reused) << "the slot's new object";
    EXPECT_EQ(kept.get(object_ref{}), nullptr);
}

TEST_F(objects, kept_objects_survive_clearing_the_scene) {
    game_object& kept = w.create("music");
    object_ref kept_child = &w.create("child", &kept);
    object_ref gone = &w.create("level");
    w.keep_across_loads(*kept_child);  // keeping a child keeps its root
    // Clears at once, without waiting for a frame: the level's reference is already empty two
    // lines below.
    w.clear_scene();
    EXPECT_TRUE(kept_child);
    EXPECT_EQ(w.find("music"), &kept);
    EXPECT_FALSE(gone);
}

TEST_F(objects, parenting_cannot_make_a_cycle) {
    game_object& a = w.create("a");
    game_object& b = w.create("b", &a);
    // b is below a, so hanging a under b would close a loop. The refused call must leave the tree
    // as it was, which the path shows.
    EXPECT_THROW(a.set_parent(&b), std::invalid_argument);
    EXPECT_EQ(b.path(), "a/b");
}

}  // namespace
}  // namespace lf
