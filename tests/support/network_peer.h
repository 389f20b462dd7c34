#pragma once
// Bare ENet and UDP endpoints for network tests, on the loopback address only: a peer that joins
// a host or listens like one and records what the other side sends, free ports, and what the
// kernel says is bound.
#include <arpa/inet.h>
#include <enet/enet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/network_messages.h"

namespace lf::testing {

/// 127.0.0.1:port as the socket calls take it.
inline sockaddr_in loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

/// A UDP port on 127.0.0.1 that nothing uses right now.
inline uint16_t free_udp_port() {
    int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = loopback(0);
    ::bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

/// Whether a fresh UDP socket can bind 127.0.0.1:port.
inline bool udp_port_free(uint16_t port) {
    int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = loopback(port);
    const bool ok = ::bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

/// The local addresses (as /proc/net/udp writes them, "0100007F" is 127.0.0.1) bound to `port`.
inline std::vector<std::string> udp_addresses_bound_to(uint16_t port) {
    std::vector<std::string> out;
    std::ifstream in("/proc/net/udp");
    std::string line;
    std::getline(in, line);  // heading
    char want[8];
    std::snprintf(want, sizeof want, "%04X", port);
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string slot, local;
        fields >> slot >> local;
        if (auto colon = local.find(':');
            colon != std::string::npos && local.substr(colon + 1) == want)
            out.push_back(local.substr(0, colon));
    }
    return out;
}

/// Sends one datagram from a fresh socket to 127.0.0.1:port.
inline void send_datagram(uint16_t port, const std::vector<uint8_t>& bytes) {
    int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = loopback(port);
    ::sendto(s, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    ::close(s);
}

/// Held by every test that uses the network test's fixed port 7777. CTest's resource lock keeps
/// one test run from overlapping itself; this lock also keeps apart test runs of several worktrees
/// on one machine. Waits for the port's turn.
class port_7777_turn {
public:
    port_7777_turn() : fd_(::open("/tmp/ledgefire_port_7777.lock", O_CREAT | O_RDWR, 0666)) {
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~port_7777_turn() {
        if (fd_ >= 0) ::close(fd_);  // closing lets go of the lock
    }
    port_7777_turn(const port_7777_turn&) = delete;
    port_7777_turn& operator=(const port_7777_turn&) = delete;

private:
    int fd_;
};

/// An ENet endpoint driven by the test. Destroying it vanishes without a goodbye.
class network_peer {
public:
    /// Joins 127.0.0.1:port with `tag` as the connect data.
    static network_peer joining(uint16_t port, uint32_t tag = network_messages::connect_tag) {
        network_peer p(enet_host_create(nullptr, 1, 1, 0, 0));
        ENetAddress to{};
        enet_address_set_host_ip(&to, "127.0.0.1");
        to.port = port;
        p.peer_ = enet_host_connect(p.host_, &to, 1, tag);
        return p;
    }
    /// Listens on 127.0.0.1:port like a host would.
    static network_peer listening(uint16_t port) {
        ENetAddress at{};
        enet_address_set_host_ip(&at, "127.0.0.1");
        at.port = port;
        return network_peer(enet_host_create(&at, 4, 1, 0, 0));
    }
    network_peer(network_peer&& o) noexcept { *this = std::move(o); }
    network_peer& operator=(network_peer&& o) noexcept {
        std::swap(host_, o.host_);
        std::swap(peer_, o.peer_);
        return *this;
    }
    ~network_peer() {
        if (host_) enet_host_destroy(host_);
    }

    /// Handles whatever has arrived, without waiting.
    void service() {
        ENetEvent e;
        while (host_ && enet_host_service(host_, &e, 0) > 0) {
            if (e.type == ENET_EVENT_TYPE_CONNECT) {
                connected = true;
                peer_ = e.peer;
                connect_data = e.data;
            } else if (e.type == ENET_EVENT_TYPE_DISCONNECT) {
                disconnected = true;
            } else if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                ++packets;
                if (auto m = network_messages::decode({e.packet->data, e.packet->dataLength}))
                    received.push_back(*m);
                enet_packet_destroy(e.packet);
            }
        }
    }
    /// Sends raw bytes, reliably, to the other side.
    void send(const std::vector<uint8_t>& bytes) {
        enet_peer_send(peer_, 0,
                       enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(host_);
    }
    void send(const network_messages::message& m) { send(network_messages::encode(m)); }
    /// Says goodbye at once.
    void leave() { enet_peer_disconnect_now(peer_, 0); }
    /// Received spawns, in order.
    std::vector<network_messages::spawn> spawns() const {
        std::vector<network_messages::spawn> out;
        for (auto& m : received)
            if (auto* s = std::get_if<network_messages::spawn>(&m)) out.push_back(*s);
        return out;
    }
    template <class T>
    bool got(const T& message) const {
        for (auto& m : received)
            if (auto* t = std::get_if<T>(&m); t && *t == message) return true;
        return false;
    }

    bool connected = false, disconnected = false;
    uint32_t connect_data = 0;
    int packets = 0;
    std::vector<network_messages::message> received;

private:
    explicit network_peer(ENetHost* h) : host_(h) {}
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
};

}  // namespace lf::testing
