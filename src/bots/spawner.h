#pragma once
// A timed spawner: copies one template at its own place, then waits `delay` seconds, for as
// long as it is active and enabled.
#include <cstdint>

#include "platform/component.h"
#include "platform/copy_limit.h"
#include "platform/fields.h"
#include "platform/template_store.h"

namespace lf::bots {

class spawner final : public component {
    LF_COMPONENT(spawner)
public:
    /// Whole game seconds between two copies.
    std::int64_t delay = 0;
    /// The template copied.
    template_ref spawning;
    /// A copy has been made and its waiting time is still running.
    bool isspawning = false;
    /// At most this many of its copies exist at once (0: no limit); at the limit a run makes
    /// none and waits as usual.
    int maxcopies = 0;

    void describe(field_visitor& v) override {
        v("delay", delay)("spawning", spawning)("isspawning", isspawning)("maxcopies", maxcopies);
    }
    void update() override;

    /// Makes one copy, then waits `delay` seconds before the next may start.
    routine spawn();

private:
    copy_limit copies_;
};

}  // namespace lf::bots
