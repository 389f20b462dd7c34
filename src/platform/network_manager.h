#pragma once
// A small networked session over ENet (UDP): a host listening on the loopback address with a
// local player of its own, or a client joining one. The host copies `player_template` once per
// connection and tells every client about every copy; each side marks the copy its machine owns
// (network_identity). Polled in update with a zero timeout, so the game thread never waits.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/fields.h"
#include "platform/template_store.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace lf {

namespace network_messages {
struct spawn;
struct state;
}  // namespace network_messages

class network_manager final : public component {
    LF_COMPONENT(network_manager)
public:
    /// Where a client connects: a numeric IPv4 address (names are never resolved, that may block).
    std::string address = "127.0.0.1";
    int port = 7777;
    /// Copied for each connection (the host's own included).
    template_ref player_template;
    /// Player n appears at this object's position plus n times this step.
    vec3 spawn_step{2, 0, 0};
    /// Seconds without an answer after which a peer counts as gone.
    float timeout = 5;

    ~network_manager() override;
    void describe(field_visitor& v) override;
    void update() override;
    /// Leaving the scene, or the process ending, closes everything.
    void on_disable() override { stop_host(); }

    /// Starts connecting to address:port; nothing when a client or host already runs.
    void start_client();
    /// Listens on 127.0.0.1:port with this machine's player as player 0; a client started earlier
    /// here gives way. A port already taken is one log line and false, and the client goes on.
    bool start_host();
    /// Closes every connection and socket (host and client) and removes the player copies.
    void stop_host();

    bool is_host() const { return host_ != nullptr; }
    /// A client socket is open (connecting or joined).
    bool is_client() const { return client_ != nullptr; }
    /// The client has joined a host.
    bool joined() const { return joined_; }
    /// The player copies held now, in the order they appeared.
    std::vector<game_object*> players() const;

private:
    struct player_copy {
        uint32_t number;
        ENetPeer* owner;  ///< the connection it stands for on the host; nullptr for the host's own
        object_ref copy;
    };
    void poll_host();
    void poll_client();
    void admit(ENetPeer& peer);
    void drop_player(ENetPeer& peer);
    void stop_client();
    /// States of every networked component that reports a change, to `to` or to every peer.
    void send_states(ENetPeer* to, bool initial);
    void receive_state(const network_messages::state& st);
    void add_copy(const network_messages::spawn& s, ENetPeer* owner);
    void remove_copy(uint32_t number);
    void remove_copies();
    uint32_t free_number() const;
    vec3 spawn_point(uint32_t number) const;
    std::string where() const;

    ENetHost* host_ = nullptr;
    ENetHost* client_ = nullptr;
    ENetPeer* server_ = nullptr;
    bool joined_ = false;
    std::vector<player_copy> players_;
};

}  // namespace lf
