/*
 * Fills a component registry with the engine's built-in types: camera, physics bodies and
 * colliders, sound, drawing, interface, animation and networking. The registry belongs to the
 * caller and is changed in place; the types go in as template arguments, and no component object
 * is made here.
 */
#include "platform/animation_player.h"
#include "platform/box_collider3d.h"
#include "platform/camera.h"
#include "platform/collider2d.h"
#include "platform/component_registry.h"
#include "platform/network_identity.h"
#include "platform/network_manager.h"
#include "platform/rigidbody2d.h"
#include "platform/show_hide_button.h"
#include "platform/slider.h"
#include "platform/sound_source.h"
#include "platform/sprite_renderer.h"
#include "platform/text_label.h"

namespace lf {

void register_engine_components(component_registry& r) {
    r.add<camera>();
    r.add<rigidbody2d>();
    r.add<box_collider2d>();
    r.add<circle_collider2d>();
    r.add<box_collider3d>();
    r.add<sound_source>();
    r.add<sprite_renderer>();
    r.add<text_label>();
    r.add<slider>();
    r.add<animation_player>();
    r.add<show_hide_button>();
    r.add<network_manager>();
    r.add<network_identity>();
}

}  // namespace lf
