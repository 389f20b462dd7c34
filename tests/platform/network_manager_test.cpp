// The network manager over real ENet sockets on 127.0.0.1, against bare peers driven by the test:
// who gets which player copy, leaving and vanishing, the port's life, and what junk does.
#include "platform/network_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "platform/component_registry.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/network_identity.h"
#include "platform/networked_component.h"
#include "platform/template_store.h"
#include "platform/world.h"
#include "support/network_peer.h"

namespace lf {
namespace {
namespace msg = network_messages;
using testing::network_peer;

/// A networked state of one number, sent whenever it changes.
class number_state final : public networked_component {
    LF_COMPONENT(number_state)
public:
    // sent holds the value written last. Both start at 0, so a copy nobody has touched has nothing
    // to send until value moves away from 0.
    uint8_t value = 0, sent = 0;
    // Holds the whole payload of the latest call only: on_deserialize assigns instead of
    // appending, so a test sees exactly one delivery.
    std::vector<uint8_t> read;
    bool read_initial = false;
    // Returning false leaves out untouched and means there is nothing to send. An initial call
    // writes whatever the value is, and it also updates sent: after 3 went out as initial, the
    // next ordinary call returns false until the value becomes, say, 4.
    bool on_serialize(std::vector<uint8_t>& out, bool initial) override {
        if (!initial && value == sent) return false;
        out.push_back(value);
        sent = value;
        return true;
    }
    void on_deserialize(std::span<const uint8_t> in, bool initial) override {
        read.assign(in.begin(), in.end());
        read_initial = initial;
    }
};

// Each test gets its own world with the manager on an object at (1, 0, 0) and a spawn step of (2,
// 0, 0). Player n is therefore expected at x = 1 + 2n: the host's own player 0 at 1, player 1 at
// 3, player 2 at 5.
class network_manager_test : public ::testing::Test {
protected:
    world w;
    network_manager* manager = nullptr;
    // Chosen per test instead of fixed, and shared by the manager and the peers, which have to
    // meet on the same number.
    uint16_t port = testing::free_udp_port();
    std::vector<std::string> errors;

    network_manager_test() {
        // The sink captures this fixture and replaces the normal output while a test runs.
        // Messages below error level are dropped, so a test can count exactly the errors it
        // provoked.
        log::set_sink([this](log::level l, std::string_view m) {
            if (l == log::level::error) errors.emplace_back(m);
        });
        w.registry().add<number_state>();
        game_object& proto = w.create("net player");
        proto.add_component<number_state>();
        game_object& helper = w.create("NetworkHelper");
        helper.set_position({1, 0, 0});
        manager = &helper.add_component<network_manager>();
        manager->player_template.prototype = &w.templates().adopt("net player", proto);
        manager->port = port;
        manager->spawn_step = {2, 0, 0};
        // Kept far below the five seconds pump_until waits by default, so that tests waiting for a
        // lost peer or an absent host see the timeout happen.
        manager->timeout = 0.5f;
    }
    // The sink writes into errors through this, so it must be gone before the members are
    // destroyed; the destructor's body runs ahead of that.
    ~network_manager_test() override { log::reset_sink(); }

    /// Runs frames (and serves the peers) until `done` holds, for at most `seconds` of wall time.
    template <class F>
    bool pump_until(F done, std::initializer_list<network_peer*> peers = {}, double seconds = 5) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            // Every pass advances the game by 0.02 s but sleeps only about a millisecond, so game
            // time runs well ahead of the wall clock that limits the loop.
            w.frame(0.02);
            // Peers come after the frame, so that they can pick up what the host has just sent
            // before done is asked. A peer left out of the list is not served at all and looks
            // silent to the other side.
            for (auto* p : peers) p->service();
            if (done()) return true;
            // Gives the sockets a moment and lets real time pass, since ENet's own timers follow
            // the wall clock and not the frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // The object must carry a network_identity: the pointer is dereferenced without a check, so
    // this is meant for the manager's player copies only.
    static const network_identity& id(game_object* o) {
        return *o->get_component<network_identity>();
    }
};

TEST_F(network_manager_test,
       the_host_alone_holds_its_own_local_player_and_listens_on_loopback_only) {
    ASSERT_TRUE(manager->start_host());
    auto players = manager->players();
    ASSERT_EQ(players.size(), 1u);
    EXPECT_TRUE(id(players[0]).is_local_player);
    EXPECT_EQ(players[0]->position(), (vec3{1, 0, 0}));
    // The whole list is compared, so a second socket on this port, bound to any other address,
    // would fail the test too.
    EXPECT_EQ(testing::udp_addresses_bound_to(port), std::vector<std::string>{"0100007F"});
    EXPECT_TRUE(errors.empty());
}

TEST_F(network_manager_test, every_side_holds_a_copy_per_connection_and_only_its_own_is_local) {
    ASSERT_TRUE(manager->start_host());
    auto a = network_peer::joining(port);
    // Two spawns are due to the first joiner: the host's player, which was there before, and its
    // own.
    ASSERT_TRUE(pump_until([&] { return a.spawns().size() == 2; }, {&a}));
    EXPECT_EQ(a.spawns()[0], (msg::spawn{0, false, {1, 0, 0}}));
    // The second field tells the receiver whether the copy is its own. Player 1 stands one step
    // from the helper: 1 + 1 * 2 = 3.
    EXPECT_EQ(a.spawns()[1], (msg::spawn{1, true, {3, 0, 0}}));

    auto b = network_peer::joining(port);
    ASSERT_TRUE(
        pump_until([&] { return b.spawns().size() == 3 && a.spawns().size() == 3; }, {&a, &b}));
    // The same player 2 is announced differently to each side: as its own to b here, and as
    // someone else's to a on the next line.
    EXPECT_EQ(b.spawns()[2], (msg::spawn{2, true, {5, 0, 0}}));
    EXPECT_EQ(a.spawns()[2], (msg::spawn{2, false, {5, 0, 0}}));
    auto players = manager->players();
    ASSERT_EQ(players.size(), 3u);
    EXPECT_TRUE(id(players[0]).is_local_player);
    EXPECT_FALSE(id(players[1]).is_local_player);
    EXPECT_EQ(id(players[2]).player, 2);

    // A goodbye removes the copy at once, here and on the other clients; the number is free again.
    a.leave();
    // Only b is served from here on, because a has left. The despawn has to reach b through the
    // host.
    ASSERT_TRUE(pump_until([&] { return b.got(msg::despawn{1}); }, {&b}));
    EXPECT_EQ(manager->players().size(), 2u);
    auto c = network_peer::joining(port);
    ASSERT_TRUE(pump_until([&] { return c.spawns().size() == 3; }, {&b, &c}));
    // The newcomer takes the freed number 1 and with it the place at x = 3, although it is the
    // third to join. Its own spawn still comes last, after those of players 0 and 2.
    EXPECT_EQ(c.spawns()[2], (msg::spawn{1, true, {3, 0, 0}}));
}

TEST_F(network_manager_test, a_peer_that_vanishes_is_timed_out_and_its_copy_removed) {
    ASSERT_TRUE(manager->start_host());
    auto stayer = network_peer::joining(port);
    {
        auto vanisher = network_peer::joining(port);
        // Waiting for all three players makes sure the vanisher was really connected; otherwise
        // its removal would prove nothing.
        ASSERT_TRUE(
            pump_until([&] { return manager->players().size() == 3; }, {&stayer, &vanisher}));
    }  // gone without a word
    // The stayer must be served while the host waits for the timeout, or it would fall silent as
    // well and be dropped with the other.
    ASSERT_TRUE(pump_until([&] { return manager->players().size() == 2; }, {&stayer}));
    EXPECT_TRUE(pump_until([&] { return stayer.got(msg::despawn{2}); }, {&stayer}));
    EXPECT_TRUE(manager->is_host());
}

TEST_F(network_manager_test,
       a_taken_port_is_one_log_line_and_the_client_started_first_joins_its_holder) {
    // The bare peer takes the port first, so start_host has to fail while the client started next
    // finds somebody to talk to.
    auto holder = network_peer::listening(port);
    manager->start_client();
    EXPECT_FALSE(manager->start_host());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("127.0.0.1:" + std::to_string(port) + " is taken"), std::string::npos)
        << errors[0];
    EXPECT_FALSE(manager->is_host());
    // The failed start_host must have left the client running. Compare a successful one, which
    // drops the client.
    ASSERT_TRUE(pump_until([&] { return manager->joined() && holder.connected; }, {&holder}));
    EXPECT_EQ(holder.connect_data, msg::connect_tag);
    // Stopping takes the client away too, with a goodbye.
    manager->stop_host();
    // stop_host ends the client even though this manager never became a host.
    EXPECT_FALSE(manager->is_client());
    EXPECT_TRUE(pump_until([&] { return holder.disconnected; }, {&holder}));
}

TEST_F(network_manager_test,
       an_address_that_is_not_a_numeric_ipv4_one_is_refused_without_a_lookup) {
    for (const char* address : {"localhost", "", "127.0.0.1.5"}) {
        // Cleared for each address, so that the count below is the one line this address caused.
        errors.clear();
        manager->address = address;
        manager->start_client();
        EXPECT_FALSE(manager->is_client()) << address;
        EXPECT_EQ(errors.size(), 1u) << address;
    }
}

TEST_F(network_manager_test, a_client_started_first_gives_way_to_the_host) {
    manager->start_client();
    ASSERT_TRUE(manager->start_host());
    EXPECT_FALSE(manager->is_client());
    // Nothing of the dropped client reaches the host: only its own player is there.
    for (int i = 0; i < 20; ++i) w.frame(0.02);
    // Had the dropped client still got through to the host in the same manager, a second player
    // would stand here.
    EXPECT_EQ(manager->players().size(), 1u);
}

TEST_F(network_manager_test, stopping_or_leaving_the_scene_frees_the_port_and_hosting_again_works) {
    struct case_t {
        const char* how;
        // A plain function pointer is enough because none of the lambdas below captures anything;
        // each gets the manager as its argument.
        void (*stop)(network_manager&);
    };
    const case_t cases[] = {
        {"stop_host", [](network_manager& m) { m.stop_host(); }},
        {"deactivated", [](network_manager& m) { m.object().set_active(false); }},
        {"disabled", [](network_manager& m) { m.set_enabled(false); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_TRUE(manager->start_host());
        auto joined = network_peer::joining(port);
        // A client is connected before each stop, so the stop has to say goodbye to somebody and
        // not just close an idle socket.
        ASSERT_TRUE(pump_until([&] { return joined.spawns().size() == 2; }, {&joined}));
        // Shows that the probe does see the port as held, which gives the opposite check after the
        // stop its meaning.
        EXPECT_FALSE(testing::udp_port_free(port));
        c.stop(*manager);
        w.frame(0.02);
        EXPECT_TRUE(testing::udp_port_free(port));
        EXPECT_TRUE(manager->players().empty());
        EXPECT_TRUE(pump_until([&] { return joined.disconnected; }, {&joined}));
        // Undoes whichever switch this case used, since the next round starts the same manager
        // again.
        manager->object().set_active(true);
        manager->set_enabled(true);
    }
    ASSERT_TRUE(manager->start_host());
    // Taken before the destroy, which is carried out at the end of the frame. The manager goes
    // with its object, so afterwards only the port is looked at.
    game_object& helper = manager->object();
    w.destroy(helper);
    w.frame(0.02);
    EXPECT_TRUE(testing::udp_port_free(port));
}

TEST_F(network_manager_test, junk_at_the_port_leaves_the_host_serving) {
    ASSERT_TRUE(manager->start_host());
    // Datagrams that are not ENet at all, of every length up to a few hundred bytes.
    std::mt19937 random(7);
    // Sizes run from 0 to 299 bytes and the seed is fixed, so each run sends the same datagrams. A
    // frame every hundred lets the host read them in portions.
    for (int i = 0; i < 3000; ++i) {
        std::vector<uint8_t> bytes(random() % 300);
        for (auto& b : bytes) b = static_cast<uint8_t>(random());
        testing::send_datagram(port, bytes);
        if (i % 100 == 0) w.frame(0.02);
    }
    // A well-formed connection that then sends junk and even host messages.
    auto junk = network_peer::joining(port);
    ASSERT_TRUE(pump_until([&] { return junk.spawns().size() == 2; }, {&junk}));
    for (int i = 0; i < 200; ++i) {
        std::vector<uint8_t> bytes(random() % 64);
        for (auto& b : bytes) b = static_cast<uint8_t>(random());
        // These travel over an accepted connection, so unlike the raw datagrams they get past ENet
        // to the message decoding.
        junk.send(bytes);
    }
    junk.send(msg::spawn{7, true, {0, 0, 0}});
    // Only a host may say this. If the manager obeyed, its own player 0 would vanish and the count
    // of two below would fail.
    junk.send(msg::despawn{0});
    // A connection without our tag is refused and gets no player.
    auto stranger = network_peer::joining(port, 0xdeadbeef);
    ASSERT_TRUE(pump_until([&] { return stranger.disconnected; }, {&junk, &stranger}));
    // The refusal must come before anything is told: not even the spawns of the players already
    // there may reach the stranger.
    EXPECT_TRUE(stranger.received.empty());

    EXPECT_TRUE(manager->is_host());
    // The host and the junk sender: sending unreadable messages costs a peer neither its
    // connection nor its player.
    EXPECT_EQ(manager->players().size(), 2u);
    auto fresh = network_peer::joining(port);
    ASSERT_TRUE(pump_until([&] { return fresh.spawns().size() == 3; }, {&junk, &fresh}));
    EXPECT_TRUE(fresh.spawns()[2].yours);
}

TEST_F(network_manager_test, a_client_follows_its_host_and_drops_what_it_cannot_read) {
    // The roles are swapped here: the bare peer plays the host, and the manager is the client
    // under test.
    auto host = network_peer::listening(port);
    manager->start_client();
    ASSERT_TRUE(pump_until([&] { return manager->joined(); }, {&host}));
    const std::vector<std::vector<uint8_t>> junk = {{},
                                                    {1},
                                                    {9, 0, 0, 0, 1},
                                                    {2, 0, 0},
                                                    msg::encode(msg::spawn{4, true, {}}),
                                                    {3, 0, 0, 0, 1, 0, 2}};
    // Copied, not referenced, because the longer entries are shortened before sending and the
    // table is const.
    for (auto bytes : junk) {
        if (bytes.size() > 5) bytes.pop_back();  // one byte short of a spawn
        host.send(bytes);
    }
    host.send(msg::spawn{5, true, {2, 1, 0}});
    host.send(msg::spawn{5, false, {9, 9, 0}});  // already there: ignored
    host.send(msg::spawn{6, false, {4, 1, 0}});
    host.send(msg::despawn{9});  // unknown: ignored
    ASSERT_TRUE(pump_until([&] { return manager->players().size() == 2; }, {&host}));
    // The wait above may end before the last messages are handled, so a few more frames give the
    // ignored ones a chance to do harm.
    for (int i = 0; i < 5; ++i) w.frame(0.02);
    auto players = manager->players();
    ASSERT_EQ(players.size(), 2u);
    EXPECT_TRUE(id(players[0]).is_local_player);
    // Still the place of the first spawn: the second one for player 5 named (9, 9, 0) and must not
    // have moved the copy.
    EXPECT_EQ(players[0]->position(), (vec3{2, 1, 0}));
    EXPECT_FALSE(id(players[1]).is_local_player);

    host.send(msg::despawn{5});
    ASSERT_TRUE(pump_until([&] { return manager->players().size() == 1; }, {&host}));
    host.leave();
    ASSERT_TRUE(pump_until([&] { return !manager->is_client(); }, {&host}));
    // The copy of player 6 was never despawned by message; losing the host must clear it.
    EXPECT_TRUE(manager->players().empty());
}

TEST_F(network_manager_test, a_client_with_no_host_gives_up_after_the_timeout) {
    manager->start_client();
    ASSERT_TRUE(manager->is_client());
    // No peer is passed, because nobody answers on the port: only the manager's own timeout can
    // end the client.
    EXPECT_TRUE(pump_until([&] { return !manager->is_client(); }));
    EXPECT_FALSE(manager->joined());
}

TEST_F(network_manager_test,
       networked_state_goes_from_the_host_to_the_clients_copies_when_it_changes) {
    ASSERT_TRUE(manager->start_host());
    auto* own = manager->players()[0]->get_component<number_state>();
    // Set before anyone joins, so the joiner's initial state must show 3 and not the default 0.
    own->value = 3;
    auto a = network_peer::joining(port);
    // A joiner gets every copy's state as it is, marked initial.
    ASSERT_TRUE(pump_until([&] { return a.got(msg::state{0, 0, true, {3}}); }, {&a}));
    // The joiner's own copy is sent too, although its value never changed: an initial write does
    // not ask whether there is news.
    EXPECT_TRUE(a.got(msg::state{1, 0, true, {0}}));
    const int before = a.packets;
    for (int i = 0; i < 10; ++i) w.frame(0.02);
    // Collects whatever the ten frames may have sent, so the count compared next is up to date.
    a.service();
    EXPECT_EQ(a.packets, before);  // no change, nothing sent
    own->value = 4;
    ASSERT_TRUE(pump_until([&] { return a.got(msg::state{0, 0, false, {4}}); }, {&a}));
}

TEST_F(network_manager_test, a_client_hands_the_hosts_state_to_the_copys_component) {
    auto host = network_peer::listening(port);
    manager->start_client();
    ASSERT_TRUE(pump_until([&] { return manager->joined(); }, {&host}));
    host.send(msg::spawn{1, true, {}});
    // Two bytes, where number_state itself would write one: the payload must arrive whole, as the
    // manager has no say in what it means.
    host.send(msg::state{1, 0, true, {8, 9}});
    host.send(msg::state{1, 5, false, {1}});  // no such component: dropped
    ASSERT_TRUE(pump_until([&] { return !manager->players().empty(); }, {&host}));
    auto* state = manager->players()[0]->get_component<number_state>();
    ASSERT_TRUE(pump_until([&] { return !state->read.empty(); }, {&host}));
    EXPECT_EQ(state->read, (std::vector<uint8_t>{8, 9}));
    EXPECT_TRUE(state->read_initial);
}

TEST(network_messages, read_back_what_was_written_and_refuse_anything_else) {
    // The float values are exact in binary, so equality is fair. 70000 does not fit in 16 bits,
    // and the last state checks that an empty payload survives.
    const msg::message good[] = {msg::spawn{3, true, {1.5f, -2, 0}}, msg::despawn{70000},
                                 msg::state{2, 1, false, {1, 2, 3}}, msg::state{2, 0, true, {}}};
    for (auto& m : good) EXPECT_EQ(msg::decode(msg::encode(m)), m);

    auto spawn = msg::encode(msg::spawn{1, false, {}});
    auto bad_yours = spawn, nan_position = spawn, long_spawn = spawn;
    // Byte 0 is the kind and bytes 1 to 4 are the player, so byte 5 is the flag; 2 is neither true
    // nor false.
    bad_yours[5] = 2;
    // The position follows from byte 6 on, high byte first. 7f c0 with zeros after it is a quiet
    // NaN for x.
    nan_position[6] = 0x7f, nan_position[7] = 0xc0;
    long_spawn.push_back(0);
    auto bad_initial = msg::encode(msg::state{1, 0, false, {}});
    // In a state message byte 5 is the component, which puts the initial flag at byte 6.
    bad_initial[6] = 5;
    auto too_much_state =
        msg::encode(msg::state{1, 0, false, std::vector<uint8_t>(msg::max_state_bytes + 1)});
    // Besides the altered messages: an empty one, first bytes 0 and 4 that name no kind, and
    // messages cut off before their last field.
    const std::vector<uint8_t> bad[] = {
        {},        {0},          {4, 0, 0, 0, 0}, {2, 0, 0, 0}, {1, 0, 0, 0, 1, 0},
        bad_yours, nan_position, long_spawn,      bad_initial,  too_much_state};
    for (auto& b : bad) EXPECT_FALSE(msg::decode(b)) << b.size() << " bytes";
}

}  // namespace
}  // namespace lf
