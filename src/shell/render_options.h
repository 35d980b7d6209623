// The command line of brandlow-render and its script files, parsed into
// plain records. Nothing here runs the program; app/brandlow-render does.
//
//   brandlow-render [--screen WxH] [--model N] [--object NAME] [--keys LIST]
//                   [--angle A] [--frames N] [--png FILE|-] [--view-only]
//                   [--save FILE] [--timing] [--open PATH]... [--script FILE]
//                   [OBJECT_FILE]
//   brandlow-render --help | --version | --models
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace brandlow {

// One step of a run after start-up: a message handled in its own main-loop
// pass, or a number of passes without a message.
struct RenderStep {
  std::optional<Message> message;  // none: `passes` plain passes
  int passes = 1;
};

// The objects --object names: the "cur object" values (the file read at
// start-up, the heart, the tetrahedron, the three profile objects), then
// the "bezier sr." patch sets.
enum class ObjectChoice : uint8_t { file, hrt, tetr, rs, pipe, rsp, pot, cup, spoon };

// The --object name of each choice, in ObjectChoice order.
inline constexpr const char* object_choice_names[] = {"file", "hrt", "tetr", "rs", "pipe",
                                                      "rsp",  "pot", "cup",  "spoon"};

struct RenderOptions {
  ScreenSize screen{1920, 1080};
  std::optional<int> model;             // --model: a "dr. model" value, set before the keys
  std::optional<ObjectChoice> object;   // --object, set before the keys
  std::vector<RenderStep> keys;   // from --keys, one step per key press
  std::optional<int> angle;       // --angle: the spin angle 0..255, set before the counted passes
  int frames = 1;                 // counted passes after keys and script
  std::string png_path;           // empty: no picture; "-": standard output
  bool view_only = false;         // the picture is the view alone, not the whole client area
  std::string save_path;          // empty: no save; else a name of a written format
  bool timing = false;
  std::vector<std::optional<std::string>>
      dialog_answers;             // --open, for open and save dialogs; nullopt = "cancel"
  std::string script_path;        // empty: no script
  std::optional<std::string> object_path;
  bool help = false;
  bool version = false;
  bool list_models = false;  // --models
};

// An error is one line, without a trailing newline.
struct RenderOptionsResult {
  std::optional<RenderOptions> options;
  std::string error;
  bool no_object = false;  // the error is that neither OBJECT_FILE nor --open was given
};

// "WxH" with both sides 1..16384, as --screen takes it.
std::optional<ScreenSize> parse_screen_size(std::string_view text);

// Parses the arguments after the program name.
RenderOptionsResult parse_render_options(std::span<const std::string> arguments);

// The key message of a key name: A-Z, 0-9, F1-F12, Space, Tab, Escape, Up,
// Add, Subtract, and the Ctrl commands Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y and
// Ctrl+S, each in any case; nullopt for any other name. --help lists
// exactly these.
std::optional<Message> key_message_of(std::string_view name);

struct ScriptResult {
  std::vector<RenderStep> steps;
  std::string error;  // "line N: ..." for the first bad line; empty when good
};

// One message per line: "key NAME", "ldown X Y", "lup X Y", "rdown X Y",
// "rup X Y", "move X Y" (client coordinates) or "frames N". Blank lines and
// lines starting with '#' are skipped.
ScriptResult parse_render_script(std::string_view text);

// "frames=N median_ms=X min_ms=Y max_ms=Z" over the pass durations in
// nanoseconds (the median of an even count is the mean of the middle two;
// all zero for no passes), milliseconds with three decimals.
std::string timing_line(std::vector<uint64_t> pass_ns);

// The text of --help.
std::string_view render_usage();

// The text of --models: each drawing model's "dr. model" value, a tab and
// its name, one a line, in value order; the default's line ends in a tab
// and "default".
std::string drawing_model_list();

}  // namespace brandlow
