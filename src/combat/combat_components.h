#pragma once
// Health, armour and damage areas, for scene files.
namespace lf {
class component_registry;
}

namespace lf::combat {

void register_components(component_registry& r);

}  // namespace lf::combat
