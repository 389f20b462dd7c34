#pragma once
// Zone sensor: keeps a bot asleep (hidden, still, out of the fight) until its 3D trigger meets a
// "zone", wakes it while inside and puts it back to sleep on leaving.
#include <vector>

#include "bots/bot.h"
#include "combat/hp.h"
#include "platform/box_collider3d.h"
#include "platform/collider2d.h"
#include "platform/component.h"
#include "platform/fields.h"
#include "platform/handle.h"
#include "platform/rigidbody2d.h"

namespace lf::bots {

class botdisapperar final : public component {
    LF_COMPONENT(botdisapperar)
public:
    ref<combat::hp> hp;
    ref<bots::bot> bot;
    /// Parts shown and hidden with the bot.
    std::vector<object_ref> tooff;
    ref<box_collider2d> off_col;
    ref<rigidbody2d> rig_off;
    /// The first switch-off has been done.
    bool one = false;

    void describe(field_visitor& v) override;
    void start() override;
    void on_trigger_enter_3d(collider3d& other) override;
    void on_trigger_exit_3d(collider3d& other) override;

private:
    void set_awake(bool awake);
};

}  // namespace lf::bots
