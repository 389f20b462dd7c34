// multiplayerbutton through real scene loads: the opening button in the menu starts nothing and
// only opens the network test, which hosts on 127.0.0.1:7777 with one local player; the back
// button frees the port and returns to the menu; a back button with no "NetworkHelper" still goes.
#include "net/multiplayerbutton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/log.h"
#include "platform/network_identity.h"
#include "platform/pointer_router.h"
#include "platform/scene_manager.h"
#include "platform/template_store.h"
#include "support/game_fixture.h"
#include "support/network_peer.h"
#include "support/temporary_assets.h"

namespace lf {
namespace {
namespace fs = std::filesystem;

constexpr uint16_t test_port = 7777;

class multiplayerbutton_test : public testing::game_fixture {
protected:
    testing::port_7777_turn turn;
    testing::temporary_assets assets{"lf_net", {"scenes", "templates"}};
    pointer_router pointers;
    scoped_service pointer_stage{w, pointers};
    std::vector<std::string> lines;

    multiplayerbutton_test() {
        log::set_sink([this](log::level, std::string_view m) { lines.emplace_back(m); });
        // The network test scene and its templates as shipped; a menu and a plain scene of our own.
        const fs::path shipped = LF_ASSET_DIR;
        fs::copy_file(shipped / "scenes/multiplayerbutton.json",
                      assets.root / "scenes/multiplayerbutton.json");
        for (const char* t : {"net_player", "hold_button"})
            fs::copy_file(shipped / "templates" / (std::string(t) + ".json"),
                          assets.root / "templates" / (std::string(t) + ".json"));
        assets.write("scenes.json",
                     R"({"scenes": ["menu", "loading", "battle", "multiplayerbutton"]})");
        const std::string camera =
            R"({"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "camera", "view_size": 3.6}]})";
        // The menu's button holds a manager, so hosting outside the test scene would show.
        assets.write("scenes/menu.json", R"({"objects": [)" + camera + R"(,
            {"name": "NetworkHelper", "components": [{"type": "network_manager"}]},
            {"name": "open", "position": [2, 1, 0], "components": [
              {"type": "box_collider2d", "size": [1, 1], "is_trigger": true},
              {"type": "multiplayerbutton", "manager": "NetworkHelper"}]}]})");
        assets.write("scenes/battle.json", R"({"objects": [)" + camera + R"(,
            {"name": "back", "position": [-2, 0, 0], "components": [
              {"type": "box_collider2d", "size": [1, 1], "is_trigger": true},
              {"type": "multiplayerbutton", "isback": true}]}]})");
        w.scenes().load_build_list(assets.root / "scenes.json");
    }
    ~multiplayerbutton_test() override {
        w.clear_scene();  // the port is closed before the next test's turn
        log::reset_sink();
    }

    /// A press and release of the object named `name`, through the main camera, then a frame
    /// for the requested scene to load.
    void press(const char* name) {
        game_object* o = w.find(name);
        ASSERT_TRUE(o) << name;
        vec3 s = camera::main()->world_to_screen(o->position());
        w.input().press(1, {s.x, s.y});
        frames(1);
        w.input().release(1);
        frames(1);
    }
    network_manager* manager() const {
        game_object* helper = w.find("NetworkHelper");
        return helper ? helper->get_component<network_manager>() : nullptr;
    }
    void enter(const char* scene) { w.scenes().load(scene); }
};

TEST_F(multiplayerbutton_test,
       the_menu_button_only_opens_the_test_which_hosts_with_one_local_player) {
    enter("menu");
    frames(5);
    EXPECT_FALSE(manager()->is_host());
    EXPECT_FALSE(manager()->is_client());
    EXPECT_FALSE(w.find("open")->get_component<net::multiplayerbutton>()->one);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first entry" : "entering again");
        lines.clear();
        press("open");
        ASSERT_EQ(w.scenes().current_build_index(), 3);
        frames(2);
        ASSERT_TRUE(manager()->is_host());
        EXPECT_EQ(manager()->port, test_port);
        EXPECT_EQ(manager()->address, "127.0.0.1");
        auto players = manager()->players();
        ASSERT_EQ(players.size(), 1u);
        EXPECT_TRUE(network_identity::of(*players[0])->is_local_player);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "i'm local player"), 1);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "network: hosting on 127.0.0.1:7777"), 1);

        // A joiner gets both copies and nothing else: the player's networked part sends no state.
        auto joiner = testing::network_peer::joining(test_port);
        for (int i = 0; i < 200 && joiner.spawns().size() < 2; ++i) {
            frames(1);
            joiner.service();
        }
        frames(5);
        joiner.service();
        EXPECT_EQ(joiner.spawns().size(), 2u);
        EXPECT_EQ(joiner.packets, 2);

        press("back");
        EXPECT_EQ(w.scenes().current_name(), "menu");
        EXPECT_TRUE(testing::udp_port_free(test_port));
    }
}

TEST_F(multiplayerbutton_test,
       a_back_button_without_a_network_helper_has_no_manager_and_still_goes_back) {
    enter("battle");
    frames(1);
    EXPECT_FALSE(w.find("back")->get_component<net::multiplayerbutton>()->manager);
    press("back");
    EXPECT_EQ(w.scenes().current_name(), "menu");
}

TEST_F(multiplayerbutton_test, the_local_player_walks_while_an_arrow_is_held_and_stays_in_view) {
    enter("multiplayerbutton");
    frames(2);
    game_object* player = manager()->players().at(0)->children().at(0).get();  // its body
    ASSERT_EQ(player->name(), "body");
    const float x0 = player->position().x;
    vec3 s = camera::main()->world_to_screen(w.find("btnright")->position());
    w.input().press(1, {s.x, s.y});
    run_for(1);
    EXPECT_NEAR(player->position().x, x0 + 3, 0.1f);
    run_for(5);
    EXPECT_FLOAT_EQ(player->position().x, 6);
}

TEST_F(multiplayerbutton_test,
       a_hosting_instance_without_a_manager_says_so_once_and_the_scene_goes_on) {
    const auto file = assets.write("scenes/bare_test.json", R"({"objects": [
        {"name": "host starter", "components": [{"type": "multiplayerbutton"}]}]})");
    w.scenes().load_file(file, 3);
    lines.clear();
    frames(3);
    EXPECT_EQ(lines,
              std::vector<std::string>{"multiplayerbutton: no network manager to host with"});
    EXPECT_TRUE(w.find("host starter")->get_component<net::multiplayerbutton>()->one);
}

}  // namespace
}  // namespace lf
