#include "platform/camera.h"
#include "platform/component_registry.h"

namespace lf {

void register_engine_components(component_registry& r) {
    r.add<camera>();
}

}  // namespace lf
