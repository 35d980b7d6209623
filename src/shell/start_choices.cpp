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

// Presses the button's key until the button shows `value`, each press
// running its command. A jump would skip what the values on the way do:
// "dr. model" builds the shade map on model 1 only, and the pipes change
// the zoom when they are built (one to a fifth, the next five times).
template <ButtonValue V>
void press_until(App& app, V value) {
  while (!app.buttons.is(value))
    run_command(app, advance_button(app.buttons, static_cast<int>(button_of(value))));
}

// A "cur object" value, with "bezier sr." at "off" first: a Bezier surface
// would otherwise stay over it.
void choose_current_object(App& app, CurObject value) {
  press_until(app, BezierSr::off);
  press_until(app, value);
}

}  // namespace

void choose_drawing_model(App& app, DrawingModel model) { press_until(app, model); }

void choose_object(App& app, ObjectChoice object) {
  switch (object) {
    case ObjectChoice::file:
      choose_current_object(app, CurObject::file);
      break;
    case ObjectChoice::hrt:
      choose_current_object(app, CurObject::hrt);
      break;
    case ObjectChoice::tetr:
      choose_current_object(app, CurObject::tetr);
      break;
    case ObjectChoice::rs:
      choose_current_object(app, CurObject::rs);
      break;
    case ObjectChoice::pipe:
      choose_current_object(app, CurObject::pipe);
      break;
    case ObjectChoice::rsp:
      choose_current_object(app, CurObject::rsp);
      break;
    case ObjectChoice::pot:
      press_until(app, BezierSr::pot);
      break;
    case ObjectChoice::cup:
      press_until(app, BezierSr::cup);
      break;
    case ObjectChoice::spoon:
      press_until(app, BezierSr::spoo);
      break;
  }
}

void apply_start_choices(App& app, std::optional<int> model, std::optional<ObjectChoice> object) {
  if (model) choose_drawing_model(app, drawing_model_of(static_cast<uint8_t>(*model)));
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
  switch (app.buttons.setting<Rotary>()) {
    case Rotary::x:
      scene.angle_x = angle & 255;
      break;
    case Rotary::z:
      scene.angle_z = angle & 255;
      break;
    case Rotary::y:
    case Rotary::cust:
      scene.angle_y = angle & 255;
      break;
  }
}

}  // namespace brandlow
