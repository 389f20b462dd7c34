// Network_helper: the copies other machines own lose their listed controls before their first
// frame; the local copy, and an object no network manager made, keep everything.
#include "net/network_helper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/network_identity.h"
#include "platform/template_store.h"
#include "support/game_fixture.h"

namespace lf {
namespace {

class network_helper_test : public testing::game_fixture {
protected:
    std::vector<std::string> lines;
    network_helper_test() {
        log::set_sink([this](log::level, std::string_view m) { lines.emplace_back(m); });
    }
    ~network_helper_test() override { log::reset_sink(); }

    /// A copy of the network test's player at `at`, marked as a manager would mark it (or not).
    game_object& player(vec3 at, std::optional<bool> local) {
        game_object& copy = w.templates().instantiate(w.templates().get("net_player"), at, quat{});
        if (local) copy.add_component<network_identity>().is_local_player = *local;
        return copy;
    }
    static bool controls_live(game_object& p) {
        auto* helper = p.get_component<net::Network_helper>();
        return helper->componentstodisable[0]->enabled() &&
               helper->objectstodestroy[0]->active_self() &&
               helper->objectstodestroy[1]->active_self();
    }
};

TEST_F(network_helper_test, only_copies_owned_elsewhere_lose_their_controls) {
    struct case_t {
        const char* what;
        std::optional<bool> local;
        bool live;
        std::string line;
    };
    const case_t cases[] = {
        {"owned elsewhere", false, false, "i'm not local(2.5, -1.4, 0)"},
        {"owned here", true, true, "i'm local player"},
        {"made by no manager", std::nullopt, true, "i'm local player"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        lines.clear();
        // A local copy beside it shows that each copy's list points into that copy.
        game_object& neighbour = player({0, 0, 0}, true);
        game_object& p = player({2.5f, -1.4f, 0}, c.local);
        frames(1);
        EXPECT_EQ(p.get_component<net::Network_helper>()->islocal, c.live);
        EXPECT_EQ(controls_live(p), c.live);
        EXPECT_TRUE(controls_live(neighbour));
        EXPECT_EQ(std::count(lines.begin(), lines.end(), c.line), c.live ? 2 : 1);
        w.destroy(neighbour);
        w.destroy(p);
        frames(1);
    }
}

TEST_F(network_helper_test, ownership_is_settled_once_before_the_first_frame) {
    game_object& p = player({0, 0, 0}, false);
    frames(1);
    const_cast<network_identity*>(network_identity::of(p))->is_local_player = true;
    frames(3);
    EXPECT_FALSE(controls_live(p));
    EXPECT_FALSE(p.get_component<net::Network_helper>()->islocal);
}

}  // namespace
}  // namespace lf
