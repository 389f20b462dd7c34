// Pointer callbacks: press on the frontmost collider, release and drag to the pressed object
// wherever the pointer is, click only over the collider that got the press.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/collider2d.h"
#include "platform/key_bindings.h"
#include "platform/pointer_router.h"
#include "platform/world.h"

namespace lf {
namespace {
using list = std::vector<std::string>;

list& journal() {
    static list j;
    return j;
}

/// Notes every pointer callback as "object.what"; keeps the latest event.
class pointer_probe : public component {
    LF_COMPONENT(pointer_probe)
public:
    pointer_event last;
    void on_pointer_down(const pointer_event& e) override { note("down", e); }
    void on_pointer_up(const pointer_event& e) override { note("up", e); }
    void on_pointer_click(const pointer_event& e) override { note("click", e); }
    void on_pointer_drag(const pointer_event& e) override { note("drag", e); }

private:
    void note(const char* what, const pointer_event& e) {
        journal().push_back(object().name() + "." + what);
        last = e;
    }
};

class pointer_test : public ::testing::Test {
protected:
    // 120 pixels per world unit, world (0, 0) at the centre of the 1280 x 720 screen.
    pointer_test() {
        journal().clear();
        w.add_service(router);
        game_object& cam = w.create("camera");
        cam.set_tag("MainCamera");
        cam.add_component<camera>();
        cam.set_position({0, 0, -10});
        a = &button("a", {0, 0, 0});  // screen x 580..700, y 300..420
        b = &button("b", {2, 0, 0});  // screen x 820..940
    }
    ~pointer_test() override { w.remove_service(router); }

    game_object& button(const std::string& name, vec3 at, int layer = 0) {
        game_object& o = w.create(name);
        o.set_position(at);
        o.set_layer(layer);
        o.add_component<box_collider2d>();
        o.add_component<pointer_probe>();
        return o;
    }
    /// One frame with finger `id` at `at` (lifted when empty); returns that frame's callbacks.
    list frame(std::optional<vec2> at, int64_t id = 0) {
        journal().clear();
        if (at && w.input().is_down(id))
            w.input().move(id, *at);
        else if (at)
            w.input().press(id, *at);
        else
            w.input().release(id);
        w.frame(1.0 / 60);
        return journal();
    }

    world w;
    pointer_router router;
    game_object *a = nullptr, *b = nullptr;
};

TEST_F(pointer_test, press_release_click_and_drag) {
    const vec2 on_a{640, 360}, on_a2{690, 410}, on_b{880, 360}, empty{200, 600};
    struct case_ {
        const char* name;
        std::vector<std::optional<vec2>> path;  ///< finger place per frame; nullopt lifts it
        std::vector<list> frames;               ///< callbacks of each frame
    };
    std::vector<case_> cases = {
        {"click",
         {on_a, on_a2, on_a2, std::nullopt},
         {{"a.down"}, {"a.drag"}, {"a.drag"}, {"a.up", "a.click"}}},
        {"released over another button: up to the pressed one, no click",
         {on_a, on_b, std::nullopt},
         {{"a.down"}, {"a.drag"}, {"a.up"}}},
        {"slid off and back: still a click",
         {on_a, empty, on_a, std::nullopt},
         {{"a.down"}, {"a.drag"}, {"a.drag"}, {"a.up", "a.click"}}},
        {"pressed on nothing: sliding onto a button does nothing",
         {empty, on_a, std::nullopt},
         {{}, {}, {}}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<list> seen;
        for (auto& at : c.path) seen.push_back(frame(at));
        EXPECT_EQ(seen, c.frames);
    }
}

TEST_F(pointer_test, events_carry_screen_and_world_points) {
    auto& probe = *a->get_component<pointer_probe>();
    frame(vec2{640, 360});
    frame(vec2{700, 330});
    EXPECT_EQ(probe.last.screen, (vec2{700, 330}));
    EXPECT_NEAR(probe.last.world.x, 0.5f, 1e-5);
    EXPECT_NEAR(probe.last.world.y, -0.25f, 1e-5);
    frame(std::nullopt);  // the release is reported where the finger was last seen
    EXPECT_EQ(probe.last.screen, (vec2{700, 330}));
}

TEST_F(pointer_test, press_goes_to_the_frontmost_collider_on_any_layer) {
    button("front", {0.2f, 0, -1}, 10);  // overlaps a, nearer the camera, another layer
    EXPECT_EQ(frame(vec2{640, 360}), (list{"front.down"}));
    EXPECT_EQ(frame(std::nullopt), (list{"front.up", "front.click"}));
}

TEST_F(pointer_test, only_enabled_components_of_active_objects_hear) {
    auto& second = a->add_component<pointer_probe>();
    second.set_enabled(false);
    EXPECT_EQ(frame(vec2{640, 360}), (list{"a.down"}));
    a->set_active(false);
    EXPECT_EQ(frame(vec2{640, 360}), list{});
    a->set_active(true);
    second.set_enabled(true);
    EXPECT_EQ(frame(vec2{640, 360}), (list{"a.drag", "a.drag"}));
}

TEST_F(pointer_test, object_destroyed_mid_press_hears_nothing_more) {
    EXPECT_EQ(frame(vec2{640, 360}), (list{"a.down"}));
    w.destroy(*a);
    EXPECT_EQ(frame(vec2{640, 360}), (list{"a.drag"}));  // destroyed at the end of this frame
    EXPECT_EQ(frame(vec2{880, 360}), list{});            // still the same press: b gets nothing
    EXPECT_EQ(frame(std::nullopt), list{});
    EXPECT_EQ(frame(vec2{880, 360}), (list{"b.down"}));
}

TEST_F(pointer_test, pointer_is_the_first_real_finger_when_it_goes_down) {
    // A second finger does not press, nor does it become the pointer when the first lifts.
    EXPECT_EQ(frame(vec2{200, 600}, 0), list{});
    EXPECT_EQ(frame(vec2{640, 360}, 1), list{});
    EXPECT_EQ(frame(std::nullopt, 0), list{});
    EXPECT_EQ(frame(std::nullopt, 1), list{});
    // Key fingers never are the pointer: the mouse pressing b while a key holds a is b's press.
    EXPECT_EQ(frame(vec2{640, 360}, first_key_finger), list{});
    EXPECT_EQ(frame(vec2{880, 360}, -1), (list{"b.down"}));
    EXPECT_EQ(frame(std::nullopt, -1), (list{"b.up", "b.click"}));
    EXPECT_EQ(frame(std::nullopt, first_key_finger), list{});
}

}  // namespace
}  // namespace lf
