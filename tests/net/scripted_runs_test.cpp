// The network test in scripted runs of the game: reached from the menu and left by its back button,
// and two copies of the game on one machine, paced to the wall clock: the first to enter the test
// hosts on 127.0.0.1:7777; the second finds the port taken, joins with the client it started
// first, and each holds a copy of the other's player with its controls off; when the second ends,
// the first removes its copy.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "app/run_game.h"
#include "support/network_peer.h"

namespace lf {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

class scripted_runs : public ::testing::Test {
protected:
    testing::port_7777_turn turn;
    fs::path dir = fs::temp_directory_path() / ("lf_net_runs_" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    std::string run_args(const std::string& who, double seconds) const {
        return "--headless --realtime --scene multiplayerbutton --seconds " +
               std::to_string(seconds) + " --profile " + path(who + ".db") + " --dump " +
               path(who + ".json");
    }
    json dump_of(const std::string& who) const {
        return json::parse(std::ifstream(path(who + ".json")));
    }
    /// The state the dump gives the network manager on "NetworkHelper".
    json manager_state(const std::string& who) const {
        const json doc = dump_of(who);
        for (auto& o : doc["objects"])
            if (o["name"] == "NetworkHelper")
                for (auto& c : o["components"])
                    if (c["type"] == "network_manager") return c["state"];
        return nullptr;
    }
    /// The dumped player copies: islocal and whether the walk controls are live, by x position.
    std::map<float, std::pair<bool, bool>> players_in(const std::string& who) const {
        // Every copy has the same paths; its parts come right after it (creation order).
        std::map<float, std::pair<bool, bool>> out;
        const json doc = dump_of(who);
        float x = 0;
        bool walker = false;
        for (auto& o : doc["objects"]) {
            const auto& name = o["name"];
            if (name == "net player") x = o["position"][0];
            for (auto& c : o["components"]) {
                if (c["type"] == "Network_helper") out[x].first = c["fields"]["islocal"];
                if (c["type"] == "netwalker") walker = c["enabled"];
            }
            if (name == "controls") {
                EXPECT_EQ(walker, o["active"]) << who;
                out[x].second = walker && o["active"];
            }
        }
        return out;
    }
};

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST_F(scripted_runs,
       the_menu_opens_the_test_and_the_back_button_frees_the_port_for_the_next_visit) {
    // A first run leaves the first-run scene behind, as a player's first start does.
    ASSERT_EQ(
        testing::run_game("--headless --frames 2 --scene menu --profile " + path("p.db")).status,
        0);
    std::ofstream(path("visits.txt")) << "0.2 down 1 object \"network test\"\n0.3 up 1\n"
                                         "1.0 down 1 object back\n1.1 up 1\n"
                                         "1.5 down 1 object \"network test\"\n1.6 up 1\n";
    auto r = testing::run_game("--headless --scene menu --seconds 2 --input " + path("visits.txt") +
                               " --profile " + path("p.db") + " --dump " + path("visits.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(count(r.output, "network: hosting on 127.0.0.1:7777"), 2u) << r.output;
    EXPECT_EQ(count(r.output, "[error]"), 0u) << r.output;
    EXPECT_EQ(dump_of("visits")["scene"]["name"], "multiplayerbutton");
    EXPECT_EQ(manager_state("visits"),
              (json{{"hosting", true}, {"joined", false}, {"players", 1}}));
}

TEST_F(scripted_runs, a_second_copy_of_the_game_joins_the_first_on_port_7777_and_leaves_again) {
    // The first copy runs in the background; the second starts once the first says it hosts.
    FILE* first =
        popen((std::string(LF_BINARY) + " " + run_args("first", 6) + " 2>&1").c_str(), "r");
    ASSERT_TRUE(first);
    std::string first_out;
    std::array<char, 512> line;
    while (first_out.find("network test: hosting") == std::string::npos &&
           fgets(line.data(), line.size(), first))
        first_out += line.data();
    ASSERT_NE(first_out.find("network test: hosting"), std::string::npos) << first_out;

    auto second = testing::run_game(run_args("second", 2));
    while (fgets(line.data(), line.size(), first)) first_out += line.data();
    const int first_status = pclose(first);
    ASSERT_TRUE(WIFEXITED(first_status) && WEXITSTATUS(first_status) == 0) << first_out;
    ASSERT_EQ(second.status, 0) << second.output;

    EXPECT_EQ(count(second.output, "[error]"), 1u) << second.output;
    EXPECT_EQ(count(second.output, "port 127.0.0.1:7777 is taken"), 1u) << second.output;
    EXPECT_EQ(count(second.output, "network: joined the host at 127.0.0.1:7777"), 1u)
        << second.output;
    EXPECT_EQ(count(second.output, "i'm not local(-4, -1.4, 0)"), 1u) << second.output;
    EXPECT_EQ(count(second.output, "i'm local player"), 1u) << second.output;
    EXPECT_EQ(count(first_out, "i'm local player"), 1u) << first_out;
    EXPECT_EQ(count(first_out, "i'm not local(-1.5, -1.4, 0)"), 1u) << first_out;
    EXPECT_EQ(count(first_out, "network: player 1 left"), 1u) << first_out;

    // At its end the second held both players, only its own live; the first, after the second
    // had gone, held its own alone.
    using copies = std::map<float, std::pair<bool, bool>>;
    EXPECT_EQ(players_in("second"), (copies{{-4.0f, {false, false}}, {-1.5f, {true, true}}}));
    EXPECT_EQ(players_in("first"), (copies{{-4.0f, {true, true}}}));
    EXPECT_EQ(manager_state("second"),
              (json{{"hosting", false}, {"joined", true}, {"players", 2}}));
}

}  // namespace
}  // namespace lf
