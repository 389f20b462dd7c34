/*
 * Runs a small host-and-client session over ENet in which each player is a copy of a template
 * object. The host numbers the players, tells clients which copies to make or remove, and sends
 * the state of every copy's networked components on each update; clients only receive. Both roles
 * share players_, so stopping either one clears all copies. All messages are reliable and use one
 * channel, so they arrive in the order sent, which the joining sequence relies on.
 */
#include "platform/network_manager.h"

#include <enet/enet.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/network_identity.h"
#include "platform/network_messages.h"
#include "platform/networked_component.h"
#include "platform/world.h"

namespace lf {
namespace {

namespace msg = network_messages;

/// Room for this many joined players besides the host's own.
constexpr size_t max_peers = 8;
/// The host listens here only: nothing off this machine can reach it.
constexpr const char* listen_ip = "127.0.0.1";
/// Events handled per frame and socket, so a peer flooding packets cannot hold up a frame.
constexpr int max_events_per_frame = 256;

void ensure_enet() {
    // Initialisation is tried once per process, and the shutdown is registered only if it
    // succeeded. A failure is logged on each later call too.
    static const bool ready = [] {
        if (enet_initialize() != 0) return false;
        std::atexit(enet_deinitialize);
        return true;
    }();
    if (!ready) log::error("network: ENet could not be initialised");
}

void send(ENetPeer& peer, const msg::message& m) {
    const auto bytes = msg::encode(m);
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    // ENet owns the packet once it is queued; when sending fails it is still ours to destroy.
    if (packet && enet_peer_send(&peer, 0, packet) < 0) enet_packet_destroy(packet);
}

/// To every connected peer; the peers a host refused are no longer connected.
void broadcast(ENetHost& h, const msg::message& m) {
    // The array has a slot for every possible peer, used or not, so the state must be checked.
    for (ENetPeer* p = h.peers; p < h.peers + h.peerCount; ++p)
        if (p->state == ENET_PEER_STATE_CONNECTED) send(*p, m);
}

void set_timeout(ENetPeer& peer, float seconds) {
    // 5 seconds becomes 5000 ms. Giving the same minimum and maximum fixes the time after which a
    // silent peer is dropped.
    const auto ms = static_cast<enet_uint32>(std::clamp(seconds, 0.1f, 600.0f) * 1000);
    enet_peer_timeout(&peer, 0, ms, ms);
}

/// Tells every connected peer goodbye at once, then closes the socket.
void close_host(ENetHost*& h) {
    if (!h) return;
    for (ENetPeer* p = h->peers; p < h->peers + h->peerCount; ++p)
        if (p->state == ENET_PEER_STATE_CONNECTED) enet_peer_disconnect_now(p, 0);
    enet_host_destroy(h);
    // Clearing the caller's pointer ends its polling and makes a second close do nothing.
    h = nullptr;
}

}  // namespace

network_manager::~network_manager() {
    stop_host();
}

void network_manager::describe(field_visitor& v) {
    v("address", address)("port", port)("player_template", player_template)(
        "spawn_step", spawn_step)("timeout", timeout);
}

std::string network_manager::where() const {
    return address + ":" + std::to_string(port);
}

std::vector<game_object*> network_manager::players() const {
    std::vector<game_object*> out;
    for (auto& p : players_)
        if (game_object* o = p.copy.get()) out.push_back(o);
    return out;
}

void network_manager::start_client() {
    if (client_ || host_) return;
    ensure_enet();
    ENetAddress to{};
    if (port < 1 || port > 65535 || enet_address_set_host_ip(&to, address.c_str()) != 0) {
        log::error("network: cannot join '" + where() +
                   "': expected a numeric IPv4 address and a port 1..65535");
        return;
    }
    to.port = static_cast<enet_uint16>(port);
    client_ = enet_host_create(nullptr, 1, 1, 0, 0);
    // This only begins the connection; joined_ stays false until poll_client sees the connect
    // event.
    if (client_) server_ = enet_host_connect(client_, &to, 1, msg::connect_tag);
    if (!server_) {
        log::error("network: cannot open a client socket");
        stop_client();
        return;
    }
    set_timeout(*server_, timeout);
}

bool network_manager::start_host() {
    if (host_) return true;
    ensure_enet();
    ENetAddress at{};
    enet_address_set_host_ip(&at, listen_ip);
    if (port < 1 || port > 65535) {
        log::error("network: cannot host on port " + std::to_string(port) + ": expected 1..65535");
        return false;
    }
    at.port = static_cast<enet_uint16>(port);
    // Cleared so that a stale value is not reported as the reason, and read below before other
    // calls can change it.
    errno = 0;
    host_ = enet_host_create(&at, max_peers, 1, 0, 0);
    if (!host_) {
        const int error = errno;
        const std::string place = std::string(listen_ip) + ":" + std::to_string(port);
        const std::string then = client_ ? "; the client started here joins whoever holds it" : "";
        log::error(error == EADDRINUSE
                       ? "network: port " + place + " is taken, not hosting" + then
                       : "network: cannot host on " + place + ": " + std::strerror(error) + then);
        return false;
    }
    // This must come before add_copy, because stop_client removes every copy, the host's own
    // included.
    stop_client();  // the host has a local player of its own
    log::debug("network: hosting on " + std::string(listen_ip) + ":" + std::to_string(port));
    add_copy({0, true, spawn_point(0)}, nullptr);
    return true;
}

void network_manager::stop_host() {
    close_host(host_);
    stop_client();
    remove_copies();
}

void network_manager::stop_client() {
    close_host(client_);
    server_ = nullptr;
    joined_ = false;
    remove_copies();
}

void network_manager::update() {
    if (host_) {
        poll_host();
        // With nobody connected, no component is asked to serialise.
        if (host_ && host_->connectedPeers > 0) send_states(nullptr, false);
    }
    if (client_) poll_client();
}

void network_manager::poll_host() {
    ENetEvent e;
    for (int n = 0; n < max_events_per_frame && host_ && enet_host_service(host_, &e, 0) > 0; ++n) {
        switch (e.type) {
            case ENET_EVENT_TYPE_CONNECT:
                // A peer with another tag is refused before it gets a number or a copy.
                if (e.data == msg::connect_tag)
                    admit(*e.peer);
                else
                    enet_peer_disconnect_now(e.peer, 0);  // not one of ours
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                drop_player(*e.peer);
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                enet_packet_destroy(e.packet);
                break;  // clients send nothing
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }
}

// The newcomer first hears of everyone present, then of itself, then gets full states; a state
// sent before its spawn would be dropped, as receive_state finds no such player. With players 0
// and 1 present, newcomer 2 gets spawns 0, 1 and 2, while player 1 gets spawn 2.
void network_manager::admit(ENetPeer& peer) {
    set_timeout(peer, timeout);
    const uint32_t number = free_number();
    const msg::spawn joined{number, false, spawn_point(number)};
    for (auto& p : players_) {
        game_object* o = p.copy.get();
        send(peer, msg::spawn{p.number, false, o ? o->position() : spawn_point(p.number)});
        // The host's own player has no owner, so nothing is sent for it.
        if (p.owner) send(*p.owner, joined);
    }
    // Added only after the loop, so the newcomer is not announced to itself as somebody else's
    // player.
    add_copy(joined, &peer);
    send(peer, msg::spawn{number, true, joined.position});
    send_states(&peer, true);
    log::debug("network: player " + std::to_string(number) + " joined");
}

void network_manager::drop_player(ENetPeer& peer) {
    auto it =
        std::find_if(players_.begin(), players_.end(), [&](auto& p) { return p.owner == &peer; });
    if (it == players_.end()) return;  // refused, or never admitted
    // Copied out because remove_copy erases the entry that the iterator points to.
    const uint32_t number = it->number;
    remove_copy(number);
    broadcast(*host_, msg::despawn{number});
    log::debug("network: player " + std::to_string(number) + " left");
}

void network_manager::poll_client() {
    ENetEvent e;
    // client_ is tested on each turn because a disconnect event closes the socket inside this
    // loop.
    for (int n = 0; n < max_events_per_frame && client_ && enet_host_service(client_, &e, 0) > 0; ++n) {
        switch (e.type) {
            case ENET_EVENT_TYPE_CONNECT:
                joined_ = true;
                log::debug("network: joined the host at " + where());
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                // joined_ tells a lost host from one that never answered, and must be read before
                // stop_client resets it.
                log::debug(joined_ ? "network: the host at " + where() + " is gone"
                                   : "network: no host answered at " + where());
                stop_client();
                break;
            case ENET_EVENT_TYPE_RECEIVE: {
                // The bytes belong to the packet, so they are decoded before it is destroyed.
                auto m = msg::decode({e.packet->data, e.packet->dataLength});
                enet_packet_destroy(e.packet);
                if (!m) break;  // not ours: dropped
                if (auto* s = std::get_if<msg::spawn>(&*m))
                    add_copy(*s, nullptr);
                else if (auto* d = std::get_if<msg::despawn>(&*m))
                    remove_copy(d->player);
                else
                    receive_state(std::get<msg::state>(*m));
                break;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }
}

void network_manager::send_states(ENetPeer* to, bool initial) {
    for (auto& p : players_) {
        game_object* o = p.copy.get();
        if (!o) continue;
        auto parts = o->get_components<networked_component>();
        // A component is addressed by its index among the copy's networked components, so both
        // machines need the same components in the same order. The index travels as one byte,
        // which limits a copy to 256 of them.
        for (size_t k = 0; k < parts.size() && k <= UINT8_MAX; ++k) {
            msg::state st{p.number, static_cast<uint8_t>(k), initial, {}};
            // A component that declines to serialise, or writes too many bytes, is skipped alone;
            // the others keep their slots.
            if (!parts[k]->on_serialize(st.bytes, initial) ||
                st.bytes.size() > msg::max_state_bytes)
                continue;
            if (to)
                send(*to, st);
            else
                broadcast(*host_, st);
        }
    }
}

void network_manager::receive_state(const msg::state& st) {
    for (auto& p : players_)
        if (game_object* o = p.copy.get(); o && p.number == st.player) {
            auto parts = o->get_components<networked_component>();
            // A slot this copy does not have is ignored.
            if (st.slot < parts.size()) parts[st.slot]->on_deserialize(st.bytes, st.initial);
        }
}

vec3 network_manager::spawn_point(uint32_t number) const {
    // With the manager at x = 1 and a step of 2 along x, player 3 starts at x = 7.
    return object().position() + spawn_step * static_cast<float>(number);
}

uint32_t network_manager::free_number() const {
    // Numbers start at 1, as 0 is the host's, and the lowest free one is reused: with 0, 1 and 3
    // taken, the next is 2.
    for (uint32_t n = 1;; ++n)
        if (std::none_of(players_.begin(), players_.end(), [&](auto& p) { return p.number == n; }))
            return n;
}

void network_manager::add_copy(const msg::spawn& s, ENetPeer* owner) {
    // A repeated spawn for a known number changes nothing, not even the position.
    if (std::any_of(players_.begin(), players_.end(),
                    [&](auto& p) { return p.number == s.player; }))
        return;
    game_object* prototype = player_template.get();
    if (!prototype) {
        log::error("network: no player template to copy for player " + std::to_string(s.player));
        // Listed even without an object, so the number stays taken and the owner still gets spawn
        // messages and can be found when it leaves.
        players_.push_back({s.player, owner, nullptr});
        return;
    }
    // The copy stays inactive until its position and identity are set and it is listed in
    // players_; activating it earlier would let its components run without them.
    game_object& copy = world::current().templates().copy_inactive(*prototype, nullptr);
    copy.set_position(s.position);
    auto* id = copy.get_component<network_identity>();
    if (!id) id = &copy.add_component<network_identity>();
    id->is_local_player = s.yours;
    id->player = static_cast<int>(s.player);
    players_.push_back({s.player, owner, &copy});
    copy.set_active(prototype->active_self());
}

void network_manager::remove_copy(uint32_t number) {
    auto it =
        std::find_if(players_.begin(), players_.end(), [&](auto& p) { return p.number == number; });
    if (it == players_.end()) return;
    // The object may already be gone; the entry is erased either way, which frees the number.
    if (game_object* o = it->copy.get()) world::current().destroy(*o);
    players_.erase(it);
}

void network_manager::remove_copies() {
    for (auto& p : players_)
        if (game_object* o = p.copy.get()) world::current().destroy(*o);  // none without a world
    players_.clear();
}

}  // namespace lf
