/*
 * Drives the network test from a button. A press either requests the test scene or, on the back
 * instance, stops the host and requests the menu. Hosting needs no press: update starts it once
 * the test scene is current.
 */
#include "net/multiplayerbutton.h"

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/scene_manager.h"
#include "platform/world.h"

namespace lf::net {
namespace {
constexpr int test_scene_index = 3;
}

void multiplayerbutton::start() {
    // Only the back button looks its manager up; the other keeps the one set in its fields.
    if (!isback) return;
    game_object* helper = world::current().find("NetworkHelper");
    manager = helper ? helper->get_component<network_manager>() : nullptr;
}

void multiplayerbutton::update() {
    if (world::current().scenes().current_build_index() != test_scene_index || isback || one)
        return;
    // Set before the manager check, so a missing manager is logged once and not on every frame.
    one = true;
    if (!manager) {
        log::error("multiplayerbutton: no network manager to host with");
        return;
    }
    manager->address = "127.0.0.1";
    manager->port = 7777;
    log::debug("network test: starting a client and a host on 127.0.0.1:7777");
    // The client first: when another copy of the game already hosts here, it joins that one.
    manager->start_client();
    const bool hosting = manager->start_host();
    log::debug(hosting ? "network test: hosting" : "network test: joining the host as a client");
}

void multiplayerbutton::on_pointer_down(const pointer_event&) {
    auto& scenes = world::current().scenes();
    if (!isback) {
        scenes.request("multiplayerbutton");
        return;
    }
    if (manager) manager->stop_host();
    scenes.request("menu");
}

}  // namespace lf::net
