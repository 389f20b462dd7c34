// The scenery pieces in assets/templates/scenery_*.json: each loads through the template store,
// is pure decoration standing on its base point (also when a generator scales it), and draws
// its own pictures, none of them missing.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "level_fixture.h"
#include "support/error_log.h"
#include "platform/asset_paths.h"
#include "platform/box_collider3d.h"
#include "platform/camera.h"
#include "platform/collider2d.h"
#include "platform/display.h"
#include "platform/log.h"
#include "platform/sprite_renderer.h"
#include "platform/texture_cache.h"

namespace lf::testing {
namespace {
namespace fs = std::filesystem;

// Names come without their extension, as the template store is asked for them. Directory order is
// unspecified, so sorting keeps the order of checks and messages steady.
std::vector<std::string> scenery_template_names() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(asset_paths::root() / "templates")) {
        const std::string stem = entry.path().stem().string();
        if (entry.path().extension() == ".json" && stem.rfind("scenery_", 0) == 0) names.push_back(stem);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Lists an object before its children and skips references whose object is gone.
void collect(game_object& o, std::vector<game_object*>& out) {
    out.push_back(&o);
    for (const object_ref& child : o.children())
        if (child) collect(*child, out);
}
std::vector<game_object*> tree_of(game_object& root) {
    std::vector<game_object*> out;
    collect(root, out);
    return out;
}

class scenery_templates : public level_fixture {
protected:
    const std::vector<std::string> names = scenery_template_names();
    error_log errors;

    game_object& place(const std::string& name, vec3 at, float size = 1) {
        template_store& store = w.templates();
        game_object& copy = store.instantiate(store.get(name), at, quat::identity(), &scenery);
        // Replaces whatever scale the template's root had, with z held at 1, just as a generator
        // sizes its copies.
        copy.set_local_scale({size, size, 1});
        return copy;
    }
    /// The lowest edge of the piece's pictures, in world units.
    static float lowest_edge(game_object& root) {
        // Half the scaled height is taken off each sprite's centre, so a centre at 3.5 with height
        // 2 at scale 1.5 reaches down to 2. Rotation is not counted, and a piece without sprites
        // returns the huge start value.
        float lowest = 1e9f;
        for (game_object* o : tree_of(root))
            for (sprite_renderer* s : o->get_components<sprite_renderer>())
                lowest = std::min(lowest, o->position().y - s->size.y * o->lossy_scale().y / 2);
        return lowest;
    }
};

TEST_F(scenery_templates, each_loads_as_decoration_behind_the_fighters_standing_on_its_base) {
    // Without this floor an empty folder would leave the loop nothing to check and the test would
    // pass.
    ASSERT_GE(names.size(), 6u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // A piece stays on its base at each size only if its parts are laid out from the base
        // point: offsets and heights then grow together.
        for (float size : {1.0f, 0.7f, 1.5f}) {
            game_object& copy = place(name, {4, 2, 1}, size);
            int sprites = 0;
            for (game_object* o : tree_of(copy)) {
                EXPECT_TRUE(o->get_components<collider2d>().empty()) << o->path() << " would block fighters";
                EXPECT_TRUE(o->get_components<collider3d>().empty()) << o->path();
                for (sprite_renderer* s : o->get_components<sprite_renderer>()) {
                    ++sprites;
                    EXPECT_LT(s->sort_order, 0) << o->path() << " draws over the fighters";
                    // The piece is placed at z 1, so this allows its parts an offset backwards but
                    // none towards the front.
                    EXPECT_GE(o->position().z, 1.0f) << o->path() << " stands in front of its place";
                    EXPECT_TRUE(fs::exists(asset_paths::resolve(s->sprite().path))) << s->sprite().path;
                }
            }
            EXPECT_GT(sprites, 0);
            EXPECT_NEAR(lowest_edge(copy), 2.0f, 1e-4) << "at size " << size << ", not on its base";
        }
    }
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.lines.empty()) << errors.lines.front();
}

// A software renderer needs no video device: each picture is read and rasterised as the game does.
TEST_F(scenery_templates, each_picture_rasterises_at_the_proportions_of_its_art) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(target, nullptr) << SDL_GetError();
    SDL_Renderer* software = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(software, nullptr) << SDL_GetError();
    {
        // The inner block ends the cache's life while its renderer still exists, since textures
        // belong to the renderer that made them.
        texture_cache pictures(software);
        for (const std::string& name : names) {
            for (game_object* o : tree_of(w.templates().get(name)))
                for (sprite_renderer* s : o->get_components<sprite_renderer>()) {
                    SCOPED_TRACE(name + ": " + s->sprite().path);
                    texture* t = pictures.get(s->sprite().path);
                    ASSERT_NE(t, nullptr);
                    // Only the ratios are compared, so a sprite may be drawn at any scale: 2 by 1
                    // matches art of 4 by 2.
                    EXPECT_NEAR(s->size.x / s->size.y, t->units.x / t->units.y, 0.01f) << "stretched";
                }
        }
    }
    // The renderer draws into the surface, so it has to go first.
    SDL_DestroyRenderer(software);
    SDL_FreeSurface(target);
    EXPECT_TRUE(errors.lines.empty()) << errors.lines.front();
}

/// A PNG read back as RGBA pixels.
class picture {
public:
    explicit picture(const fs::path& file) {
        if (SDL_Surface* loaded = IMG_Load(file.string().c_str())) {
            // This format puts the bytes in the order red, green, blue, alpha on any machine,
            // which the pixel reader relies on. If loading fails the pointer stays null, and
            // freeing null does nothing.
            surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~picture() { SDL_FreeSurface(surface_); }
    // A copy would free the same surface twice.
    picture(const picture&) = delete;
    picture& operator=(const picture&) = delete;
    bool loaded() const { return surface_ != nullptr; }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    /// Pixel (x, y) counted from the bottom left, like screen points.
    SDL_Color at(int x, int y) const {
        // Rows are stored from the top, so in a picture 720 high y 0 is row 719. Rows are stepped
        // by pitch, which may be more than width times 4. Needs a loaded picture and a point
        // inside it.
        const int row = surface_->h - 1 - y;
        const Uint8* p = static_cast<const Uint8*>(surface_->pixels) + row * surface_->pitch + x * 4;
        return {p[0], p[1], p[2], 255};
    }

private:
    SDL_Surface* surface_ = nullptr;
};

// Compares each channel on its own and ignores alpha: with the default slack, 64 matches 74 but
// not 75.
bool near(SDL_Color a, SDL_Color b, int slack = 10) {
    return std::abs(a.r - b.r) <= slack && std::abs(a.g - b.g) <= slack && std::abs(a.b - b.b) <= slack;
}

// Draws real frames: on the desktop's display, else on SDL's offscreen video driver.
class scenery_in_a_frame : public scenery_templates {
protected:
    static constexpr SDL_Color backdrop{0, 64, 128, 255};
    // The process id keeps test runs going on side by side from overwriting each other's picture.
    fs::path shot = fs::temp_directory_path() / ("lf_level_shot_" + std::to_string(::getpid()) + ".png");
    std::unique_ptr<display> screen;

    void SetUp() override {
        // Must come before the video start below, which picks the driver. A driver or display set
        // in the environment is left in charge.
        if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video: " << SDL_GetError();
        try {
            screen = std::make_unique<display>(w, window_options{"scenery test", 1280, 720, false});
        } catch (const std::exception& e) {
            GTEST_SKIP() << e.what();
        }
        cam->background = {backdrop.r / 255.0f, backdrop.g / 255.0f, backdrop.b / 255.0f, 1};
    }
    void TearDown() override {
        // Also runs after a skipped SetUp, when there may be no window and no picture to remove.
        // The window is closed before the video system it depends on is shut down.
        const bool opened = screen != nullptr;
        screen.reset();
        if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (opened) fs::remove(shot);
    }
};

TEST_F(scenery_in_a_frame, each_piece_draws_its_pictures_with_none_missing) {
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        game_object& copy = place(name, {0, -2.5f, 1});
        frames();
        ASSERT_TRUE(screen->save_screenshot(shot));
        picture p(shot);
        ASSERT_TRUE(p.loaded());
        int missing = 0, drawn = 0, outside = 0, inside = 0;
        // The piece's pictures lie within its sprites' rectangles; the rest is backdrop.
        std::vector<std::pair<vec3, vec3>> boxes;
        for (game_object* o : tree_of(copy))
            for (sprite_renderer* s : o->get_components<sprite_renderer>()) {
                // The corners come from the sprite's size alone, which fits a piece placed at size
                // 1 with unturned parts.
                const vec3 half{s->size.x / 2, s->size.y / 2, 0};
                boxes.push_back({cam->world_to_screen(o->position() - half),
                                 cam->world_to_screen(o->position() + half)});
            }
        // Edges are smoothed: a pixel counts as inside 2 pixels in, as outside 2 pixels out.
        auto within = [&](float x, float y, float margin) {
            // The margin widens each box, or narrows it when negative. For a box from 100 to 200,
            // inside means 102 to 198 and outside means below 98 or above 202; pixels between
            // count as neither.
            return std::any_of(boxes.begin(), boxes.end(), [&](const auto& b) {
                return x >= b.first.x - margin && x <= b.second.x + margin && y >= b.first.y - margin &&
                       y <= b.second.y + margin;
            });
        };
        // Every second pixel both ways is enough and quarters the work: a 1280 by 720 picture
        // gives 640 by 360 samples.
        for (int y = 0; y < p.height(); y += 2)
            for (int x = 0; x < p.width(); x += 2) {
                const SDL_Color c = p.at(x, y);
                const bool art = !near(c, backdrop);
                const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
                missing += near(c, {255, 0, 255, 255}) ? 1 : 0;
                if (within(fx, fy, -2)) {
                    ++inside;
                    drawn += art ? 1 : 0;
                } else if (!within(fx, fy, 2)) {
                    outside += art ? 1 : 0;
                }
            }
        EXPECT_EQ(missing, 0) << "a magenta box: a picture did not load";
        // More than a tenth of the inside samples must differ from the backdrop. With no inside
        // samples at all this is 0 > 0, so a piece that lies off the screen fails too.
        EXPECT_GT(drawn, inside / 10) << "little of the piece shows";
        EXPECT_EQ(outside, 0) << "pictures drawn away from their place";
        // Left in place, this piece would show up in the next one's picture and count as art
        // outside its boxes.
        w.destroy(copy);
    }
    EXPECT_TRUE(errors.lines.empty()) << errors.lines.front();
}

}  // namespace
}  // namespace lf::testing
