// The two-gun loadout and the pickup of chest items with the swap button: the starting slot,
// gun changes and throw-downs, ammunition and medicine, the slot buttons and their pictures,
// and the exchange of the gun in hand in scenes without a loadout.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "combat/chestscript.h"
#include "combat/shooting.h"
#include "core/profile_keys.h"
#include "hero_fixture.h"
#include "platform/random.h"
#include "platform/sprite_renderer.h"
#include "platform/template_store.h"
#include "player/backpak.h"

namespace lf::testing {
namespace {

constexpr float capacity = 30;  ///< every gun's full load
constexpr float drained = 3;    ///< what a gun has left after some shooting
// Pickup layer on which a gun found without a loadout is expected to come full. On layer 0 the
// same ak is expected to keep its 3 shots.
constexpr int refilling_layer = 11;
const sprite_ref selected_look{"art/btn_slot.svg"};
const sprite_ref other_look{"art/panel.svg"};

// With `disabled` the hero still points to the loadout component, but the component is switched
// off. With `absent` the hero's pointer is null and the loadout object stays asleep.
enum class loadout_mode { present, disabled, absent };

/// Names a case in test failures (every case table's rows have a `name`).
template <class Case>
requires requires(const Case& c) {
    // Limits the printer below to types with a readable `name` member; without it the template
    // would accept any type, such as loadout_mode.
    c.name;
}
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// case structs.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

/// The hero of hero_fixture with working guns, thrown-down templates and a loadout with two
/// slot buttons, twelve pictures per button and twelve back models.
class loadout_fixture : public hero_fixture {
protected:
    backpak* bp = nullptr;
    movebotton* first_slot = nullptr;
    movebotton* second_slot = nullptr;

    // The thrown-down templates enter `inv` in the order of battle numbers 1 to 8: pushka is 1, ak
    // is 2, and so on to granade_launcher at 8. Keep that order when editing the list. The deagle,
    // the groza and the ump get no template here, which matches the cases that expect them not to
    // be thrown down.
    loadout_fixture() {
        arm_the_guns();
        for (const char* name :
             {"pushka", "ak", "minigun", "awm", "scorpion", "vss", "rpg", "granade_launcher"}) {
            game_object& thrown = w.create(std::string("thrown ") + name);
            thrown.set_tag("thrown");
            // Tests that expect thrown_down() to be empty rely on adopted templates staying out of
            // the tag search, so that it reports just the copies made in play.
            w.templates().adopt(thrown.name(), thrown);
            h->inv.push_back(template_ref{thrown.name(), &thrown});
        }
        make_loadout();
    }

    /// The battle starts with `equipped` as the profile's "gun" (none: absent).
    void begin(std::optional<int> equipped = 8, loadout_mode mode = loadout_mode::present) {
        // The profile and the mode have to be in place before settle() runs the scene, because the
        // starting slot is derived from the "gun" key when the loadout wakes. For the same reason
        // a disabled loadout is switched off before its object is activated.
        if (equipped) profile.write(core::keys::gun, *equipped);
        if (mode == loadout_mode::absent) h->backpack = nullptr;
        if (mode == loadout_mode::disabled) bp->set_enabled(false);
        if (mode != loadout_mode::absent) bp->object().set_active(true);
        settle();
    }

    /// A chest around the hero holding a pickup tagged `tag`, `offset` from the hero's centre.
    game_object& offer(const char* tag, int layer = 0, vec2 offset = {0, 0}) {
        const vec3 at = hero_at();
        game_object& chest = w.create("chest");
        chest.set_tag("chest");
        chest.set_position(at);
        auto& chest_box = chest.add_component<box_collider2d>();
        chest_box.set_size({1, 0.8f});
        chest_box.set_trigger(true);
        // Kept so that chests_left() can tell later whether the chest was removed along with its
        // item.
        chests.push_back(&chest);

        game_object& item = w.create(std::string("pickup ") + tag);
        item.set_tag(tag);
        item.set_layer(layer);
        item.set_position({at.x + offset.x, at.y + offset.y, 1});
        auto& item_box = item.add_component<box_collider2d>();
        item_box.set_size({0.5f, 0.5f});
        item_box.set_trigger(true);
        frames(4);  // the chest sensor reports the chest, then the pickup sensor the item
        return item;
    }
    /// Presses the swap button until the hero has taken what its pickup sensor reports.
    void swap() {
        hold(btnchange);
        // The press needs more than one frame: the button first has to notice the finger, and then
        // the hero can act on the click.
        frames(2);
        release(btnchange);
        // Lets the button see the release, so that the next swap() starts with a fresh press.
        frames();
    }
    void take(const char* tag, int layer = 0) {
        offer(tag, layer);
        swap();
    }
    // Same sequence as swap(), aimed at a slot button. The result can be checked on return for the
    // guns and the back model, but tests wait 0.2 s more for the pictures and button looks.
    void press(const movebotton* slot) {
        hold(&slot->object());
        frames(2);
        release(&slot->object());
        frames();
    }

    // `gun` must be a name listed in hero_guns, spelled exactly. The pickup tag "Pushka" would not
    // match the gun "pushka", and gun_field() would then return a null member pointer that must
    // not be dereferenced.
    combat::shooting& ammunition(std::string_view gun) const {
        return *(h->*gun_field(gun))->get_component<combat::shooting>();
    }
    // Puts all guns at 3 shots so that a later value of 30 proves a refill, and a value of 3
    // proves that the gun was left alone.
    void drain_every_gun() {
        for (const hero_gun& g : hero_guns) ammunition(g.name).bullet_count = drained;
    }
    /// Names of the hero's guns that are active.
    std::vector<std::string> active_guns() const {
        // Names come out in hero_guns order. Comparing the result with a one-element list checks
        // two things at once: that the expected gun is active and that no other gun is.
        std::vector<std::string> out;
        for (const hero_gun& g : hero_guns)
            if ((h->*g.field)->active_self()) out.emplace_back(g.name);
        return out;
    }
    // Copies bear the name of their template, such as "thrown ak". The expected lists depend on
    // the order in which the tag search reports them: an ak thrown before an awm is listed first.
    std::vector<std::string> thrown_down() const {
        std::vector<std::string> out;
        for (game_object* o : w.find_all_with_tag("thrown")) out.push_back(o->name());
        return out;
    }
    /// Battle slot number of the back model shown; 0 for none, -1 for more than one.
    int on_back() const { return shown_entry(bp->gun_bp); }
    // Turns a list index into a battle number by adding one: if only index 3 is active the result
    // is 4. A second active entry gives -1, and further ones keep it there because `shown` is no
    // longer 0.
    static int shown_entry(const std::vector<object_ref>& list) {
        int shown = 0;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]->active_self()) shown = shown == 0 ? static_cast<int>(i) + 1 : -1;
        return shown;
    }
    // An object_ref tests false once its object is destroyed, so this is true as long as at least
    // one chest made by offer() survives.
    bool chests_left() const {
        for (const object_ref& c : chests)
            if (c) return true;
        return false;
    }

private:
    std::vector<object_ref> chests;

    // Gives a pointer to the hero's member instead of the gun itself, so the caller reads whatever
    // object that member holds at the time. An unknown name gives nullptr.
    static object_ref hero::*gun_field(std::string_view name) {
        for (const hero_gun& g : hero_guns)
            if (g.name == name) return g.field;
        return nullptr;
    }

    // All guns share one bar, one text and the same stick, while each has its own fill object and
    // its own count. Tests therefore read `bullet_count` and not the shared display.
    void arm_the_guns() {
        game_object& hud = w.create("ammo hud");
        auto& bar = w.create("ammo bar", &hud).add_component<slider>();
        auto& text = w.create("ammo text", &hud).add_component<text_label>();
        for (const hero_gun& g : hero_guns) {
            game_object& gun = *(h->*g.field);
            auto& s = gun.add_component<combat::shooting>();
            s.shootbtn = &stick->object();
            s.fillbullet = &w.create("fill", &gun);
            s.bulletslider = &bar;
            s.bullet_text = &text;
            s.bullet_count = capacity;
            s.maxbullets = capacity;
        }
    }

    // The object stays inactive while its parts are added, so that the button wakes with its
    // picture and its trigger box already present.
    movebotton& slot_button(const char* name, vec2 at) {
        game_object& b = w.create(name);
        b.set_active(false);
        b.set_layer(9);
        b.set_position({at.x, at.y, 0});
        b.add_component<sprite_renderer>();
        b.add_component<box_collider2d>().set_trigger(true);
        auto& button = b.add_component<movebotton>();
        b.set_active(true);
        return button;
    }

    /// Twelve hidden objects, entry n - 1 standing for gun n.
    std::vector<object_ref> by_slot(const std::string& word) {
        std::vector<object_ref> out;
        for (int n = 1; n <= 12; ++n) {
            game_object& o = w.create(word + " " + std::to_string(n));
            // Hidden at first, because shown_entry() counts active objects and must find 0 until
            // the loadout shows one.
            o.set_active(false);
            out.emplace_back(&o);
        }
        return out;
    }

    // Builds the loadout asleep and links it with the hero in both directions. The gun references
    // are copied from the hero, so both sides name the same objects and tests can compare `curgun`
    // with the hero's `gun`.
    void make_loadout() {
        first_slot = &slot_button("slot 1", {-1.5f, 2.5f});
        second_slot = &slot_button("slot 2", {0, 2.5f});
        game_object& o = w.create("loadout");
        o.set_active(false);  // woken by begin(), once the profile is set
        bp = &o.add_component<backpak>();
        bp->deagle = h->deagle;
        bp->rpg = h->rpg;
        bp->pushka = h->pushka;
        bp->minigun = h->minigun;
        bp->awm = h->awm;
        bp->scorpion = h->scorpion;
        bp->vss = h->vss;
        bp->ak = h->ak;
        bp->granade_launcher = h->granade_launcher;
        bp->groza = h->groza;
        bp->ump = h->ump;
        bp->pics = by_slot("first picture");
        bp->pics_2 = by_slot("second picture");
        bp->gun_bp = by_slot("back");
        // Laid out for a shop gun the loadout does not map: the ump, in no slot.
        bp->curgun = h->ump;
        bp->firstgunint = 0;
        // A leftover number other than 0, so that the start tests can tell a second slot that was
        // emptied from one that was left untouched.
        bp->secondgunint = 5;
        bp->isfirst = true;
        bp->first_btn = first_slot;
        bp->second_btn = second_slot;
        bp->Player = h;
        bp->selected = selected_look;
        bp->noselected = other_look;
        // Set for every test; begin() clears it again for scenes without a loadout.
        h->backpack = bp;
    }
};

// Battle start -------------------------------------------------------------------------------

struct start_case {
    const char* name;
    std::optional<int> equipped;
    const char* first_gun;
    // The battle number, which differs from the shop number in `equipped`. The ak is 7 in the shop
    // and 2 in battle, the pushka 8 and 1. The ump is 2 in the shop, a number that in battle means
    // the ak.
    int firstgunint;
};

class loadout_start : public loadout_fixture, public ::testing::WithParamInterface<start_case> {};

// The loadout is laid out with the ump in hand and slots 0 and 5, so each of these expectations
// depends on the start replacing the old values. For shop number 8 the slots must go from 0 and 5
// to 1 and 0.
TEST_P(loadout_start, puts_the_equipped_gun_alone_in_the_first_slot) {
    const start_case& c = GetParam();
    begin(c.equipped);
    // Stops the case here if there is no gun, since the next lines dereference it.
    ASSERT_TRUE(bp->curgun);
    EXPECT_EQ(bp->curgun->name(), c.first_gun);
    EXPECT_TRUE(bp->curgun->active_self());
    EXPECT_EQ(bp->firstgunint, c.firstgunint);
    EXPECT_EQ(bp->secondgunint, 0) << "the second slot starts empty";
}

// Case names become part of the test names, so they must be unique and use just letters, digits
// and underscores. A missing key is expected to give the same result as shop number 1.
INSTANTIATE_TEST_SUITE_P(
    by_shop_number, loadout_start,
    ::testing::Values(start_case{"absent", std::nullopt, "deagle", 11},
                      start_case{"deagle", 1, "deagle", 11}, start_case{"ump", 2, "ump", 12},
                      start_case{"minigun", 3, "minigun", 3}, start_case{"awm", 4, "awm", 4},
                      start_case{"scorpion", 5, "scorpion", 5}, start_case{"vss", 6, "vss", 6},
                      start_case{"ak", 7, "ak", 2}, start_case{"pushka", 8, "pushka", 1},
                      start_case{"groza", 9, "groza", 9}, start_case{"rpg", 10, "rpg", 7},
                      start_case{"launcher", 12, "granade_launcher", 8}),
    case_name<start_case>);

// Found guns with the loadout ------------------------------------------------------------------

struct swap_case {
    const char* name;
    int equipped;                      ///< shop number of the starting gun
    // Taken in this order before the guns are drained. Guns thrown down by these pickups also
    // count in `thrown`.
    std::vector<const char*> earlier;  ///< pickups taken before
    bool second_in_hand;               ///< the second slot button is pressed before the find
    bool havenoextra;
    // The tag of the pickup, which may be spelled differently from the gun: "Pushka" brings
    // "pushka" into hand.
    const char* found;
    // Expected battle numbers in the first and second slot after the find.
    int first, second;
    const char* in_hand;
    std::vector<std::string> thrown;
    // Left empty where the case makes no claim about the back, and the check is then skipped.
    std::optional<int> back;  ///< battle slot number worn on the back, 0 for none
};

class loadout_swap : public loadout_fixture, public ::testing::WithParamInterface<swap_case> {};

// A find replaces the gun of the slot in hand, unless the second slot is still empty. Starting
// with the pushka the slots are 1 and 0, and an ak makes them 2 and 1. An awm then gives 4 and 1
// and throws down the ak. With the second slot in hand it gives 2 and 4 instead, and the pushka
// goes down.
TEST_P(loadout_swap, a_found_gun_comes_into_hand_full_and_the_slots_follow) {
    const swap_case& c = GetParam();
    begin(c.equipped);
    // Set before the earlier pickups, so it applies to them as well as to the find under test.
    h->havenoextra = c.havenoextra;
    for (const char* tag : c.earlier) take(tag);
    if (c.second_in_hand) press(second_slot);
    // Has to come after the earlier pickups, because a found gun arrives full and the later check
    // for 30 shots would otherwise prove nothing.
    drain_every_gun();
    game_object& item = offer(c.found);
    // Must be made before swap(), while the item still exists.
    const object_ref item_ref = &item;
    swap();

    EXPECT_EQ(bp->firstgunint, c.first);
    EXPECT_EQ(bp->secondgunint, c.second);
    ASSERT_TRUE(h->gun);
    EXPECT_EQ(h->gun->name(), c.in_hand);
    EXPECT_EQ(bp->curgun, h->gun);
    EXPECT_EQ(active_guns(), std::vector<std::string>{c.in_hand}) << "one gun in hand";
    EXPECT_EQ(ammunition(c.in_hand).bullet_count, capacity);
    EXPECT_EQ(thrown_down(), c.thrown);
    for (game_object* thrown : w.find_all_with_tag("thrown")) {
        // The height is compared exactly because it is a constant, while x follows the hero and
        // gets a small tolerance.
        EXPECT_NEAR(thrown->position().x, hero_at().x, 0.05f);
        EXPECT_EQ(thrown->position().y, -1.5f) << "on a fixed height, whatever the storey";
    }
    if (c.back) {
        EXPECT_EQ(on_back(), *c.back);
    }
    EXPECT_FALSE(item_ref) << "the item is taken";
    EXPECT_FALSE(chests_left()) << "the chest goes with it";
}

// The two `havenoextra` cases differ just in the slot in hand: the flag spares the first slot's ak
// from being thrown down, but not the second slot's pushka. Finding a gun that is already in a
// slot leaves the slots at 2 and 1 and throws nothing down.
INSTANTIATE_TEST_SUITE_P(
    transitions, loadout_swap,
    ::testing::Values(
        swap_case{"one_gun_moves_to_the_second_slot", 8, {}, false, false, "ak", 2, 1, "ak", {}, 1},
        swap_case{"first_in_hand_is_thrown_down",
                  8,
                  {"ak"},
                  false,
                  false,
                  "awm",
                  4,
                  1,
                  "awm",
                  {"thrown ak"},
                  1},
        swap_case{"first_in_hand_kept_with_havenoextra",
                  8,
                  {"ak"},
                  false,
                  true,
                  "awm",
                  4,
                  1,
                  "awm",
                  {},
                  1},
        swap_case{"second_in_hand_is_thrown_down_also_with_havenoextra",
                  8,
                  {"ak"},
                  true,
                  true,
                  "awm",
                  2,
                  4,
                  "awm",
                  {"thrown pushka"},
                  2},
        swap_case{"gun_of_the_other_slot_comes_into_hand",
                  8,
                  {"ak"},
                  false,
                  false,
                  "Pushka",
                  2,
                  1,
                  "pushka",
                  {},
                  std::nullopt},
        swap_case{"gun_in_hand_found_again", 8, {"ak"}, false, false, "ak", 2, 1, "ak", {}, 1},
        swap_case{
            "a_deagle_is_never_thrown_down", 1, {"ak"}, true, false, "awm", 2, 4, "awm", {}, 2},
        swap_case{"a_third_find_replaces_the_found_gun",
                  8,
                  {"ak", "awm"},
                  false,
                  false,
                  "minigun",
                  3,
                  1,
                  "minigun",
                  {"thrown ak", "thrown awm"},
                  1}),
    case_name<swap_case>);

TEST_F(loadout_fixture, ammunition_refills_only_the_gun_in_hand) {
    begin();
    take("ak");
    // Drained after the ak was taken, so that its 30 shots at the end come from the ammunition and
    // not from the pickup.
    drain_every_gun();
    take("Bullets");
    EXPECT_EQ(ammunition("ak").bullet_count, capacity);
    EXPECT_EQ(ammunition("pushka").bullet_count, drained) << "the gun on the back";
    EXPECT_EQ(bp->firstgunint, 2);
    EXPECT_EQ(bp->secondgunint, 1);
    EXPECT_EQ(h->gun.get(), h->ak.get());
    EXPECT_TRUE(thrown_down().empty());
    EXPECT_FALSE(chests_left());
}

TEST_F(loadout_fixture, medicine_adds_one_dose_and_leaves_the_guns_alone) {
    begin();
    const int doses = health->med_count;
    take("med");
    EXPECT_EQ(health->med_count, doses + 1);
    EXPECT_EQ(active_guns(), std::vector<std::string>{"pushka"});
    EXPECT_EQ(bp->firstgunint, 1);
    EXPECT_EQ(bp->secondgunint, 0);
    EXPECT_FALSE(chests_left());
}

// The item still exists during the second physics step, so the hero must remember having taken it.
// Without that, one press would add two doses.
TEST_F(loadout_fixture, an_item_is_taken_once_even_when_a_frame_holds_two_physics_steps) {
    begin();
    const int doses = health->med_count;
    offer("med");
    hold(btnchange);
    frames();           // the button sees the finger
    w.frame(2 * step);  // two physics steps before the frame's end removes the item
    release(btnchange);
    frames();
    EXPECT_EQ(health->med_count, doses + 1);
}

TEST_F(loadout_fixture, an_item_taken_is_not_taken_again_at_the_next_chest) {
    begin();
    const int doses = health->med_count;
    take("med");
    // The next chest's item lies out of the pickup sensor's reach.
    offer("ak", 0, {0, 1.5f});
    // The hero is inside a chest but no new item is reported. If the med were still remembered,
    // this press would add a second dose.
    swap();
    EXPECT_EQ(health->med_count, doses + 1);
    EXPECT_EQ(active_guns(), std::vector<std::string>{"pushka"});
}

// The item's box spans 1.25 to 1.75 above the hero's centre, while the chest's box surrounds the
// hero. The press therefore acts on the chest alone, and the slots must stay at 1 and 0.
TEST_F(loadout_fixture, swap_pressed_before_the_item_is_reported_takes_nothing_but_the_chest) {
    begin();
    // Out of the pickup sensor's reach: it never reports the item.
    game_object& item = offer("ak", 0, {0, 1.5f});
    const object_ref item_ref = &item;
    swap();
    EXPECT_FALSE(chests_left());
    EXPECT_TRUE(item_ref) << "the item stays where it is";
    EXPECT_EQ(bp->firstgunint, 1);
    EXPECT_EQ(bp->secondgunint, 0);
    EXPECT_EQ(active_guns(), std::vector<std::string>{"pushka"});
}

// The swap button and the chest sensor ----------------------------------------------------------

TEST_F(loadout_fixture, the_swap_button_shows_only_inside_a_chest_and_forgets_its_press) {
    begin();
    EXPECT_FALSE(btnchange->active_self());
    EXPECT_FALSE(h->guncollect->active_self());
    game_object& item = offer("ak", 0, {0, 1.5f});  // never reported, so nothing is taken
    ASSERT_TRUE(btnchange->active_self());
    EXPECT_TRUE(h->guncollect->active_self());
    ASSERT_TRUE(h->chest);
    EXPECT_EQ(h->chest->tag(), "chest");
    // Holds on to the chest independently, because the hero's own reference is cleared when the
    // chest is lost.
    const object_ref chest = h->chest;

    chest->set_position({chest->position().x + 10, chest->position().y, 0});
    frames();  // the chest sensor loses the chest
    // A press in the button's last shown frame.
    btnchange->get_component<movebotton>()->isclicked = true;
    // The button must be hidden and its press cleared together; a press kept while hidden would
    // act as soon as the button showed again.
    frames();
    EXPECT_FALSE(btnchange->active_self());
    EXPECT_FALSE(btnchange->get_component<movebotton>()->isclicked);
    EXPECT_FALSE(h->guncollect->active_self());
    EXPECT_FALSE(h->chest);
    // Gives a press that was wrongly kept time to take effect before the chest and the item are
    // checked.
    frames(3);
    EXPECT_TRUE(chest) << "the forgotten press takes nothing";
    EXPECT_TRUE(object_ref(&item));
}

// Slot buttons and pictures ---------------------------------------------------------------------

TEST_F(loadout_fixture, with_one_gun_the_slot_buttons_change_nothing) {
    begin();
    press(first_slot);
    EXPECT_EQ(active_guns(), std::vector<std::string>{"pushka"});
    EXPECT_EQ(on_back(), 0) << "no back model";
    press(second_slot);
    EXPECT_EQ(active_guns(), std::vector<std::string>{"pushka"});
    EXPECT_TRUE(bp->isfirst);
    EXPECT_FALSE(bp->issecond);
}

TEST_F(loadout_fixture, slot_buttons_swap_the_gun_in_hand_and_the_one_on_the_back) {
    begin();
    take("ak");
    // `back` is the battle number of the gun that is not in hand. With slots 2 and 1, the second
    // button puts the pushka in hand and the ak on the back, hence 2.
    struct press_case {
        const movebotton* slot;
        const char* in_hand;
        int back;
        bool first;
    };
    const press_case presses[] = {{second_slot, "pushka", 2, false},
                                  {first_slot, "ak", 1, true},
                                  {second_slot, "pushka", 2, false}};
    for (const press_case& p : presses) {
        press(p.slot);
        EXPECT_EQ(active_guns(), std::vector<std::string>{p.in_hand});
        EXPECT_EQ(h->gun->name(), p.in_hand);
        EXPECT_EQ(on_back(), p.back);
        EXPECT_EQ(bp->isfirst, p.first);
        EXPECT_EQ(bp->issecond, !p.first);
        // The guns change with the press, but the button looks are given 0.2 s to follow.
        run_for(0.2);
        EXPECT_EQ(first_slot->sprite->sprite(), p.first ? selected_look : other_look);
        EXPECT_EQ(second_slot->sprite->sprite(), p.first ? other_look : selected_look);
    }

    // The last press left the second slot in hand, so if the first button won here the gun would
    // change to the ak.
    hold(&first_slot->object());
    hold(&second_slot->object());
    frames(2);
    EXPECT_EQ(h->gun->name(), "pushka") << "with both held the second slot wins";
}

// A battle before any shop visit (no "gun" key) and one with the ump, which no chest gives: the
// starting gun shows in its slot and, once a found gun takes the first slot, waits in the second.
struct kept_case {
    const char* name;
    std::optional<int> equipped;
    const char* gun;
    // The gun's battle number, not the first or second slot. It serves as the expected picture,
    // back model and `secondgunint` alike.
    int slot;
};

class starting_gun_kept : public loadout_fixture,
                          public ::testing::WithParamInterface<kept_case> {};

// For the ump the slots go from 12 and 0 to 2 and 12 when the ak is found. The ump then has to be
// reachable through number 12 in the second picture list, the back models and the second button.
TEST_P(starting_gun_kept, after_a_find_in_the_other_slot_and_its_button_brings_it_back) {
    const kept_case& c = GetParam();
    begin(c.equipped);
    run_for(0.2);
    EXPECT_EQ(shown_entry(bp->pics), c.slot) << "its picture in the first slot";
    EXPECT_EQ(h->gun->name(), c.gun);

    take("ak");
    run_for(0.2);
    EXPECT_EQ(bp->firstgunint, 2);
    EXPECT_EQ(bp->secondgunint, c.slot);
    EXPECT_EQ(shown_entry(bp->pics_2), c.slot);
    EXPECT_EQ(on_back(), c.slot);

    press(second_slot);
    EXPECT_EQ(active_guns(), std::vector<std::string>{c.gun});
    EXPECT_EQ(h->gun->name(), c.gun);
}

INSTANTIATE_TEST_SUITE_P(first_battles, starting_gun_kept,
                         ::testing::Values(kept_case{"no_gun_key", std::nullopt, "deagle", 11},
                                           kept_case{"ump", 2, "ump", 12}),
                         case_name<kept_case>);

TEST_F(loadout_fixture, slot_pictures_follow_the_slots_within_0_2_s) {
    begin();
    run_for(0.2);
    EXPECT_EQ(shown_entry(bp->pics), 1) << "the starting pushka";
    EXPECT_EQ(shown_entry(bp->pics_2), 0) << "an empty second slot shows nothing";

    take("ak");
    run_for(0.2);
    EXPECT_EQ(shown_entry(bp->pics), 2);
    EXPECT_EQ(shown_entry(bp->pics_2), 1);
    // Lists are indexed by battle number minus one: the ak, number 2, is entry 1 and the pushka,
    // number 1, is entry 0.
    EXPECT_EQ(bp->firstgun_pic, bp->pics[1]);
    EXPECT_EQ(bp->secondgun_pic, bp->pics_2[0]);

    // With the second slot in hand the awm replaces the pushka, so the second picture goes from 1
    // to 4 while the first stays at 2.
    press(second_slot);
    take("awm");
    run_for(0.2);
    EXPECT_EQ(shown_entry(bp->pics), 2);
    EXPECT_EQ(shown_entry(bp->pics_2), 4);
}

// Without a loadout -----------------------------------------------------------------------------

struct exchange_case {
    const char* name;
    int equipped;
    loadout_mode mode;
    const char* found;
    int layer;
    const char* in_hand;
    std::vector<std::string> thrown;
    float shots;  ///< of the gun in hand afterwards; found guns keep what they had
};

class gun_exchange : public loadout_fixture, public ::testing::WithParamInterface<exchange_case> {};

// Without an enabled loadout there is a single gun, and the find takes its place. Since all guns
// start at 3 shots, a found ak must show 3, or 30 if it lay on layer 11. Finding the gun already
// in hand gives 30 on layer 0 too.
TEST_P(gun_exchange, the_found_gun_replaces_the_one_in_hand) {
    const exchange_case& c = GetParam();
    begin(c.equipped, c.mode);
    drain_every_gun();
    take(c.found, c.layer);
    ASSERT_TRUE(h->gun);
    EXPECT_EQ(h->gun->name(), c.in_hand);
    EXPECT_EQ(active_guns(), std::vector<std::string>{c.in_hand});
    EXPECT_EQ(ammunition(c.in_hand).bullet_count, c.shots);
    EXPECT_EQ(thrown_down(), c.thrown);
    EXPECT_FALSE(chests_left());
}

// The last case repeats the first with a loadout that is assigned but disabled, and expects the
// same outcome. The deagle, ump and groza cases expect nothing on the ground when the awm replaces
// them.
INSTANTIATE_TEST_SUITE_P(
    no_loadout, gun_exchange,
    ::testing::Values(
        exchange_case{
            "keeps_its_shots", 8, loadout_mode::absent, "ak", 0, "ak", {"thrown pushka"}, drained},
        exchange_case{"refilled_on_layer_11",
                      8,
                      loadout_mode::absent,
                      "ak",
                      refilling_layer,
                      "ak",
                      {"thrown pushka"},
                      capacity},
        exchange_case{"gun_in_hand_found_again_is_refilled",
                      8,
                      loadout_mode::absent,
                      "Pushka",
                      0,
                      "pushka",
                      {},
                      capacity},
        exchange_case{
            "deagle_not_thrown_down", 1, loadout_mode::absent, "awm", 0, "awm", {}, drained},
        exchange_case{"ump_not_thrown_down", 2, loadout_mode::absent, "awm", 0, "awm", {}, drained},
        exchange_case{
            "groza_not_thrown_down", 9, loadout_mode::absent, "awm", 0, "awm", {}, drained},
        exchange_case{"ammunition_refills_the_gun_in_hand",
                      8,
                      loadout_mode::absent,
                      "Bullets",
                      0,
                      "pushka",
                      {},
                      capacity},
        exchange_case{"a_disabled_loadout_counts_as_none",
                      8,
                      loadout_mode::disabled,
                      "ak",
                      0,
                      "ak",
                      {"thrown pushka"},
                      drained}),
    case_name<exchange_case>);

TEST_F(loadout_fixture, without_a_loadout_medicine_still_adds_a_dose) {
    begin(8, loadout_mode::absent);
    const int doses = health->med_count;
    take("med");
    EXPECT_EQ(health->med_count, doses + 1);
    EXPECT_EQ(active_guns(), std::vector<std::string>{"pushka"});
}

// A chest opened by the hero -------------------------------------------------------------------

TEST_F(loadout_fixture, the_item_a_chest_lays_out_is_within_the_swap_buttons_reach) {
    begin();
    // A seed under which the chest draws its ak (content 8).
    uint64_t seed = 1;
    // Repeats the chest's own draw with rising seeds until one gives 8. The range here must match
    // the one the chest uses.
    for (;; ++seed) {
        random::seed(seed);
        if (random::range(1, 12) == 8) break;
    }
    // The trial draw has advanced the generator, so it is seeded again to let the chest draw the
    // same 8. No other random draw may come between this line and the chest's.
    random::seed(seed);

    game_object& ak_pickup = w.create("ak pickup");
    ak_pickup.set_tag("ak");
    auto& pickup_box = ak_pickup.add_component<box_collider2d>();
    pickup_box.set_size({0.6f, 0.6f});
    pickup_box.set_trigger(true);
    // The template has to stay out of the tag search, so that the count of one below refers to the
    // copy laid out by the chest.
    w.templates().adopt("ak pickup", ak_pickup);

    // Standing on the floor with the hero, as a chest that has landed does.
    game_object& chest = w.create("chest");
    // Kept inactive until the script has its ak template, so that the chest wakes fully set up.
    chest.set_active(false);
    chest.set_tag("chest");
    // Half of the box height of 0.8 above the floor, which puts the bottom of the chest exactly on
    // it.
    chest.set_position({hero_at().x, floor_top + 0.4f, 0});
    auto& chest_box = chest.add_component<box_collider2d>();
    chest_box.set_size({1, 0.8f});
    chest_box.set_trigger(true);
    chest.add_component<combat::chestscript>().ak = template_ref{"ak pickup", &ak_pickup};
    chest.set_active(true);
    // This chest is not made by offer(), so chests_left() does not know it and the test tracks it
    // here.
    const object_ref chest_ref = &chest;
    frames(4);
    // Checks the seeding as well: with any other content there would be no ak, and the swap below
    // would have nothing to take.
    ASSERT_EQ(w.find_all_with_tag("ak").size(), 1u);

    swap();
    EXPECT_EQ(h->gun->name(), "ak");
    EXPECT_EQ(bp->firstgunint, 2);
    EXPECT_TRUE(w.find_all_with_tag("ak").empty());
    EXPECT_FALSE(chest_ref);
}

}  // namespace
}  // namespace lf::testing
