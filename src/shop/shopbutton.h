#pragma once
// A selectable shop button (a category tab, or one gun's button). Pressing one of a group
// selects it and deselects the rest; the selected one shows its content, looks pressed and plays
// "buttondown", the others hide theirs and play "reset". The button of the equipped gun selects
// itself when enabled.
#include <vector>

#include "platform/animation_player.h"
#include "platform/component.h"
#include "platform/component_ref_field.h"
#include "platform/fields.h"
#include "platform/handle.h"
#include "platform/sound_source.h"
#include "platform/sprite_renderer.h"

namespace lf::shop {

class confirmscript;
class pageswitcher;
class shopobjectshider;

class shopbutton final : public component {
    LF_COMPONENT(shopbutton)
public:
    /// Shown while selected.
    std::vector<object_ref> shopobjects;
    std::vector<object_ref> tooffwhenactive;
    std::vector<object_ref> toonwhenactive;
    /// Enabled while selected.
    ref<shopobjectshider> shpobjhd;
    /// Also written by the other buttons of the group.
    bool isselected = false;
    /// The rest of the group, each carrying a shopbutton.
    std::vector<object_ref> otherbuttons;
    /// The own sprite renderer and its colour, taken on creation.
    ref<sprite_renderer> sprite;
    color startcol;
    /// The shop gun number for which it selects itself when enabled.
    int gunnumber = 0;
    /// The own sound source, played on press.
    ref<sound_source> audio;
    bool donotchangecolor = false;
    /// Plays "buttondown" on selection and "reset" on deselection, once per change.
    ref<animation_player> anim;
    bool resetanimplayed = false;
    bool downanimplayed = false;
    /// Shown while not selected (with hasoffshopobjects).
    std::vector<object_ref> offshopobjects;
    bool hasoffshopobjects = false;
    ref<confirmscript> confirm;
    /// The box has been told once to forget settinginsell.
    bool setnull = false;
    /// The item of this button's content that may sit in the box.
    object_ref settinginsell;
    /// Sent back to page 1 when deselected.
    ref<pageswitcher> swishswish;
    bool wasswishswish = false;

    void describe(field_visitor& v) override;
    void awake() override;
    void on_enable() override;
    void on_pointer_down(const pointer_event&) override;
    void update() override;
    void on_disable() override;

private:
    void select();
    void deselect_others() const;
    void look_pressed() const;
    void play_down();
    void selected_frame();
    void unselected_frame();
};

}  // namespace lf::shop
