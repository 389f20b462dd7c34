#pragma once
// An outpost guarding a group of bots: once every bot's body is gone it counts as captured,
// shows its objects, starts their animations and pays 50 into the running battle's money.
#include <vector>

#include "platform/component.h"
#include "platform/fields.h"
#include "platform/handle.h"

namespace lf::bots {

class avanpostmanager final : public component {
    LF_COMPONENT(avanpostmanager)
public:
    /// The guarding bots; an entry counts as gone once its object is destroyed.
    std::vector<object_ref> bots;
    /// The last check found at least one of `bots` still existing.
    bool allive = false;
    /// Shown on capture; the first entry becomes the "avanpost_captured" object before the first frame.
    std::vector<object_ref> toopen;

    void describe(field_visitor& v) override { v("bots", bots)("allive", allive)("toopen", toopen); }
    void on_enable() override;
    void start() override;

    /// Looks at the bots at once and then once a second until the outpost is captured.
    routine check();

private:
    bool any_bot_exists() const;
    void capture();
};

}  // namespace lf::bots
