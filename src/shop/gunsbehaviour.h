#pragma once
// The gun held on a character display: the equipped gun ("gun"), and in the shop the previewed
// one ("testgun") from 0.1 s on, looked up ten times a second.
#include <string>

#include "platform/component.h"
#include "platform/fields.h"
#include "platform/handle.h"

namespace lf::shop {

class gunsbehaviour final : public component {
    LF_COMPONENT(gunsbehaviour)
public:
    /// One model per gun; ump, granade_launcher, groza and rpg are laid out hidden.
    object_ref deagle, pushka, ump, minigun, awm, scorpion, vss, ak;
    /// The model shown now (at first as laid out, possibly none).
    object_ref gun;
    object_ref granade_launcher, groza, rpg;
    bool inshop = false;

    void describe(field_visitor& v) override;
    void start() override;

    /// Shows the gun numbered by prefix + "gun", then in the shop follows "testgun".
    routine gunpick(std::string prefix);

private:
    /// The model of a shop gun number, or null for a number without one.
    object_ref* model_of(int32_t number);
    void show(object_ref& model);
};

}  // namespace lf::shop
