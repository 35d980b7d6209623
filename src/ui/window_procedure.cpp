#include "ui/window_procedure.h"

#include "shell/app.h"

namespace brandlow {
namespace {

void handle_key(App& app, uint32_t code) {
  if (code == vk_up) return;
  if (code == vk_escape) app.platform->post_quit(0);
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
