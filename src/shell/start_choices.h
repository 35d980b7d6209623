// Settings chosen by name before a scripted run: a drawing model and an
// object, made as pressing their buttons would make them, without counting
// presses (brandlow-render --model, --object).
#pragma once

#include <optional>

#include "shell/app.h"
#include "shell/render_options.h"

namespace brandlow {

// Sets "dr. model" to `model` (0..19) and runs its command.
void choose_drawing_model(App& app, int model);

// Makes `object` current: a "cur object" value (with "bezier sr." "off"),
// stepped to press by press as its key does, or a "bezier sr." patch set
// through its button's command.
void choose_object(App& app, ObjectChoice object);

// Both, when given, then the button panel drawn again.
void apply_start_choices(App& app, std::optional<int> model, std::optional<ObjectChoice> object);

}  // namespace brandlow
