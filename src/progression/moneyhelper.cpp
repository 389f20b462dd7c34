/*
 * Looks the label up by object name once at the start, then copies the stored balance to it on
 * each update.
 */
#include "progression/moneyhelper.h"

#include "core/profile_keys.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/profile_store.h"
#include "platform/text_format.h"
#include "platform/world.h"

namespace lf::progression {

void moneyhelper::start() {
    world& w = world::current();
    game_object* label = w.find("moneylog");
    // Replaces whatever the scene laid out, even when the lookup fails; update() then skips the
    // display.
    moneylog = label ? label->get_component<text_label>() : nullptr;
    if (!moneylog)
        log::error("moneyhelper on '" + object().path() +
                   "': no object \"moneylog\" with a text label");
    if (!w.profile().exists(core::keys::money)) w.profile().write(core::keys::money, 0);
}

void moneyhelper::update() {
    if (moneylog) moneylog->set_text(to_text(world::current().profile().read(core::keys::money)));
}

}  // namespace lf::progression
