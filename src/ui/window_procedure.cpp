/*
 * Passes key presses on to the object import, the texture loader or the quit request, and answers
 * the window's destruction with the same quit.
 */
#include "ui/window_procedure.h"

#include "io/object_loader.h"
#include "shell/app.h"

namespace brandlow {
namespace {

// Letter codes are the capitals' values, so Shift makes no difference.
void handle_key(App& app, uint32_t code) {
  switch (code) {
    case vk_up: return;
    case 'M': import_object_file(app, ImportMode::merge); break;
    case 'N': import_object_file(app, ImportMode::replace); break;
    case 'X': load_texture_file(app); break;
    case vk_escape: app.platform->post_quit(0); break;
    default: break;
  }
}

}  // namespace

void window_procedure(App& app, const Message& message) {
  switch (message.message) {
    case wm_keydown: handle_key(app, message.wparam); break;
    case wm_destroy: app.platform->post_quit(0); break;
    default: break;
  }
}

}  // namespace brandlow
