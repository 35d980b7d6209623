// brandlow-thumbnailer [-s SIZE] INPUT OUTPUT: a freedesktop thumbnailer on
// the program's own renderer. It needs no display and opens no dialog.
#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "frame/app.h"
#include "platform/headless_platform.h"
#include "shell/save_object.h"
#include "shell/png_file.h"
#include "shell/startup.h"
#include "shell/thumbnail.h"

namespace {

using namespace brandlow;

constexpr const char* usage =
    "usage: brandlow-thumbnailer [-s SIZE] INPUT OUTPUT\n"
    "Writes a preview of the mesh INPUT (3DS, ASC, OBJ, STL, PLY, glTF, GLB or OFF)\n"
    "as the PNG picture OUTPUT: the object alone in Gouraud shading, at a fixed\n"
    "angle, fitted into SIZE x SIZE pixels on a transparent background.\n"
    "  -s SIZE    the picture's side in pixels, 1..1024 (default 256)\n"
    "  --help     show this text; --version shows the version\n"
    "Exit status: 0 written, 1 the mesh could not be read or the picture not\n"
    "written (nothing is left at OUTPUT; the reason on stderr), 2 bad options.\n";

int bad_usage(const std::string& message) {
  std::fprintf(stderr, "brandlow-thumbnailer: %s (see --help)\n", message.c_str());
  return 2;
}

std::optional<int> size_of(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [last, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || last != end || value < 1 || value > max_thumbnail_size) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  ignore_file_size_signal();
  int size = default_thumbnail_size;
  std::optional<std::string> input, output;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help") {
      std::fputs(usage, stdout);
      return 0;
    }
    if (a == "--version") {
      std::puts("brandlow-thumbnailer " BRANDLOW_VERSION);
      return 0;
    }
    if (a == "-s" || a == "--size") {
      if (i + 1 >= argc) return bad_usage(a + " needs a value");
      const std::optional<int> s = size_of(argv[++i]);
      if (!s)
        return bad_usage(std::string("bad size '") + argv[i] + "' (want 1.." +
                         std::to_string(max_thumbnail_size) + ")");
      size = *s;
    } else if (a.size() > 1 && a[0] == '-') {
      return bad_usage("unknown option '" + a + "'");
    } else if (!input) {
      input = a;
    } else if (!output) {
      output = a;
    } else {
      return bad_usage("more than INPUT and OUTPUT");
    }
  }
  if (!output) return bad_usage("give INPUT and OUTPUT");

  HeadlessPlatform platform;
  auto app = std::make_unique<App>();
  app->platform = &platform;
  const Thumbnail thumbnail = make_thumbnail(*app, *input, size);
  if (!thumbnail.ok) {
    std::fprintf(stderr, "brandlow-thumbnailer: %s\n", thumbnail.message.c_str());
    return 1;
  }
  if (!write_png(*output, thumbnail.pixels.data(), size, size, PngChannels::rgba, PngCompression::fastest)) {
    std::fprintf(stderr, "brandlow-thumbnailer: %s\"%s\".\n", save_error_prefix, output->c_str());
    return 1;
  }
  return 0;
}
