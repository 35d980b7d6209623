// brandlow [--screen WxH] [OBJECT_FILE]: the program in a desktop window.
#include "platform/sdl/sdl_platform.h"
#include "shell/programs.h"
#include "shell/startup.h"
#include "shell/view_geometry.h"

int main(int argc, char** argv) {
  brandlow::ignore_file_size_signal();
  const brandlow::BrandlowCommand command =
      brandlow::read_brandlow_command(brandlow::arguments_of(argc, argv));
  if (command.exit_status) return *command.exit_status;
  brandlow::SdlPlatform platform("brandlow");
  // The whole client area must be visible: laid out for the part of the
  // display that windows may use, less the window's own borders, or for
  // the client area asked for.
  if (platform.ready()) {
    platform.set_screen_size(brandlow::screen_for_client_space(
        command.client_space ? *command.client_space : platform.usable_client_space()));
  }
  return brandlow::run_brandlow(command, platform.ready() ? &platform : nullptr, platform.failure());
}
