#include "shell/start_choices.h"

#include <new>

#include "platform/platform.h"
#include "shell/commands.h"
#include "shell/window_title.h"
#include "ui/button_ids.h"
#include "ui/button_panel.h"
#include "ui/buttons.h"

namespace brandlow {
namespace {

constexpr int first_patch_choice = static_cast<int>(ObjectChoice::pot);

// Presses the button's key until the button shows `value`, each press
// running its command. A jump would skip what the values on the way do:
// "dr. model" builds the shade map on model 1 only, and the pipes change
// the zoom when they are built (one to a fifth, the next five times).
void press_until(App& app, Button button, uint8_t value) {
  while (app.buttons.value(button) != value) {
    run_command(app, advance_button(app.buttons, static_cast<int>(button)));
  }
}

}  // namespace

void choose_drawing_model(App& app, int model) { press_until(app, Button::dr_model, static_cast<uint8_t>(model)); }

void choose_object(App& app, ObjectChoice object) {
  const int choice = static_cast<int>(object);
  if (choice >= first_patch_choice) {
    press_until(app, Button::bezier_sr, static_cast<uint8_t>(choice - first_patch_choice + 1));
    return;
  }
  press_until(app, Button::bezier_sr, 0);
  press_until(app, Button::cur_object, static_cast<uint8_t>(choice));
}

void apply_start_choices(App& app, std::optional<int> model, std::optional<ObjectChoice> object) {
  if (model) choose_drawing_model(app, *model);
  // A choice that cannot get memory stops where it is, the object kept.
  try {
    if (object) choose_object(app, *object);
  } catch (const std::bad_alloc&) {
    app.platform->notice("--object refused: not enough memory");
  }
  redraw_button_panel(app.buttons, app.button_panel_bitmap);
  update_window_title(app);
}

void set_spin_angle(App& app, int angle) {
  SceneState& scene = app.scene;
  switch (app.buttons.value(Button::rotary)) {
    case 1:
      scene.angle_x = angle & 255;
      break;
    case 2:
      scene.angle_z = angle & 255;
      break;
    default:
      scene.angle_y = angle & 255;
      break;
  }
}

}  // namespace brandlow
