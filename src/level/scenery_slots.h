#pragma once
// The ten numbered template slots (a to j) that the map generator and the map spawner share,
// and the draw that picks one of them.
namespace lf::level {

inline constexpr int slot_count = 10;

/// A slot number from the shared random generator, 1 to slot_count, every slot equally likely.
int draw_slot_number();

}  // namespace lf::level
