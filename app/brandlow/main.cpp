// brandlow [OBJECT_FILE]: the program in a desktop window.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "platform/sdl_platform.h"
#include "shell/app.h"
#include "shell/main_loop.h"
#include "shell/startup.h"

namespace {

constexpr const char* usage =
    "usage: brandlow [OBJECT_FILE]\n"
    "Shows a 3DS or ASC object, spinning, in one of 20 drawing models.\n"
    "Without OBJECT_FILE an open-file dialog asks for one.\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

}  // namespace

int main(int argc, char** argv) {
  brandlow::ignore_file_size_signal();
  std::optional<std::string> object_path;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help") {
      std::fputs(usage, stdout);
      return 0;
    }
    if (a == "--version") {
      std::puts("brandlow 0.1.0");
      return 0;
    }
    if ((a.size() > 1 && a[0] == '-') || object_path) {
      std::fprintf(stderr, "brandlow: unexpected argument '%s' (see --help)\n", a.c_str());
      return 2;
    }
    object_path = a;
  }

  brandlow::SdlPlatform platform;
  if (!platform.ready()) {
    std::fputs("brandlow: no display available\n", stderr);
    return 1;
  }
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
