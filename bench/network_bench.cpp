// What polling the network costs a frame: a host's update with no peers and with joined peers
// (each frame sends the peers nothing, as in the network test), against ENet's own service call.
#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <vector>

#include "platform/game_object.h"
#include "platform/network_manager.h"
#include "platform/network_messages.h"
#include "platform/template_store.h"
#include "platform/world.h"

namespace lf {
namespace {

constexpr enet_uint16 bench_port = 17931;

ENetAddress loopback(enet_uint16 port) {
    ENetAddress a{};
    enet_address_set_host_ip(&a, "127.0.0.1");
    a.port = port;
    return a;
}

void drain(ENetHost* h) {
    ENetEvent e;
    while (enet_host_service(h, &e, 0) > 0)
        if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
}

// The manager's update on a host with state.range(0) joined peers (bare ENet clients).
void host_poll(benchmark::State& state) {
    world w;
    game_object& proto = w.create("player");
    game_object& helper = w.create("NetworkHelper");
    auto& manager = helper.add_component<network_manager>();
    manager.player_template.prototype = &w.templates().adopt("player", proto);
    manager.port = bench_port;
    manager.timeout = 60;
    if (!manager.start_host()) {
        state.SkipWithError("port taken");
        return;
    }
    std::vector<ENetHost*> peers;
    const ENetAddress to = loopback(bench_port);
    for (int i = 0; i < state.range(0); ++i) {
        peers.push_back(enet_host_create(nullptr, 1, 1, 0, 0));
        enet_host_connect(peers.back(), &to, 1, network_messages::connect_tag);
    }
    while (manager.players().size() < peers.size() + 1) {
        w.frame(0.02);
        for (auto* p : peers) drain(p);
    }
    for (auto _ : state) manager.update();
    for (auto* p : peers) enet_host_destroy(p);
}
BENCHMARK(host_poll)->Arg(0)->Arg(4)->Unit(benchmark::kNanosecond);

// Baseline: ENet's zero-timeout service of a bare listening host with no peers.
void baseline_enet_service(benchmark::State& state) {
    enet_initialize();
    const ENetAddress at = loopback(bench_port + 1);
    ENetHost* h = enet_host_create(&at, 8, 1, 0, 0);
    ENetEvent e;
    for (auto _ : state) benchmark::DoNotOptimize(enet_host_service(h, &e, 0));
    enet_host_destroy(h);
}
BENCHMARK(baseline_enet_service)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace lf
