#pragma once
// Adds scenery while a battle runs: every 10 seconds one piece, drawn from up to ten
// templates, at a random x of a fixed world band; a piece landing near the hero moves on.
#include "platform/component.h"
#include "platform/copy_limit.h"
#include "platform/fields.h"
#include "platform/handle.h"
#include "platform/template_store.h"

namespace lf::level {

class mapspawner final : public component {
    LF_COMPONENT(mapspawner)
public:
    /// The pieces, slots 1 to 10 in this order; an empty slot places nothing.
    template_ref a, b, c, d, e, f, g, h, i, j;
    /// The slot drawn by the last run.
    int spawnumber = 0;
    /// Where the pieces go in the hierarchy.
    object_ref parent;
    /// The ends of the band of world x the pieces are placed in.
    float firstpoint = 0, secondpoint = 0;
    /// World height of each slot's piece.
    float a_y = 0, b_y = 0, c_y = 0, d_y = 0, e_y = 0, f_y = 0, g_y = 0, h_y = 0, i_y = 0, j_y = 0;
    /// World depth of each slot's piece.
    float a_z = 0, b_z = 0, c_z = 0, d_z = 0, e_z = 0, f_z = 0, g_z = 0, h_z = 0, i_z = 0, j_z = 0;
    /// The piece placed most recently.
    object_ref obj;
    /// The hero, found by name at start.
    object_ref Player;
    /// At most this many of its pieces exist at once (0: no limit); at the limit a run places
    /// none, and still moves the last piece off the hero.
    int maxcopies = 0;

    /// Seconds between two runs.
    static constexpr double period = 10;
    /// A piece this close to the hero (x and y) is moved on by `shift` along x.
    static constexpr float near_hero = 15;
    static constexpr float shift = 50;

    void describe(field_visitor& v) override;
    void start() override;

private:
    routine place_all();
    /// One run: draws a slot, places its piece if it holds one, moves the last piece off the hero.
    void place_one();
    void keep_away_from_hero();

    copy_limit copies_;
};

}  // namespace lf::level
