#pragma once
// Pass-through sensor: a 2D trigger around a bot that tells its controller when the hero or a
// hired teammate is inside, so the bot stops blocking them; handles the collider itself while the
// controller is not running.
#include "platform/collider2d.h"
#include "platform/component.h"
#include "platform/fields.h"
#include "platform/handle.h"

namespace lf::bots {

// The controller reads this sensor, so its header includes this one; a declaration breaks the cycle.
class bot;

class bottofone final : public component {
    LF_COMPONENT(bottofone)
public:
    /// True while a counted contact lasts; one flag, not a count. Read by the controller each step.
    bool isconnectedtoplayer = false;
    /// On a teammate's sensor: other teammates walking in are not counted.
    bool playerteammate = false;
    /// The controller of the bot this sensor belongs to (its collider and body are used).
    ref<bot> botscript;
    /// When true, a contact ending leaves the body kinematic.
    bool alwaysstatic = false;

    void describe(field_visitor& v) override;
    void on_trigger_enter(collider2d& other) override;
    void on_trigger_exit(collider2d& other) override;
};

}  // namespace lf::bots
