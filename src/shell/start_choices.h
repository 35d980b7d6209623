// Settings chosen by name before a scripted run: a drawing model and an
// object, made press by press as their keys would make them, without the
// user counting presses (brandlow-render --model, --object).
#pragma once

#include <optional>

#include "frame/app.h"
#include "shell/render_options.h"

namespace brandlow {

// Steps "dr. model" to `model`.
void choose_drawing_model(App& app, DrawingModel model);

// Makes `object` current: steps "bezier sr." to its patch set, or to "off"
// and then "cur object" to its value.
void choose_object(App& app, ObjectChoice object);

// Both, when given (`model` a "dr. model" value), then the button
// panel drawn again.
void apply_start_choices(App& app, std::optional<int> model, std::optional<ObjectChoice> object);

// Sets the spin angle (0..255, in steps of 2 pi / 256) about the axis that
// "rotary" names ("y" also at "cust", where the mouse takes over after the
// next pass), as that many passes of the spin would leave it.
void set_spin_angle(App& app, int angle);

}  // namespace brandlow
