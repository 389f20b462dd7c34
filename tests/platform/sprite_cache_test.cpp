// The sprite cache on disk: a warm cache gives the pixels a rasterisation gives, keyed by the
// picture's content and width; a damaged, foreign or unwritable cache falls back to rasterising.
#include "platform/sprite_cache.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/scratch_path.h"

namespace lf::testing {
namespace {
namespace fs = std::filesystem;

// Each test draws a small SVG through caches on a scratch folder and compares the pixels with
// those from a cache that has no folder. The pixels alone cannot tell a stored picture from a
// newly drawn one, so the hit count is checked beside them. A new cache object on the same folder
// stands for the next run of the program, as it can know only what is on disk.
const std::string picture =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">)"
    R"(<rect width="40" height="20" fill="#204080"/><circle cx="10" cy="10" r="8" fill="#f0c020"/></svg>)";

// Lets a unique_ptr release a surface the way SDL requires; the caller owns what rasterise
// returns.
struct surface_free {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using surface = std::unique_ptr<SDL_Surface, surface_free>;

std::vector<unsigned char> pixels_of(const surface& s) {
    std::vector<unsigned char> out;
    for (int row = 0; row < s->h; ++row) {
        const auto* line = static_cast<const unsigned char*>(s->pixels) + row * s->pitch;
        // A row may be padded, so pitch can exceed w * 4; only the pixel bytes are copied, as
        // padding may differ between equal pictures. A 40 by 20 picture gives 160 bytes a row,
        // 3200 in all.
        out.insert(out.end(), line, line + s->w * 4);
    }
    return out;
}

class sprite_cache_test : public ::testing::Test {
protected:
    fs::path folder = scratch_path("lf_sprites");
    ~sprite_cache_test() override { fs::remove_all(folder); }

    /// What rasterising with no cache at all gives.
    static surface fresh(const std::string& svg, int width) { return surface(sprite_cache({}).rasterise(svg, width)); }
    std::vector<fs::path> files() const {
        std::vector<fs::path> out;
        // The folder may not exist yet, and iterating over a missing one would throw.
        if (fs::exists(folder))
            for (auto& e : fs::directory_iterator(folder)) out.push_back(e.path());
        return out;
    }
};

TEST_F(sprite_cache_test, a_warm_cache_gives_the_rasterised_pixels_keyed_by_content_and_width) {
    // Width 0 asks for the picture's own width, here 40.
    const surface expected = fresh(picture, 0);
    ASSERT_TRUE(expected);
    EXPECT_EQ(expected->w, 40);
    sprite_cache cold(folder);
    const surface first(cold.rasterise(picture, 0));
    EXPECT_EQ(cold.hits(), 0);
    EXPECT_EQ(pixels_of(first), pixels_of(expected));
    ASSERT_EQ(files().size(), 1u) << "stored";

    sprite_cache warm(folder);
    const surface again(warm.rasterise(picture, 0));
    EXPECT_EQ(warm.hits(), 1) << "read back, not rasterised";
    ASSERT_TRUE(again);
    EXPECT_EQ(again->w, 40);
    EXPECT_EQ(again->h, 20);
    EXPECT_EQ(pixels_of(again), pixels_of(expected));

    // Another width or another content is another picture.
    const surface wider(warm.rasterise(picture, 80));
    EXPECT_EQ(wider->w, 80);
    std::string changed = picture;
    // The new colour is as long as the old one, so the two texts differ in content but not in
    // length.
    changed.replace(changed.find("#204080"), 7, "#802040");
    const surface other(warm.rasterise(changed, 0));
    EXPECT_EQ(warm.hits(), 1);
    EXPECT_EQ(pixels_of(other), pixels_of(fresh(changed, 0)));
    // One file each for the first picture, the wider one and the recoloured one.
    EXPECT_EQ(files().size(), 3u);
}

// Each damage done to the one stored file; the picture must come out as a fresh rasterisation,
// and the file be put right for the next run.
TEST_F(sprite_cache_test, a_damaged_file_is_rasterised_again_and_replaced) {
    using damage = std::function<void(std::string&)>;
    // Each entry edits the file's bytes in place. The flipped bit in the middle leaves the length
    // as it was, so a check of the size alone would miss it.
    const std::pair<const char*, damage> cases[] = {
        {"emptied", [](std::string& b) { b.clear(); }},
        {"cut_short", [](std::string& b) { b.resize(b.size() - 7); }},
        {"header_only", [](std::string& b) { b.resize(24); }},
        {"longer", [](std::string& b) { b += "trailing"; }},
        {"a_pixel_changed", [](std::string& b) { b[b.size() / 2] ^= 0x40; }},
        {"foreign_magic", [](std::string& b) { b[0] = 'X'; }},
        {"huge_size", [](std::string& b) { b[8] = b[9] = b[10] = '\x7f'; }},
    };
    const surface expected = fresh(picture, 0);
    for (const auto& [name, spoil] : cases) {
        // Starting from an empty folder leaves exactly one file, so files().front() below is the
        // one to damage.
        fs::remove_all(folder);
        const surface stored(sprite_cache(folder).rasterise(picture, 0));
        ASSERT_TRUE(stored) << name;
        ASSERT_EQ(files().size(), 1u) << name;
        const fs::path file = files().front();
        std::string bytes;
        {
            std::ifstream in(file, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        spoil(bytes);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

        sprite_cache damaged(folder);
        const surface s(damaged.rasterise(picture, 0));
        ASSERT_TRUE(s) << name;
        EXPECT_EQ(damaged.hits(), 0) << name;
        EXPECT_EQ(pixels_of(s), pixels_of(expected)) << name;
        // A third cache tells a replaced file from one merely ignored: it can score a hit only if
        // the second run stored a good copy.
        sprite_cache next(folder);
        const surface put_right(next.rasterise(picture, 0));
        EXPECT_EQ(next.hits(), 1) << name << ": stored again";
    }
}

TEST_F(sprite_cache_test, an_unwritable_cache_only_costs_the_rasterisation) {
    fs::create_directories(folder);
    std::ofstream(folder / "file") << "in the way";
    // No folder can be made beneath a regular file, whatever the user's permissions. The empty
    // path is the cache without a folder that fresh uses.
    for (const fs::path& place : {folder / "file" / "sprites", fs::path()}) {
        sprite_cache blocked(place);
        // The second run would score a hit if the first had managed to store anything.
        for (int run = 0; run < 2; ++run) {
            const surface s(blocked.rasterise(picture, 0));
            ASSERT_TRUE(s) << place;
            EXPECT_EQ(pixels_of(s), pixels_of(fresh(picture, 0)));
        }
        EXPECT_EQ(blocked.hits(), 0) << place;
    }
    EXPECT_EQ(files().size(), 1u) << "nothing written but the obstacle";
}

TEST(sprite_cache_folder, is_the_users_cache_folder) {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    // Copied into a string because the pointer from getenv may not survive the setenv below.
    const std::string kept = cache ? cache : "";
    setenv("XDG_CACHE_HOME", "/tmp/lf_cache_home", 1);
    EXPECT_EQ(sprite_cache::default_folder(), fs::path("/tmp/lf_cache_home/ledgefire/sprites"));
    unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(sprite_cache::default_folder(), fs::path(std::getenv("HOME")) / ".cache/ledgefire/sprites");
    // The environment belongs to the whole process, so later tests must find it as it was; a
    // variable that was unset stays unset.
    if (cache) setenv("XDG_CACHE_HOME", kept.c_str(), 1);
}

}  // namespace
}  // namespace lf::testing
