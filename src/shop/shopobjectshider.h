#pragma once
// Shows one set of objects and hides another by one profile value (owned marks, locks); in the
// shop it looks again ten times a second while enabled.
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/fields.h"
#include "platform/handle.h"

namespace lf::shop {

class shopobjectshider final : public component {
    LF_COMPONENT(shopobjectshider)
public:
    /// The profile key tested (0 when absent).
    std::string target;
    int target_int = 0;
    /// Shown while the test holds, hidden while it fails.
    std::vector<object_ref> hide;
    /// Hidden while the test holds, shown while it fails.
    std::vector<object_ref> unhide;
    /// Repeats the test every 0.1 s while enabled.
    bool inshop = false;
    /// The test is value >= target_int instead of value == target_int.
    bool more = false;

    void describe(field_visitor& v) override;
    void on_enable() override;
    /// Leaves the look of a passing test.
    void on_disable() override;

    /// Reads the key and shows or hides both sets.
    void test();
    routine forinshop();

private:
    void show(bool holds);
};

}  // namespace lf::shop
