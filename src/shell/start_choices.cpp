#include "shell/start_choices.h"

#include "ui/button_ids.h"
#include "ui/button_panel.h"
#include "ui/buttons.h"
#include "ui/commands.h"

namespace brandlow {
namespace {

constexpr int first_patch_choice = static_cast<int>(ObjectChoice::pot);

void set_button(App& app, Button button, uint8_t value) {
  app.buttons.row(button).value = value;
  run_command(app, command_of(button));
}

}  // namespace

void choose_drawing_model(App& app, int model) { set_button(app, Button::dr_model, static_cast<uint8_t>(model)); }

void choose_object(App& app, ObjectChoice object) {
  const int choice = static_cast<int>(object);
  if (choice >= first_patch_choice) {
    set_button(app, Button::bezier_sr, static_cast<uint8_t>(choice - first_patch_choice + 1));
    return;
  }
  if (app.buttons.value(Button::bezier_sr) != 0) app.buttons.row(Button::bezier_sr).value = 0;
  // Press by press, as its key does: the pipes change the zoom when they
  // are built (one to a fifth, the next five times), so a jump straight to
  // "rsp" would leave another zoom than the presses do.
  while (app.buttons.value(Button::cur_object) != choice) {
    run_command(app, advance_button(app.buttons, static_cast<int>(Button::cur_object)));
  }
}

void apply_start_choices(App& app, std::optional<int> model, std::optional<ObjectChoice> object) {
  if (model) choose_drawing_model(app, *model);
  if (object) choose_object(app, *object);
  redraw_button_panel(app.buttons, app.button_panel_bitmap);
}

}  // namespace brandlow
