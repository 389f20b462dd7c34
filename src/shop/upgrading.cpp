/*
 * Sells upgrade levels for the gun whose profile key is in `upgrade`, which customizator fills in
 * for the previewed gun. update() shows the price and a press charges it, both through
 * price_after(), so label and charge agree for the same level.
 */
#include "shop/upgrading.h"

#include "combat/upgrade_level.h"
#include "core/profile_keys.h"
#include "platform/profile_store.h"
#include "platform/text_format.h"
#include "platform/world.h"
#include "platform/wrapping.h"
#include "shop/shown.h"

namespace lf::shop {

void upgrading::describe(field_visitor& v) {
    v("upgrade", upgrade)("price", price)("cost", cost)("notenough", notenough);
}

int32_t upgrading::price_after(int32_t base_price, int32_t level) {
    // Base price times (level + 1) times (level + 2): a base of 100 costs 600 at level 1 and 1200
    // at level 2.
    return wrapping_mul(wrapping_mul(base_price, wrapping_add(level, 1)), wrapping_add(level, 2));
}

void upgrading::default_level() {
    if (!upgrade.empty()) combat::upgrade_level(upgrade);
}

void upgrading::update() {
    if (upgrade.empty()) return;
    profile_store& profile = world::current().profile();
    // 0 is no level (a key written by hand or a lost write): it starts again at 1.
    if (profile.read(upgrade) == 0) profile.write(upgrade, 1);
    if (cost) cost->set_text(to_text(price_after(price, profile.read(upgrade))));
}

void upgrading::on_pointer_down(const pointer_event&) {
    if (upgrade.empty()) return;
    profile_store& profile = world::current().profile();
    const int32_t level = profile.read(upgrade);
    const int32_t next_price = price_after(price, level);
    const int32_t money = profile.read(core::keys::money);
    // Money equal to the price is enough.
    if (money < next_price) {
        play_default_clip(notenough);
        return;
    }
    // Payment and new level belong together, so both are set in one transaction.
    profile.transact([&](profile_txn& t) {
        t.set(core::keys::money, wrapping_sub(t.read(core::keys::money), next_price));
        t.set(upgrade, wrapping_add(level, 1));
    });
}

}  // namespace lf::shop
