#pragma once
// Showing and hiding the lists of objects a shop screen lays out.
#include <vector>

#include "platform/handle.h"

namespace lf::shop {

/// Activates or deactivates every listed object that still exists.
void set_shown(const std::vector<object_ref>& objects, bool shown);
/// The same for one object that may be none.
void set_shown(const object_ref& object, bool shown);
/// Plays the default clip of the object's animation player (a "not enough" flash), if any.
void play_default_clip(const object_ref& object);

}  // namespace lf::shop
