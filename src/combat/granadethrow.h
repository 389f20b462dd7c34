#pragma once
// A stand-alone grenade thrower in the scenery: lobs a grenade whenever the hero walks into its
// trigger, then rests for a while.
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/template_store.h"

namespace lf::combat {

class granadethrow final : public component {
    LF_COMPONENT(granadethrow)
public:
    /// The grenade template.
    template_ref granade;
    /// A throw is in its rest.
    bool throwen = false;
    /// Where grenades appear and which way (its x axis) they are thrown.
    object_ref throwplace;
    /// Strength of the throw's impulse.
    float throwforce = 0;

    void describe(field_visitor& v) override;
    void on_trigger_enter(collider2d& other) override;

    /// Throws one grenade and rests.
    routine throwgranade();
};

}  // namespace lf::combat
