// brandlow [--screen WxH] [OBJECT_FILE]: the program in a desktop window.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "frame/app.h"
#include "platform/sdl/sdl_platform.h"
#include "shell/main_loop.h"
#include "shell/render_options.h"
#include "shell/startup.h"
#include "shell/view_geometry.h"

namespace {

constexpr const char* usage =
    "usage: brandlow [--screen WxH] [OBJECT_FILE]\n"
    "Shows a mesh (3DS, ASC, OBJ, STL, PLY, glTF, GLB or OFF), spinning, in one of 20\n"
    "drawing models.\n"
    "Without OBJECT_FILE an open-file dialog (zenity or kdialog) asks for one.\n"
    "  --screen WxH  open a window whose client area fits W x H, the 30-row name\n"
    "                strip included (default: the usable area of the display);\n"
    "                the window can be resized and maximised afterwards\n"
    "  --help        show this text\n"
    "  --version     show the version\n"
    "Exit status: 0 done (Escape, the window closed, or the start-up dialog\n"
    "cancelled), 1 no display, no dialog program, start-up failed or the object\n"
    "could not be read (its message on stderr), 2 bad options.\n";

int bad_usage(const std::string& message) {
  std::fprintf(stderr, "brandlow: %s (see --help)\n", message.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  brandlow::ignore_file_size_signal();
  std::optional<std::string> object_path;
  std::optional<brandlow::ScreenSize> screen;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help") {
      std::fputs(usage, stdout);
      return 0;
    }
    if (a == "--version") {
      std::puts("brandlow " BRANDLOW_VERSION);
      return 0;
    }
    if (a == "--screen") {
      if (i + 1 >= argc) return bad_usage("--screen needs a value");
      screen = brandlow::parse_screen_size(argv[++i]);
      if (!screen) return bad_usage(std::string("bad --screen '") + argv[i] + "' (want WxH)");
      continue;
    }
    if ((a.size() > 1 && a[0] == '-') || object_path) return bad_usage("unexpected argument '" + a + "'");
    object_path = a;
  }

  brandlow::SdlPlatform platform("brandlow");
  if (!platform.ready()) {
    std::fprintf(stderr, "brandlow: %s\n", platform.failure().c_str());
    return 1;
  }
  // The whole client area must be visible: lay it out for the part of the
  // display that windows may use, less the window's own borders, or for
  // the client area asked for.
  platform.set_screen_size(
      brandlow::screen_for_client_space(screen ? *screen : platform.usable_client_space()));
  auto app = std::make_unique<brandlow::App>();
  app->platform = &platform;
  switch (brandlow::start_up(*app, object_path)) {
    case brandlow::StartupResult::cancelled: return 0;
    case brandlow::StartupResult::failed: return 1;
    case brandlow::StartupResult::running: break;
  }
  const int code = brandlow::run_main_loop(*app);
  brandlow::shut_down(*app);
  return code;
}
