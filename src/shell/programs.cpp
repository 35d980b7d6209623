/*
 * Reads the command lines of the viewer and the thumbnailer, runs the programs and turns their
 * outcomes into exit statuses. The viewer works in two steps: read_brandlow_command gives either
 * the settings or an exit_status, and run_brandlow then runs on a platform that its caller
 * supplies. run_brandlow does not look at exit_status, so the caller has to check it first. The
 * thumbnailer does everything in one call on a headless platform of its own.
 */
#include "shell/programs.h"

#include <charconv>
#include <memory>
#include <string_view>

#include "frame/app.h"
#include "platform/headless_platform.h"
#include "shell/main_loop.h"
#include "shell/png_file.h"
#include "shell/render_options.h"
#include "shell/save_object.h"
#include "shell/startup.h"
#include "shell/thumbnail.h"

namespace brandlow {
namespace {

constexpr const char* brandlow_usage =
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

// The size limits are typed into this text, while the "bad size" message takes its limit from
// max_thumbnail_size; a changed constant has to be carried over here by hand.
constexpr const char* thumbnailer_usage =
    "usage: brandlow-thumbnailer [-s SIZE] INPUT OUTPUT\n"
    "Writes a preview of the mesh INPUT (3DS, ASC, OBJ, STL, PLY, glTF, GLB or OFF)\n"
    "as the PNG picture OUTPUT: the object alone in Gouraud shading, at a fixed\n"
    "angle, fitted into SIZE x SIZE pixels on a transparent background.\n"
    "  -s SIZE    the picture's side in pixels, 1..1024 (default 256)\n"
    "  --help     show this text; --version shows the version\n"
    "Exit status: 0 written, 1 the mesh could not be read or the picture not\n"
    "written (nothing is left at OUTPUT; the reason on stderr), 2 bad options.\n";

// A bad option: one line on stderr that points to --help.
int bad_options(ProgramStreams streams, const char* program, const std::string& message) {
  std::fprintf(streams.err, "%s: %s (see --help)\n", program, message.c_str());
  return exit_bad_options;
}

std::optional<int> thumbnail_size_of(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [last, error] = std::from_chars(text.data(), end, value);
  // The whole text must be the number: "256px" parses as 256 but stops at the p, so last differs
  // from end and it is refused. A number too large for int comes back as an error, and "-5" fails
  // the range test.
  if (text.empty() || error != std::errc() || last != end || value < 1 || value > max_thumbnail_size) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::vector<std::string> arguments_of(int argc, char** argv) {
  // The program's name, argv[0], is left out. The test also covers an argc of 0, for which argv +
  // 1 would lie past the end of the range.
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

BrandlowCommand read_brandlow_command(std::span<const std::string> arguments, ProgramStreams streams) {
  BrandlowCommand command;
  // The arguments are taken in order and the first one that settles the outcome ends the reading,
  // so a --help after a bad option is not reached.
  auto end_with = [&](int status) {
    command.exit_status = status;
    return command;
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (a == "--help") {
      std::fputs(brandlow_usage, streams.out);
      return end_with(exit_done);
    }
    if (a == "--version") {
      std::fputs("brandlow " BRANDLOW_VERSION "\n", streams.out);
      return end_with(exit_done);
    }
    if (a == "--screen") {
      if (i + 1 >= arguments.size())
        return end_with(bad_options(streams, "brandlow", "--screen needs a value"));
      // Stepping i here consumes the value, which would otherwise be taken for the object file on
      // the next turn. When --screen is repeated, the last value counts.
      command.client_space = parse_screen_size(arguments[++i]);
      if (!command.client_space) {
        return end_with(bad_options(streams, "brandlow", "bad --screen '" + arguments[i] + "' (want WxH)"));
      }
      continue;
    }
    // A lone "-" passes as a file name, while a longer argument that starts with a dash is
    // refused, "--" included; a file named -a.obj has to be given as ./-a.obj. A second file name
    // is refused as well.
    if ((a.size() > 1 && a[0] == '-') || command.object_path) {
      return end_with(bad_options(streams, "brandlow", "unexpected argument '" + a + "'"));
    }
    command.object_path = a;
  }
  return command;
}

int run_brandlow(const BrandlowCommand& command, Platform* platform, const std::string& failure,
                 ProgramStreams streams) {
  // With no platform there is no window to report in, so the reason arrives as text in failure and
  // goes to stderr.
  if (platform == nullptr) {
    std::fprintf(streams.err, "brandlow: %s\n", failure.c_str());
    return exit_failed;
  }
  auto app = std::make_unique<App>();
  app->platform = platform;
  switch (start_up(*app, command.object_path)) {
    case StartupResult::cancelled:
      return exit_done;
    case StartupResult::failed:
      return exit_failed;
    case StartupResult::running:
      break;
  }
  // The loop returns the wparam of the wm_quit message, which becomes the exit status once the
  // mesh is released.
  const int code = run_main_loop(*app);
  shut_down(*app);
  return code;
}

int run_thumbnailer(std::span<const std::string> arguments, ProgramStreams streams) {
  constexpr const char* program = "brandlow-thumbnailer";
  int size = default_thumbnail_size;
  std::optional<std::string> input, output;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (a == "--help") {
      std::fputs(thumbnailer_usage, streams.out);
      return exit_done;
    }
    if (a == "--version") {
      std::fputs("brandlow-thumbnailer " BRANDLOW_VERSION "\n", streams.out);
      return exit_done;
    }
    if (a == "-s" || a == "--size") {
      if (i + 1 >= arguments.size()) return bad_options(streams, program, a + " needs a value");
      const std::optional<int> s = thumbnail_size_of(arguments[++i]);
      if (!s) {
        return bad_options(
            streams, program,
            "bad size '" + arguments[i] + "' (want 1.." + std::to_string(max_thumbnail_size) + ")");
      }
      // A repeated size option overrides the earlier one, and options may stand before, between or
      // after the two file names.
      size = *s;
    } else if (a.size() > 1 && a[0] == '-') {
      return bad_options(streams, program, "unknown option '" + a + "'");
    } else if (!input) {
      input = a;
    } else if (!output) {
      output = a;
    } else {
      return bad_options(streams, program, "more than INPUT and OUTPUT");
    }
  }
  // output is filled only after input, so this one test also guarantees that input holds a value
  // where it is dereferenced below.
  if (!output) return bad_options(streams, program, "give INPUT and OUTPUT");

  // Declared before app so that it is destroyed after it, since app keeps a pointer to it.
  HeadlessPlatform platform;
  auto app = std::make_unique<App>();
  app->platform = &platform;
  const Thumbnail thumbnail = make_thumbnail(*app, *input, size);
  if (!thumbnail.ok) {
    std::fprintf(streams.err, "%s: %s\n", program, thumbnail.message.c_str());
    return exit_failed;
  }
  // The output path is first used here, so a mesh that could not be read leaves it untouched. The
  // rgba choice keeps the alpha that makes the background transparent.
  if (!write_png(*output, thumbnail.pixels.data(), size, size, PngChannels::rgba, PngCompression::fastest)) {
    std::fprintf(streams.err, "%s: %s\"%s\".\n", program, save_error_prefix, output->c_str());
    return exit_failed;
  }
  return exit_done;
}

}  // namespace brandlow
