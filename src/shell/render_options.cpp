/*
 * Turns the arguments of a render run, and the text of its script, into plain records, and formats
 * the timing line, the model list and the usage text. parse_render_options walks the arguments
 * once and stores only the script's path; the caller reads that file and passes its text to
 * parse_render_script. Both routes build RenderStep lists and look keys up through key_message_of,
 * so a key name means the same in --keys and in a script. Numbers go through number_in, which
 * carries the range check. A failure travels up as nullopt or an error string until it lands in
 * the result record, and the first one ends the parse.
 */
#include "shell/render_options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <sstream>

#include "frame/drawing_models.h"
#include "io/mesh_formats.h"

namespace brandlow {
namespace {

constexpr int max_frames = 1000000;
// Limits one NAME*K item, not the whole list: "up*100000,up*100000" is accepted and gives 200000
// steps.
constexpr int max_repeat = 100000;
constexpr int max_screen_side = 16384;

std::string lower(std::string_view text) {
  std::string out(text);
  // The lambda takes unsigned char because std::tolower is undefined for the negative values a
  // plain char may hold.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// A whole decimal number in lo..hi, nothing else.
std::optional<int> number_in(std::string_view text, int lo, int hi) {
  int value = 0;
  const char* end = text.data() + text.size();
  // from_chars accepts a minus sign but no plus sign and no leading blank, and reports a value too
  // big for int through `error`. Comparing `last` with `end` refuses trailing text such as "12x".
  // Leading zeros pass, so "007" is 7.
  const auto [last, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || last != end || value < lo || value > hi) return std::nullopt;
  return value;
}

// "NAME" or "NAME*K" -> K key steps, appended to `steps`.
bool add_key_item(std::string_view item, std::vector<RenderStep>& steps) {
  // For "up*3" the star is at 2, "3" gives a count of 3 and the item shrinks to "up", so three
  // equal steps are appended. "up*" fails because number_in refuses an empty text.
  int count = 1;
  const std::size_t star = item.find('*');
  if (star != std::string_view::npos) {
    const std::optional<int> k = number_in(item.substr(star + 1), 1, max_repeat);
    if (!k) return false;
    count = *k;
    item = item.substr(0, star);
  }
  // Looked up once before the loop, so a bad name appends nothing.
  const std::optional<Message> key = key_message_of(item);
  if (!key) return false;
  for (int i = 0; i < count; ++i) steps.push_back({*key, 1});
  return true;
}

// Returns nullopt on success and the error text on failure. "f5,up*2" is cut at 2 into "f5", then
// from 3 into "up*2", giving three steps. An empty item, as in "f5,", "f5,,up" or an empty list,
// is a bad key. Steps of the items before a bad one stay in `steps`, so the caller has to drop the
// list on an error.
std::optional<std::string> add_key_list(std::string_view list, std::vector<RenderStep>& steps) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = list.find(',', start);
    const std::string_view item =
        list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    if (!add_key_item(item, steps)) return "bad key '" + std::string(item) + "' in --keys";
    if (comma == std::string_view::npos) return std::nullopt;
    start = comma + 1;
  }
}

struct MouseWord {
  const char* word;
  uint32_t message;
};
// Matched exactly as written here, so these words are lower case only, unlike key names.
constexpr MouseWord mouse_words[] = {{"ldown", wm_lbuttondown}, {"lup", wm_lbuttonup},
                                     {"rdown", wm_rbuttondown}, {"rup", wm_rbuttonup},
                                     {"move", wm_mousemove}};

// Client coordinates travel as signed 16-bit values.
constexpr int coordinate_min = -32768;
constexpr int coordinate_max = 32767;

// The step of one script line, or nullopt with `error` saying why.
std::optional<RenderStep> script_step(const std::vector<std::string>& words, const std::string& line,
                                      std::string& error) {
  if (words.size() == 2 && words[0] == "key") {
    const std::optional<Message> key = key_message_of(words[1]);
    if (key) return RenderStep{*key, 1};
    error = "bad key '" + words[1] + "'";
    return std::nullopt;
  }
  // Set in advance for all the failures below: a wrong word count, an unknown word or a number out
  // of range. It stays set when a step is returned, so the caller must judge by the optional and
  // not by `error`.
  error = "cannot read '" + line + "'";
  if (words.size() == 2 && words[0] == "frames") {
    const std::optional<int> n = number_in(words[1], 0, max_frames);
    if (n) return RenderStep{std::nullopt, *n};
    return std::nullopt;
  }
  for (const MouseWord& m : mouse_words) {
    // The count is tested first, so words[1] and words[2] exist below.
    if (words.size() != 3 || words[0] != m.word) continue;
    const std::optional<int> x = number_in(words[1], coordinate_min, coordinate_max);
    const std::optional<int> y = number_in(words[2], coordinate_min, coordinate_max);
    if (x && y) return RenderStep{mouse_message(m.message, *x, *y), 1};
  }
  return std::nullopt;
}

}  // namespace

// Splits at the first lower-case 'x': "1920x1080" gives "1920" and "1080". In "10x20x30" the
// second part is "20x30", which number_in refuses, as it does an empty side.
std::optional<ScreenSize> parse_screen_size(std::string_view text) {
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const std::optional<int> w = number_in(text.substr(0, x), 1, max_screen_side);
  const std::optional<int> h = number_in(text.substr(x + 1), 1, max_screen_side);
  if (!w || !h) return std::nullopt;
  return ScreenSize{*w, *h};
}

std::optional<Message> key_message_of(std::string_view name) {
  // Decides every one-character name here, so "f" is the letter key and never reaches the
  // function-key test below. The key code is the upper-case character itself: 'a' and 'A' both
  // send 'A'.
  if (name.size() == 1) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return key_message(static_cast<uint32_t>(c));
    return std::nullopt;
  }
  const std::string n = lower(name);
  struct Named {
    const char* name;
    uint32_t code;
    uint32_t modifiers;
  };
  // Compared with the lowered name, so an entry here has to be written in lower case to be found.
  // The Ctrl entries send the same letter code as the plain key and differ only in the modifiers.
  constexpr Named named[] = {{"space", vk_space, 0},    {"tab", vk_tab, 0},
                             {"escape", vk_escape, 0},  {"up", vk_up, 0},
                             {"add", vk_add, 0},        {"subtract", vk_subtract, 0},
                             {"ctrl+z", 'Z', key_ctrl}, {"ctrl+shift+z", 'Z', key_ctrl | key_shift},
                             {"ctrl+y", 'Y', key_ctrl}, {"ctrl+s", 'S', key_ctrl}};
  for (const Named& k : named) {
    if (n == k.name) return key_message(k.code, k.modifiers);
  }
  if (n.size() >= 2 && n[0] == 'f') {
    const std::optional<int> f = number_in(std::string_view(n).substr(1), 1, 12);
    // "f5" gives 5 and so vk_f1 + 4, which relies on the twelve codes being consecutive. The test
    // for '0' refuses "f05", which number_in alone would read as 5.
    if (f && n[1] != '0') return key_message(vk_f1 + static_cast<uint32_t>(*f - 1));
  }
  return std::nullopt;
}

ScriptResult parse_render_script(std::string_view text) {
  ScriptResult result;
  std::istringstream lines{std::string(text)};
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    // Counts blank and comment lines too, so the number in an error is the line's place in the
    // file.
    ++number;
    std::istringstream split(line);
    std::vector<std::string> words;
    // Splitting at white space drops indentation, tabs and the carriage return of a CRLF line
    // ending.
    for (std::string w; split >> w;) words.push_back(w);
    // A '#' counts only at the start of the first word, indented or not. After a command it is one
    // more word, so "key a # note" has four words and is refused.
    if (words.empty() || words[0][0] == '#') continue;
    std::string error;
    const std::optional<RenderStep> step = script_step(words, line, error);
    if (!step) {
      // A script is taken whole or not at all: the steps read before the bad line are discarded.
      result.steps.clear();
      result.error = "line " + std::to_string(number) + ": " + error;
      return result;
    }
    result.steps.push_back(*step);
  }
  return result;
}

// Options may come in any order. A repeated --keys or --open adds to its list, while other options
// with a value keep the last one given; a second object file is an error.
RenderOptionsResult parse_render_options(std::span<const std::string> arguments) {
  RenderOptions options;
  auto fail = [](std::string message) { return RenderOptionsResult{std::nullopt, std::move(message)}; };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    // Each option whose branch below reads arguments[++i] has to be named here, because the check
    // that follows is what keeps that read inside the span. The value is taken even when it starts
    // with a dash, which lets "--png -" work.
    const bool takes_value = a == "--screen" || a == "--keys" || a == "--frames" || a == "--png" ||
                             a == "--save" || a == "--open" || a == "--script" || a == "--model" ||
                             a == "--object" || a == "--angle";
    if (takes_value && i + 1 >= arguments.size()) return fail(a + " needs a value");
    if (a == "--help") {
      options.help = true;
    } else if (a == "--version") {
      options.version = true;
    } else if (a == "--models") {
      options.list_models = true;
    } else if (a == "--timing") {
      options.timing = true;
    } else if (a == "--view-only") {
      options.view_only = true;
    } else if (a == "--angle") {
      // The ++i moves on to the value, so arguments[i] in the message is the refused value and not
      // the option.
      const std::optional<int> n = number_in(arguments[++i], 0, 255);
      if (!n) return fail("bad --angle '" + arguments[i] + "' (want 0..255)");
      options.angle = *n;
    } else if (a == "--screen") {
      const std::optional<ScreenSize> s = parse_screen_size(arguments[++i]);
      if (!s) return fail("bad --screen '" + arguments[i] + "' (want WxH)");
      options.screen = *s;
    } else if (a == "--model") {
      const std::optional<int> n = number_in(arguments[++i], 0, drawing_model_count - 1);
      if (!n) {
        return fail("bad --model '" + arguments[i] + "' (want 0.." + std::to_string(drawing_model_count - 1) +
                    ", see --models)");
      }
      options.model = *n;
    } else if (a == "--object") {
      const std::string& name = arguments[++i];
      // `name` is a std::string, so the search compares text and not pointers, and case matters.
      const auto* found = std::find(std::begin(object_choice_names), std::end(object_choice_names), name);
      if (found == std::end(object_choice_names)) {
        return fail("bad --object '" + name + "' (want file, hrt, tetr, rs, pipe, rsp, pot, cup or spoon)");
      }
      // The position found becomes the enum value: "tetr" is at index 2, which is
      // ObjectChoice::tetr. The name array and the enum must therefore keep the same order.
      options.object = static_cast<ObjectChoice>(found - std::begin(object_choice_names));
    } else if (a == "--keys") {
      if (std::optional<std::string> e = add_key_list(arguments[++i], options.keys)) return fail(*e);
    } else if (a == "--frames") {
      const std::optional<int> n = number_in(arguments[++i], 0, max_frames);
      if (!n) return fail("bad --frames '" + arguments[i] + "'");
      options.frames = *n;
    } else if (a == "--png") {
      options.png_path = arguments[++i];
    } else if (a == "--save") {
      const std::string& path = arguments[++i];
      // Checked while parsing, so an extension that is unknown or cannot be written is refused
      // before start-up and not after a long run.
      const std::optional<MeshFormat> format = mesh_format_of(path);
      if (!format || !format_entry(*format).writable) {
        return fail("bad --save '" + path + "' (want a name ending in " + known_extensions(true) + ")");
      }
      options.save_path = path;
    } else if (a == "--open") {
      const std::string& path = arguments[++i];
      if (path == "cancel") {
        // An empty optional is a cancelled dialog, kept in its place among the answers because
        // they are used up in order.
        options.dialog_answers.push_back(std::nullopt);
      } else {
        options.dialog_answers.push_back(path);
      }
    } else if (a == "--script") {
      options.script_path = arguments[++i];
    } else if (a.size() > 1 && a[0] == '-') {
      return fail("unknown option '" + a + "'");
    } else if (options.object_path) {
      return fail("more than one object file");
    } else {
      options.object_path = a;
    }
  }
  // Checks that involve several options wait until the loop has seen them all, since either one
  // may come first.
  if (options.png_path == "-" && options.timing)
    return fail("--png - and --timing both write to standard output");
  // The three options that only print need no object. An "--open cancel" counts as an answer here,
  // so it passes without an object file. The third field set below tells the caller to print the
  // usage after the error.
  if (!options.help && !options.version && !options.list_models && !options.object_path &&
      options.dialog_answers.empty()) {
    return {std::nullopt, "no object: give OBJECT_FILE or --open PATH", true};
  }
  return {options, {}};
}

// Takes the durations by value because it sorts them, which leaves the caller's list in pass
// order.
std::string timing_line(std::vector<uint64_t> pass_ns) {
  double median = 0, least = 0, most = 0;
  if (!pass_ns.empty()) {
    std::sort(pass_ns.begin(), pass_ns.end());
    const std::size_t n = pass_ns.size();
    // For an odd count this is the median. For 1, 2, 3 and 4 million ns, n / 2 is 2, so `middle`
    // is 3 million, and the mean with the entry before it is 2.5 million, printed as 2.500.
    const double middle = static_cast<double>(pass_ns[n / 2]);
    median = n % 2 == 1 ? middle : (static_cast<double>(pass_ns[n / 2 - 1]) + middle) / 2;
    least = static_cast<double>(pass_ns.front());
    most = static_cast<double>(pass_ns.back());
  }
  char line[160];
  std::snprintf(line, sizeof line, "frames=%zu median_ms=%.3f min_ms=%.3f max_ms=%.3f", pass_ns.size(),
                median / 1e6, least / 1e6, most / 1e6);
  return line;
}

std::string drawing_model_list() {
  std::string list;
  for (const DrawingModelInfo& row : drawing_models) {
    // Prints the model's own value and not the row's position, since that value is what a user
    // passes to --model.
    list += std::to_string(static_cast<int>(row.model)) + '\t' + row.name;
    list += row.model == default_drawing_model ? "\tdefault\n" : "\n";
  }
  return list;
}

// The view refers to a string literal, which lives for the whole program, so callers may keep it.
// The limits, defaults and names in the text are written out by hand: a change to max_repeat, the
// default screen, the key names or the object names has to be repeated here.
std::string_view render_usage() {
  return "usage: brandlow-render [--screen WxH] [--model N] [--object NAME] [--keys LIST]\n"
         "                       [--angle A] [--frames N] [--png FILE|-] [--view-only]\n"
         "                       [--save FILE] [--timing] [--open PATH]... [--script FILE]\n"
         "                       [OBJECT_FILE]\n"
         "       brandlow-render --help | --version | --models\n"
         "Runs Brandlow without a window and renders into memory.\n"
         "  OBJECT_FILE    mesh read at start-up (else the first --open answer): 3DS, ASC,\n"
         "                 OBJ, STL, PLY, glTF, GLB or OFF\n"
         "  --screen WxH   screen size the window is laid out for (default 1920x1080)\n"
         "  --model N      drawing model N (\"dr. model\", a number --models lists), set\n"
         "                 before the keys\n"
         "  --object NAME  the object shown, set before the keys: file (the one read at\n"
         "                 start-up), hrt, tetr, rs, pipe, rsp (\"cur object\"), pot, cup,\n"
         "                 spoon (\"bezier sr.\")\n"
         "  --keys LIST    comma-separated key presses, each handled in its own pass after\n"
         "                 start-up: A-Z, 0-9, F1-F12, Space, Tab, Escape, Up, Add,\n"
         "                 Subtract, Ctrl+Z (undo), Ctrl+Shift+Z or Ctrl+Y (redo),\n"
         "                 Ctrl+S (save as), each in any case (f5, ctrl+z); NAME*K\n"
         "                 presses K times (K 1..100000); any other name is refused\n"
         "  --angle A      the spin angle 0..255 (steps of 2 pi / 256 about the \"rotary\"\n"
         "                 axis), set after the keys and the script, before --frames\n"
         "  --frames N     passes rendered after the keys and the script (default 1)\n"
         "  --png FILE     write the whole client area after the last pass; '-' writes\n"
         "                 the picture to standard output\n"
         "  --view-only    the picture is the view alone (the object, without the\n"
         "                 panels and the name strip)\n"
         "  --save FILE    write the object as the last pass showed it (as \"save obj.\"\n"
         "                 does) in the format of FILE's extension: .3ds, .asc, .obj,\n"
         "                 .stl (binary), .ply (binary), .gltf (one file) or .glb\n"
         "  --timing       print frames=N median_ms=X min_ms=Y max_ms=Z over the counted passes\n"
         "  --open PATH    answer the next file dialog (start-up, N, M, X, and the save\n"
         "                 dialog of Ctrl+S) with PATH; 'cancel' cancels it; with no\n"
         "                 answer left a dialog is cancelled\n"
         "  --script FILE  one message per line, after --keys: key NAME (a name of --keys),\n"
         "                 ldown X Y, lup X Y, rdown X Y, rup X Y, move X Y, frames N;\n"
         "                 '#' starts a comment line\n"
         "  --help         show this text; --version shows the version; --models lists\n"
         "                 the drawing models, one a line: the number, a tab, the name\n"
         "                 (and a tab and 'default' for the one at start-up)\n"
         "Messages the program shows are printed on stderr, one line each; stdout has only\n"
         "the --timing line or the --png - picture.\n"
         "Escape (in --keys or a script) ends the run after its pass, as it ends the\n"
         "program: later keys, script lines and frames are not run.\n"
         "Exit status: 0 done (also when the start-up dialog is cancelled), 1 the object\n"
         "could not be read, start-up failed, a save failed or the picture could not be\n"
         "written (its message on stderr), 2 a bad option or script line, or neither\n"
         "OBJECT_FILE nor --open.\n";
}

}  // namespace brandlow
