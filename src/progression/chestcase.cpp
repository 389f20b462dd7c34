#include "progression/chestcase.h"

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/profile_store.h"
#include "platform/random.h"
#include "platform/world.h"

namespace lf::progression {
namespace {
constexpr double prize_delay = 0.3;
}

void chestcase::describe(field_visitor& v) {
    v("prize", prize)("value", value)("plus", plus)("anim", anim)("prize_int", prize_int);
    v("chestname", chestname);
}

std::string chestcase::refusal() const {
    const size_t n = prize.size();
    if (n == 0) return "it has no prizes";
    if (value.size() != n || plus.size() != n || prize_int.size() != n)
        return "its prize lists differ in length";
    if (world::current().profile().read(chestname) < 1)
        return "no '" + chestname + "' case is left";
    return {};
}

void chestcase::on_enable() {
    if (std::string why = refusal(); !why.empty()) {
        log::error("case '" + object().path() + "' does not open: " + why);
        return;
    }
    if (anim) anim->play();
    // Paid at the opening, in one transaction with the case it spends: leaving the screen while
    // the clip runs must not lose a case that was already taken.
    const size_t i = static_cast<size_t>(random::range(0, static_cast<int>(prize.size())));
    world::current().profile().transact([&](profile_txn& t) {
        if (plus[i])
            t.add(value[i], prize_int[i]);
        else
            t.set(value[i], prize_int[i]);
        t.add(chestname, -1);
    });
    start_routine(open(i));
}

routine chestcase::open(size_t drawn) {
    co_await seconds(prize_delay);
    if (prize[drawn]) prize[drawn]->set_active(true);
}

}  // namespace lf::progression
