// Drawing: sprite, text and slider fields in scene files, drawing order, where objects land on
// the picture, raster sizes, and (only where a display exists) real frames in a window.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "support/faulty_vfs.h"
#include "support/temporary_assets.h"
#include "platform/asset_paths.h"
#include "platform/camera.h"
#include "platform/display.h"
#include "platform/log.h"
#include "platform/profile_store.h"
#include "platform/scene_dump.h"
#include "platform/scene_loader.h"
#include "platform/scene_manager.h"
#include "platform/slider.h"
#include "platform/sprite_renderer.h"
#include "platform/text_label.h"
#include "platform/texture_cache.h"
#include "platform/world.h"

namespace lf {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

/// A private assets folder per test, so files can be written freely.
class temp_assets : public ::testing::Test {
protected:
    testing::temporary_assets assets{"lf_render", {"scenes", "art"}};  // first: outlives the world
    // A reference into assets, so it must be declared after it.
    const fs::path& root = assets.root;
    fs::path write(const std::string& name, const std::string& text) { return assets.write(name, text); }
};

// Finds an object by its path in the dump and returns the fields of its first component of that
// type. With no match the result is a JSON null, so a comparison with expected fields fails and
// prints it.
json fields_in_dump(world& w, const std::string& object, const std::string& type) {
    json dump = dump_world(w);
    for (auto& o : dump["objects"])
        if (o["path"] == object)
            for (auto& c : o["components"])
                if (c["type"] == type) return c["fields"];
    return nullptr;
}

class drawable_files : public temp_assets {
protected:
    // Destroyed before the folder in the base class, so the world does not outlive its files.
    world w;
};

TEST_F(drawable_files, load_from_a_scene_file_and_dump_as_written) {
    // Both colour forms are used: hex for hero, number lists for ammo and bar. The plain object
    // gives no fields, so its dump further down shows the defaults.
    auto file = write("scenes/hud.json", R"({"objects": [
      {"name": "hero", "components": [
        {"type": "sprite_renderer", "sprite": "art/hero.svg", "color": "#ff000080", "sort_order": 3,
         "flip_x": true, "size": [1, 2]}]},
      {"name": "plain", "components": [{"type": "sprite_renderer"}]},
      {"name": "ammo", "components": [
        {"type": "text_label", "text": "29 / 30", "color": [1, 1, 0], "font_size": 0.25, "bold": true,
         "alignment": "right", "sort_order": 7}]},
      {"name": "bar", "components": [
        {"type": "slider", "value": 0.25, "size": [3, 0.5], "back_color": [0, 0, 0, 0.5],
         "fill_color": [1, 0, 0, 1], "sort_order": 2}]}]})");
    w.scenes().load_file(file);

    auto* hero = w.find("hero")->get_component<sprite_renderer>();
    EXPECT_EQ(hero->sprite().path, "art/hero.svg");
    // The last hex pair, 80, is 128, and 128 / 255 = 0.50196. The dump below writes the same value
    // as 0.5019608.
    EXPECT_NEAR(hero->color().a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(hero->sort_order, 3);
    EXPECT_TRUE(hero->flip_x);
    EXPECT_EQ(hero->size, (vec2{1, 2}));
    auto* label = w.find("ammo")->get_component<text_label>();
    EXPECT_EQ(label->text(), "29 / 30");
    EXPECT_EQ(label->alignment, text_align::right);
    EXPECT_TRUE(label->bold);
    EXPECT_EQ(w.find("bar")->get_component<slider>()->value(), 0.25f);

    // Colours are dumped as four numbers whichever form the scene file used.
    EXPECT_EQ(fields_in_dump(w, "hero", "sprite_renderer"),
              json::parse(R"({"sprite": "art/hero.svg", "color": [1, 0, 0, 0.5019608], "sort_order": 3,
                              "flip_x": true, "size": [1, 2]})"));
    EXPECT_EQ(fields_in_dump(w, "plain", "sprite_renderer"),
              json::parse(R"({"sprite": null, "color": [1, 1, 1, 1], "sort_order": 0, "flip_x": false,
                              "size": [0, 0]})"));
    // The file gave three numbers for this colour; the missing alpha is filled in as 1.
    EXPECT_EQ(fields_in_dump(w, "ammo", "text_label"),
              json::parse(R"({"text": "29 / 30", "color": [1, 1, 0, 1], "font_size": 0.25, "bold": true,
                              "alignment": "right", "sort_order": 7})"));
    EXPECT_EQ(fields_in_dump(w, "bar", "slider"),
              json::parse(R"({"value": 0.25, "size": [3, 0.5], "back_color": [0, 0, 0, 0.5],
                              "fill_color": [1, 0, 0, 1], "sort_order": 2})"));
}

TEST_F(drawable_files, a_bad_field_names_the_field_and_what_is_wrong) {
    struct bad {
        const char* component;
        const char* expected;
    } cases[] = {
        {R"({"type": "text_label", "alignment": "middle"})",
         R"(field 'alignment': expected "left", "center" or "right")"},
        {R"({"type": "sprite_renderer", "sprite": "../secret.svg"})", "field 'sprite': asset name"},
        {R"({"type": "sprite_renderer", "sprite": 5})", "field 'sprite': expected a sprite path"},
        {R"({"type": "slider", "value": "full"})", "field 'value': expected a number"},
    };
    for (const auto& c : cases) {
        // Wraps the one faulty component in an otherwise valid scene, so the error can come from
        // that field alone. The same file is overwritten for the next case.
        auto file = write("scenes/bad.json", std::string(R"({"objects": [{"name": "a", "components": [)") +
                                                 c.component + "]}]}");
        try {
            w.scenes().load_file(file);
            // Reached when the load did not throw, which is the failure here.
            ADD_FAILURE() << "loaded " << c.component;
        } catch (const scene_error& e) {
            // Looks for a part of the message, so the text around it may change. The object's name
            // is checked as well, because a scene author needs both to find the place.
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("object 'a'"), std::string::npos) << e.what();
        }
    }
}

TEST(slider_value, is_kept_between_0_and_1) {
    world w;
    auto& s = w.create("bar").add_component<slider>();
    // Values outside the range go to the nearer end: -0.5 to 0 and 1.5 to 1. NaN must become 0; it
    // needs care because comparisons with NaN are false, so a clamp built on them can let it
    // through.
    struct row {
        float given, kept;
    } rows[] = {{0.3f, 0.3f}, {-0.5f, 0}, {1.5f, 1}, {1, 1}, {0, 0}, {std::nanf(""), 0}};
    for (auto r : rows) {
        s.set_value(r.given);
        EXPECT_EQ(s.value(), r.kept) << r.given;
    }
}

TEST(draw_order, sort_order_then_farther_first_then_creation) {
    // Each row: a is drawn before b.
    struct row {
        // A key holds sort order, then depth z, then creation serial. In the last row order 5
        // beats 7, although the first object is nearer and younger, which would otherwise put it
        // later.
        draw_key a, b;
    } rows[] = {
        {{-1, 0, 9}, {0, 5, 1}},  // lower sort order first, whatever the depth or age
        {{0, 2, 9}, {0, 1, 1}},   // same order: the farther (larger z) first
        {{0, 1, 1}, {0, 1, 2}},   // same order and depth: the older first
        {{5, -3, 1}, {7, 10, 0}},
    };
    for (auto& r : rows) {
        EXPECT_TRUE(draws_before(r.a, r.b)) << r.a.sort_order << " " << r.a.z << " " << r.a.serial;
        // The reverse must be false, since a sort needs a strict ordering to work with.
        EXPECT_FALSE(draws_before(r.b, r.a));
    }
    // Worked through: serial 3 has order -2 and comes first. Among those of order 0, serial 5 is
    // farthest at z = 3, then 2 and 4 share z = 0 and go by age. Serial 1 with order 1 is drawn
    // last, on top.
    std::vector<draw_item> items{{{1, 0, 1}}, {{0, 0, 4}}, {{0, 3, 5}}, {{0, 0, 2}}, {{-2, 0, 3}}};
    sort_for_drawing(items);
    std::vector<uint64_t> serials;
    for (auto& i : items) serials.push_back(i.key.serial);
    EXPECT_EQ(serials, (std::vector<uint64_t>{3, 5, 2, 4, 1}));
}

TEST(draw_order, drawables_are_listed_only_while_active_and_enabled) {
    world w;
    auto& a = w.create("a");
    auto& s = a.add_component<sprite_renderer>();
    // The label's object is a child of a, so that the steps below can show what the parent's state
    // does to it.
    auto& label = w.create("b", &a).add_component<text_label>();
    auto listed = [](drawable& d) {
        // The list is shared by the whole process rather than kept per world, so the lookup goes
        // by address.
        auto& live = drawable::live();
        return std::find(live.begin(), live.end(), &d) != live.end();
    };
    EXPECT_TRUE(listed(s) && listed(label));
    // Serials rise with creation, which is what makes the age rule in the drawing order work.
    EXPECT_LT(s.key().serial, label.key().serial);
    // Disabling one component takes out that component alone; the child's label stays listed.
    s.set_enabled(false);
    EXPECT_FALSE(listed(s));
    EXPECT_TRUE(listed(label));
    // Deactivating the parent takes the child's label out too, although the child itself was not
    // touched.
    a.set_active(false);
    EXPECT_FALSE(listed(label));
    a.set_active(true);
    s.set_enabled(true);
    EXPECT_TRUE(listed(s) && listed(label));
    w.destroy(a);
    // destroy() leaves the removal to this flush. Afterwards the child must be gone with its
    // parent, and the list is empty as long as no earlier test has left a drawable alive.
    w.flush_destroys();
    EXPECT_TRUE(drawable::live().empty());
}

TEST(projection, places_objects_on_the_picture) {
    world w;
    const view_transform view{{1, 0}, 100, {1280, 720}};  // camera at x = 1, 100 px per unit
    // The picture's centre is (640, 360), and y grows upwards in the world but downwards on
    // screen. So for "plain", x is 640 + (3 - 1) * 100 = 840 and y is 360 - 100 = 260. Its 0.5 x
    // 0.2 units become 50 x 20 px.
    struct row {
        const char* what;
        vec3 position, euler, scale;
        bool parent_yaw, flip_x;
        // Added in the object's own space, so it turns with it. (0.5, 0.25) unturned gives 640 +
        // 50 and 360 - 25; with yaw 180, 0.5 goes left to 590; turned 90 degrees, it points up to
        // y = 310.
        vec2 offset;
        vec2 center, size;
        // Screen angles run clockwise, so a turn of 90 degrees to the left comes out as -90.
        // Mirroring reverses the direction, so 30 under a yaw of 180 stays 30.
        float angle;
        bool mirrored;
    } rows[] = {
        {"plain", {3, 1, 0}, {}, {1, 1, 1}, false, false, {}, {840, 260}, {50, 20}, 0, false},
        {"scaled", {1, 0, 0}, {}, {2, 3, 1}, false, false, {}, {640, 360}, {100, 60}, 0, false},
        {"turned 90 left", {1, 0, 0}, {0, 0, 90}, {1, 1, 1}, false, false, {}, {640, 360}, {50, 20}, -90, false},
        {"yaw 180", {1, 0, 0}, {0, 180, 0}, {1, 1, 1}, false, false, {}, {640, 360}, {50, 20}, 0, true},
        {"negative x scale", {1, 0, 0}, {}, {-1, 1, 1}, false, false, {}, {640, 360}, {50, 20}, 0, true},
        {"flip_x", {1, 0, 0}, {}, {1, 1, 1}, false, true, {}, {640, 360}, {50, 20}, 0, true},
        {"flip_x undoes yaw 180", {1, 0, 0}, {0, 180, 0}, {1, 1, 1}, false, true, {}, {640, 360}, {50, 20}, 0, false},
        {"offset", {1, 0, 0}, {}, {1, 1, 1}, false, false, {0.5f, 0.25f}, {690, 335}, {50, 20}, 0, false},
        {"offset, yaw 180", {1, 0, 0}, {0, 180, 0}, {1, 1, 1}, false, false, {0.5f, 0}, {590, 360}, {50, 20}, 0, true},
        {"offset, turned 90", {1, 0, 0}, {0, 0, 90}, {1, 1, 1}, false, false, {0.5f, 0}, {640, 310}, {50, 20}, -90, false},
        // A gun aimed 30 degrees up under a character facing left: mirrored, tilted up-left.
        {"turned 30 under yaw 180", {-1, 0, 0}, {0, 0, 30}, {1, 1, 1}, true, false, {}, {640, 360}, {50, 20}, 30, true},
    };
    for (auto& r : rows) {
        game_object* parent = nullptr;
        // With the parent turned by 180 degrees, the local x of -1 becomes 1 in the world. That is
        // where the camera stands, hence the centre at (640, 360).
        if (r.parent_yaw) {
            parent = &w.create("body");
            parent->set_local_euler_angles({0, 180, 0});
        }
        auto& o = w.create(r.what, parent);
        o.set_local_position(r.position);
        o.set_local_euler_angles(r.euler);
        o.set_local_scale(r.scale);
        screen_quad q = project(o, r.offset, {0.5f, 0.2f}, r.flip_x, view);
        EXPECT_NEAR(q.center.x, r.center.x, 1e-3) << r.what;
        EXPECT_NEAR(q.center.y, r.center.y, 1e-3) << r.what;
        EXPECT_NEAR(q.size.x, r.size.x, 1e-3) << r.what;
        EXPECT_NEAR(q.size.y, r.size.y, 1e-3) << r.what;
        EXPECT_NEAR(q.angle, r.angle, 1e-3) << r.what;
        EXPECT_EQ(q.mirrored, r.mirrored) << r.what;
    }
}

TEST(raster_step, rounds_up_to_steps_of_a_fourth_root_of_two) {
    // Steps are 2^(k/4), rounded up so that a raster is not stretched. 1.2 lies just above 2^0.25
    // = 1.189 and goes to 2^0.5 = 1.414; 0.6 lies just above 2^-0.75 = 0.595 and goes to 2^-0.5 =
    // 0.707.
    struct row {
        float need, largest, step;
    } rows[] = {
        {1, 8, 1},
        {1.1f, 8, std::exp2(0.25f)},
        {1.2f, 8, std::exp2(0.5f)},
        {2, 8, 2},
        {0.6f, 8, std::exp2(-0.5f)},
        {5, 3, 3},              // no larger than the texture size allows
        {0.001f, 8, 1.0f / 16}, // nor smaller than a sixteenth
        {0, 8, 1.0f / 16},
    };
    // The cap wins over the steps: 5 with a largest of 3 gives exactly 3, though that is no step.
    // A need of 0 must give the lower bound, as it has no logarithm to round.
    for (auto r : rows) EXPECT_NEAR(raster_step(r.need, r.largest), r.step, 1e-5) << r.need;
}

TEST(headless, drawables_keep_their_fields_and_touch_no_video) {
    // A precondition: tests that open a window must have shut video down again before this one
    // runs.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    world w;
    auto& o = w.create("hud");
    auto& s = o.add_component<sprite_renderer>();
    auto& label = o.add_component<text_label>();
    // The file does not exist. Without a display the path is just kept, not loaded.
    s.set_sprite({"art/missing.svg"});
    s.set_color({1, 0, 0, 0.5f});
    label.set_text("12");
    for (int i = 0; i < 5; ++i) w.frame(1.0 / 60);
    EXPECT_EQ(s.sprite().path, "art/missing.svg");
    EXPECT_EQ(s.color(), (color{1, 0, 0, 0.5f}));
    EXPECT_EQ(label.text(), "12");
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

// In a window (skipped without a display; run under xvfb-run) --------------------------------

struct rgb {
    // Signed and wider than a byte, so that near() can subtract channels without wrapping. Alpha
    // is left out.
    int r, g, b;
};

/// A PNG read back as pixels.
class picture {
public:
    explicit picture(const fs::path& file) {
        SDL_Surface* loaded = IMG_Load(file.string().c_str());
        // Converted so that the bytes in memory are red, green, blue, alpha on machines of either
        // byte order, whatever format the PNG had. If loading fails, surface_ stays null, and
        // loaded() has to be checked before the size or the pixels are used.
        if (loaded) surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        // Freeing null does nothing, so a failed load needs no branch here.
        SDL_FreeSurface(loaded);
    }
    ~picture() { SDL_FreeSurface(surface_); }
    bool loaded() const { return surface_ != nullptr; }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    rgb at(int x, int y) const {
        // Rows are pitch bytes apart, which can be more than width * 4 because of padding. The
        // position is not checked, so it must lie inside the picture.
        auto* p = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }
    /// Pixels in the rectangle [x0, x1) x [y0, y1) for which `test` holds.
    template <class F>
    int count(int x0, int y0, int x1, int y1, F test) const {
        // The right and bottom edges are left out, so neighbouring rectangles share no pixel, and
        // (0, 0, 960, 90) covers exactly 960 * 90 pixels.
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += test(at(x, y)) ? 1 : 0;
        return n;
    }

private:
    SDL_Surface* surface_ = nullptr;
};

// Compares channel by channel, to allow for rounding and smoothing: with a slack of 8, 59 still
// matches 51 but 60 does not.
bool near(rgb a, rgb b, int slack = 8) {
    return std::abs(a.r - b.r) <= slack && std::abs(a.g - b.g) <= slack && std::abs(a.b - b.b) <= slack;
}

::testing::AssertionResult looks(rgb got, rgb want) {
    if (near(got, want)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << got.r << ", " << got.g << ", " << got.b
                                         << ") instead of (" << want.r << ", " << want.g << ", "
                                         << want.b << ")";
}

constexpr rgb black{0, 0, 0}, red{255, 0, 0}, blue{0, 0, 255}, cyan{0, 255, 255},
    magenta{255, 0, 255}, background{51, 77, 102};

class in_window : public temp_assets {
protected:
    void SetUp() override {
        // A skip in SetUp leaves out the test body, but TearDown still runs, with w and screen
        // null.
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video: " << SDL_GetError();
        // White, because a tint multiplies the picture's colours: the sprite then shows exactly
        // the tint.
        write("art/white.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">
            <rect width="100" height="100" fill="#ffffff"/></svg>)");
        // Red on the left and blue on the right, so that a mirrored sprite can be told from a
        // plain one. At 100 px wide the picture covers one unit.
        write("art/halves.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50">
            <rect width="50" height="50" fill="#ff0000"/><rect x="50" width="50" height="50" fill="#0000ff"/></svg>)");
        w = std::make_unique<world>();
        screen = std::make_unique<display>(*w, window_options{"render test", 1280, 720, false});
        auto& cam = w->create("camera");
        cam.set_tag("MainCamera");
        cam.set_local_position({0, 0, -10});
        auto& c = cam.add_component<camera>();
        // The size is half the visible height, so the 720 px picture shows 6 units: 720 / 6 = 120.
        c.view_size = 3;  // 120 px per unit in a 720 px picture
        c.background = {0.2f, 0.3f, 0.4f, 1};
    }
    void TearDown() override {
        // Null when SetUp skipped, in which case there is nothing to take down.
        if (!w) return;
        // The display was built on the world, so it goes first. Video is shut down last, after the
        // window that needs it.
        screen.reset();
        w.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        temp_assets::TearDown();
    }
    // Returns the component so that a caller can go on to set its order, size or rotation. With
    // the default tint the picture keeps its own colours.
    sprite_renderer& sprite(const char* name, vec3 at, const char* file, color tint = {}) {
        auto& o = w->create(name);
        o.set_local_position(at);
        auto& s = o.add_component<sprite_renderer>();
        s.set_sprite({file});
        s.set_color(tint);
        return s;
    }
    picture shot() {
        // Runs one frame before saving, so a change made just before shot() is in the picture.
        // Each call therefore also moves the world on by 1/60 s and overwrites the last file.
        w->frame(1.0 / 60);
        fs::path file = root / "shot.png";
        EXPECT_TRUE(screen->save_screenshot(file));
        return picture(file);
    }
    /// Waits (events pumped) until the window's drawable size is `size`.
    bool wait_for_size(vec2 size) {
        // A resize is carried out by the window system some time after it is asked for. This tries
        // for about two seconds, 200 times 10 ms, before giving up.
        for (int i = 0; i < 200; ++i) {
            screen->poll_events({});
            screen->screen().refresh_view();
            if (screen->screen().view().window == size) return true;
            SDL_Delay(10);
        }
        return false;
    }
    std::unique_ptr<world> w;
    std::unique_ptr<display> screen;
};

TEST_F(in_window, draws_sprites_in_order_tinted_mirrored_and_text) {
    // Three sprites share this spot. Blue is farther away, and green is nearest but has the lower
    // sort order, so red must end on top although it was created first.
    sprite("red", {-2, 0, 0}, "art/white.svg", {1, 0, 0, 1});
    sprite("farther", {-2, 0, 5}, "art/white.svg", {0, 0, 1, 1});
    sprite("below", {-2, 0, -5}, "art/white.svg", {0, 1, 0, 1}).sort_order = -1;
    // Created before the yellow one, so drawing by age alone would put yellow on top. Cyan at this
    // spot proves that depth decides.
    sprite("near", {0, -2, 0}, "art/white.svg", {0, 1, 1, 1});
    sprite("far", {0, -2, 1}, "art/white.svg", {1, 1, 0, 1});
    sprite("halves", {2, -2, 0}, "art/halves.svg");
    sprite("facing left", {2, 0, 0}, "art/halves.svg").object().set_local_euler_angles({0, 180, 0});
    sprite("missing", {-4, -2, 0}, "art/nothing_here.svg");
    auto& hello = w->create("hello");
    hello.set_local_position({0, 2, 0});
    auto& label = hello.add_component<text_label>();
    label.set_text("HELLO");
    label.font_size = 0.8f;
    label.bold = true;

    std::vector<std::string> errors;
    log::set_sink([&](log::level l, std::string_view m) {
        if (l == log::level::error) errors.emplace_back(m);
    });
    // This first picture is thrown away. The extra frame gives an error that is logged per frame
    // the chance to appear twice.
    shot();
    picture p = shot();
    // The sink refers to the local vector, so it is taken out before the ASSERT lines, which may
    // leave the test early.
    log::reset_sink();
    ASSERT_TRUE(p.loaded());
    ASSERT_EQ(p.width(), 1280);
    ASSERT_EQ(p.height(), 720);
    // World (x, y) is at pixel (640 + 120 x, 360 - 120 y).
    EXPECT_TRUE(looks(p.at(400, 360), red));   // on top of the farther one and the lower order
    EXPECT_TRUE(looks(p.at(640, 600), cyan));  // nearer over farther
    // The sprite at x = 2 is centred on pixel 880, so 860 lies in its left half and 900 in its
    // right half.
    EXPECT_TRUE(looks(p.at(860, 600), red));   // left half of the picture
    EXPECT_TRUE(looks(p.at(900, 600), blue));
    EXPECT_TRUE(looks(p.at(860, 360), blue));  // yaw 180: mirrored
    EXPECT_TRUE(looks(p.at(900, 360), red));
    // The missing file's sprite at (-4, -2) lands on 640 - 480 = 160 and 360 + 240 = 600, and is
    // drawn in magenta instead of being left out.
    EXPECT_TRUE(looks(p.at(160, 600), magenta));
    EXPECT_TRUE(looks(p.at(640, 360), background));
    ASSERT_EQ(errors.size(), 1u);  // one line for the missing file, not one per frame
    EXPECT_NE(errors[0].find("art/nothing_here.svg"), std::string::npos);
    // The text: white letters about 0.8 units (96 px) high around (640, 120), nothing beside it.
    auto white = [](rgb c) { return near(c, {255, 255, 255}, 40); };
    // The rectangle holds 400 * 120 = 48000 pixels. Fewer than 2000 lit would mean hardly any
    // letters, and more than half would mean a filled block instead of text.
    int lit = p.count(440, 60, 840, 180, white);
    EXPECT_GT(lit, 2000);
    EXPECT_LT(lit, 400 * 120 / 2);
    EXPECT_EQ(p.count(900, 60, 1200, 180, white), 0);
}

TEST_F(in_window, keeps_16_to_9_with_black_bars_in_a_4_to_3_window) {
    sprite("red", {-2, 0, 0}, "art/white.svg", {1, 0, 0, 1});
    SDL_SetWindowSize(screen->screen().sdl_window(), 960, 720);
    ASSERT_TRUE(wait_for_size({960, 720}));
    picture p = shot();
    ASSERT_TRUE(p.loaded());
    ASSERT_EQ(p.width(), 960);
    ASSERT_EQ(p.height(), 720);
    // Code that asks for the screen size gets the 16 to 9 picture, not the window: 960 * 9 / 16 =
    // 540.
    EXPECT_EQ(screen_size::get(), (vec2{960, 540}));
    // The 960 x 540 picture sits between bars of 90 px above and below.
    auto is_black = [](rgb c) { return near(c, black, 2); };
    EXPECT_EQ(p.count(0, 0, 960, 90, is_black), 960 * 90);
    EXPECT_EQ(p.count(0, 630, 960, 720, is_black), 960 * 90);
    // Two pixels inside the picture, whose edges are at 90 and 630, so bars that are too thick
    // would show here.
    EXPECT_TRUE(looks(p.at(480, 92), background));
    EXPECT_TRUE(looks(p.at(480, 627), background));
    EXPECT_TRUE(looks(p.at(2, 360), background));
    // 90 px per unit now: x = -2 is 180 px left of the centre.
    EXPECT_TRUE(looks(p.at(300, 360), red));
    // At 90 px per unit the sprite reaches 45 px to the left, to 255, so 250 is background. Still
    // drawn at 120 px per unit, it would reach 240 and cover this pixel.
    EXPECT_TRUE(looks(p.at(300 - 50, 360), background));
}

TEST_F(in_window, renders_text_again_only_when_text_or_size_changes) {
    auto& o = w->create("label");
    auto& label = o.add_component<text_label>();
    label.set_text("29 / 30");
    // Runs two frames and returns the total since the start. A label rendered afresh in each frame
    // would raise the count by two instead of one.
    auto renders = [&] {
        w->frame(1.0 / 60);
        w->frame(1.0 / 60);
        return screen->drawing().stats().text_renders;
    };
    EXPECT_EQ(renders(), 1);
    // The colour does not call for a new render, so the count must stay at 1.
    label.set_color({1, 0, 0, 1});
    EXPECT_EQ(renders(), 1);
    // So small a change in size is met by stretching the existing text; the doubling further down
    // is not.
    o.set_local_scale({1.05f, 1.05f, 1});
    EXPECT_EQ(renders(), 1);
    label.set_text("28 / 30");
    EXPECT_EQ(renders(), 2);
    o.set_local_scale({2, 2, 1});
    EXPECT_EQ(renders(), 3);
    label.bold = true;
    EXPECT_EQ(renders(), 4);
}

TEST_F(in_window, rasterises_svg_again_when_drawn_much_larger_or_smaller) {
    auto& s = sprite("big", {0, 0, 0}, "art/halves.svg");
    // Returns the running total, so the checks below compare with the first count.
    auto rasterised = [&](int frames) {
        for (int i = 0; i < frames; ++i) w->frame(1.0 / 60);
        return screen->drawing().stats().rasterisations;
    };
    int first = rasterised(3);  // 120 px per unit: one load, one sharper raster
    EXPECT_EQ(first, 2);
    // At 120 px per unit and 100 picture pixels per unit, scale 4 needs 4.8, which rounds up to
    // the step 2^2.5 = 5.66. Scale 4.2 needs 5.04 and ends on the same step, so the raster is
    // kept.
    s.object().set_local_scale({4, 4, 1});
    EXPECT_EQ(rasterised(3), first + 1);
    s.object().set_local_scale({4.2f, 4.2f, 1});  // within the same step
    EXPECT_EQ(rasterised(3), first + 1);
    s.object().set_local_scale({1, 1, 1});
    // A larger raster is made within a few frames, but a smaller one has to wait for shrink_after
    // frames. This stops five frames short of that; the next ten go past it and must give exactly
    // one new raster.
    EXPECT_EQ(rasterised(texture_cache::shrink_after - 5), first + 1);  // not at once
    EXPECT_EQ(rasterised(10), first + 2);
}

TEST_F(in_window, f11_and_alt_enter_toggle_full_screen) {
    // Builds the key event by hand and passes it straight to the window, so neither keyboard focus
    // nor the event queue plays a part. The empty braces zero the fields that are not set.
    auto key = [&](SDL_Keycode k, Uint16 mod) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        e.key.keysym.mod = mod;
        screen->screen().handle_event(e);
    };
    window& win = screen->screen();
    ASSERT_FALSE(win.fullscreen());
    key(SDLK_F11, KMOD_NONE);
    EXPECT_TRUE(win.fullscreen());
    // Comes while the window is full screen, so this also shows that the second shortcut undoes
    // the first.
    key(SDLK_RETURN, KMOD_LALT);
    EXPECT_FALSE(win.fullscreen());
    key(SDLK_RETURN, KMOD_NONE);  // Enter alone is the game's
    EXPECT_FALSE(win.fullscreen());
}

TEST_F(in_window, the_unsaved_notice_shows_over_any_scene_while_the_profile_is_held) {
    // Copies the real plate from the project's assets into the private folder, since that is where
    // this world looks for its art.
    std::ifstream plate(fs::path(LF_ASSET_DIR) / "art/notice_unsaved.svg");
    write("art/notice_unsaved.svg", std::string(std::istreambuf_iterator<char>(plate), {}));
    // At 120 px per unit this blue area covers x from 160 to 1120 and y from 0 to 240. The pixels
    // tested below are blue unless the notice covers them.
    sprite("under", {0, 2, 0}, "art/white.svg", {0, 0, 1, 1}).size = {8, 2};  // where the notice goes
    // Installed before the store opens its file, so that the refusal below can reach it.
    testing::faulty_vfs::install();
    // Drops the log lines that the refused write would cause.
    log::set_sink([](log::level, std::string_view) {});
    profile_store store(root / "profile.db");
    w->set_profile(&store);
    // Loose bounds for the pale letters, with the next test for the dark red plate, so that
    // smoothing at the edges of the drawing does not matter.
    auto light = [](rgb c) { return c.r > 200 && c.g > 180 && c.b > 150; };
    auto on_plate = [](rgb c) { return c.r > 40 && c.r < 110 && c.g < 50 && c.b < 60; };

    // Checked before a write is refused, to show that the notice is not there from the start.
    EXPECT_TRUE(looks(shot().at(540, 100), blue));
    testing::faulty_vfs::refuse_writes(true);
    // The refused write becomes a held one, and that is what makes the notice appear in the next
    // frame.
    store.write("money", 5);
    picture held = shot();
    EXPECT_TRUE(on_plate(held.at(540, 100)));
    // The area is 220 x 37 = 8140 pixels; a plate without its words would stay below 250 light
    // ones.
    EXPECT_GT(held.count(560, 95, 780, 132, light), 250) << "the words";
    EXPECT_TRUE(looks(held.at(640, 160), blue)) << "below it the scene shows";
    testing::faulty_vfs::refuse_writes(false);
    // Saves at once rather than waiting for the timed retry, so the very next picture must be
    // clear of the notice.
    store.save_held();
    EXPECT_TRUE(looks(shot().at(540, 100), blue)) << "gone once saved";
    // The world keeps a pointer to the local store and outlives it until TearDown, so the pointer
    // is cleared first.
    w->set_profile(nullptr);
    log::reset_sink();
}

}  // namespace
}  // namespace lf
