/*
 * Feeds argument lists, key names, script text and timing samples to the shell's parsers and
 * formatters, and compares the results with expected values. An argument list yields either filled
 * options or an error text, so the tests assert that the options exist before reading them. Key
 * names are tried three ways: looked up directly, through --keys and through a script's key line.
 * One generated list of accepted spellings drives the positive key test and also filters the
 * generated list of refused names, so the two cannot contradict each other. The tests share only
 * constant data and can run in any order.
 */
#include "shell/render_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "frame/drawing_models.h"

namespace brandlow {
namespace {

// Taking a vector by value lets a test pass a braced list of literals, and keeps the strings alive
// until the parser returns. An empty pair of braces gives an empty argument list.
RenderOptionsResult parse(std::vector<std::string> args) { return parse_render_options(args); }

TEST(RenderOptions, DefaultsWithOnlyAnObject) {
  const RenderOptionsResult r = parse({"samples/torus.3ds"});
  ASSERT_TRUE(r.options);
  // angle is optional, so "not given" stays distinct from an explicit angle of 0.
  EXPECT_FALSE(r.options->angle);
  EXPECT_FALSE(r.options->view_only);
  EXPECT_EQ(r.options->screen.width, 1920);
  EXPECT_EQ(r.options->screen.height, 1080);
  EXPECT_EQ(r.options->frames, 1);
  EXPECT_FALSE(r.options->timing);
  EXPECT_TRUE(r.options->keys.empty());
  EXPECT_EQ(r.options->object_path, "samples/torus.3ds");
}

TEST(RenderOptions, ReadsEveryOption) {
  const RenderOptionsResult r = parse({"--screen", "1366x768", "--keys", "D,space*3,F12,Add,Ctrl+Z*2",
                                       "--frames", "0", "--png", "o.png", "--timing", "--open", "a.3ds",
                                       "--open", "cancel", "--script", "s.txt", "--save", "out/x.GLB",
                                       "--angle", "255", "--view-only"});
  ASSERT_TRUE(r.options) << r.error;
  const RenderOptions& o = *r.options;
  EXPECT_EQ(o.screen.width, 1366);
  EXPECT_EQ(o.screen.height, 768);
  // The key list expands its repeats into separate presses: D, three spaces, F12, Add and two
  // Ctrl+Z give 1 + 3 + 1 + 1 + 2 = 8 entries.
  ASSERT_EQ(o.keys.size(), 8u);
  const uint32_t codes[] = {'D', vk_space, vk_space, vk_space, vk_f12, vk_add, 'Z', 'Z'};
  for (std::size_t i = 0; i < o.keys.size(); ++i) {
    ASSERT_TRUE(o.keys[i].message);
    EXPECT_EQ(o.keys[i].message->message, wm_keydown);
    EXPECT_EQ(o.keys[i].message->wparam, codes[i]);
    // Entries 6 and 7 are the two Ctrl+Z presses. The modifier travels in lparam while wparam
    // holds the plain letter, so the other entries must have an lparam of 0.
    EXPECT_EQ(o.keys[i].message->lparam, i >= 6 ? key_ctrl : 0u);
  }
  // Zero is a valid frame count; the refusal test below has -1 as a bad one.
  EXPECT_EQ(o.frames, 0);
  EXPECT_EQ(o.png_path, "o.png");
  EXPECT_TRUE(o.timing);
  ASSERT_EQ(o.dialog_answers.size(), 2u);
  EXPECT_EQ(o.dialog_answers[0], "a.3ds");
  // The word "cancel" becomes an empty answer that keeps its place in the list, so the order of
  // the --open options is preserved.
  EXPECT_EQ(o.dialog_answers[1], std::nullopt);
  EXPECT_EQ(o.script_path, "s.txt");
  EXPECT_EQ(o.save_path, "out/x.GLB");
  EXPECT_EQ(o.angle, 255);
  EXPECT_TRUE(o.view_only);
  // The "a.3ds" here belongs to --open and must not be taken for the positional object. Parsing
  // still succeeds without one.
  EXPECT_FALSE(o.object_path);
}

// Model and object stay empty unless named, which keeps an explicit model 0 apart from no choice.
// The highest accepted model is drawing_model_count - 1; the count itself is among the refused
// values below.
TEST(RenderOptions, ModelAndObjectByName) {
  const struct {
    std::vector<std::string> args;
    std::optional<int> model;
    std::optional<ObjectChoice> object;
  } cases[] = {
      {{"a.3ds"}, std::nullopt, std::nullopt},
      {{"--model", "0", "a.3ds"}, 0, std::nullopt},
      {{"--model", std::to_string(drawing_model_count - 1), "--object", "spoon", "a.3ds"},
       drawing_model_count - 1,
       ObjectChoice::spoon},
      {{"--object", "file", "a.3ds"}, std::nullopt, ObjectChoice::file},
      {{"--object", "rsp", "--open", "a.3ds"}, std::nullopt, ObjectChoice::rsp},
      {{"--object", "pot", "a.3ds"}, std::nullopt, ObjectChoice::pot},
      {{"--object", "hrt", "a.3ds"}, std::nullopt, ObjectChoice::hrt},
  };
  for (const auto& c : cases) {
    const RenderOptionsResult r = parse(c.args);
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_EQ(r.options->model, c.model) << c.args[0];
    EXPECT_EQ(r.options->object, c.object) << c.args[0];
  }
}

TEST(RenderOptions, HelpVersionAndModelsNeedNoObject) {
  for (const char* option : {"--help", "--version", "--models"}) {
    const RenderOptionsResult r = parse({option});
    ASSERT_TRUE(r.options) << option;
    // Comparing each flag with the option given checks both directions: the matching flag is set
    // and the other two stay clear.
    EXPECT_EQ(r.options->help, std::string(option) == "--help");
    EXPECT_EQ(r.options->version, std::string(option) == "--version");
    EXPECT_EQ(r.options->list_models, std::string(option) == "--models");
  }
  const RenderOptionsResult none = parse({});
  EXPECT_FALSE(none.options);
  // no_object separates an empty command line from a faulty one: it is set here, but not for an
  // unknown option that comes with an object.
  EXPECT_TRUE(none.no_object);
  EXPECT_FALSE(parse({"--bogus", "a.3ds"}).no_object);
}

// --models lists every row of the model table in value order and marks the
// default, the form the scripts and benchmarks read their models from.
TEST(RenderOptions, ModelListHasOneLineForEachRow) {
  // Reading with getline strips the line ends, so the expected text below holds only the number, a
  // tab, the name and, for the default model, a second tab and the word "default".
  std::istringstream lines(drawing_model_list());
  std::string line;
  for (const DrawingModelInfo& row : drawing_models) {
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line, std::to_string(static_cast<int>(row.model)) + "\t" + row.name +
                        (row.model == default_drawing_model ? "\tdefault" : ""));
  }
  // One more read must fail after the last table row, which catches extra lines in the list. A
  // single final line end does not count as another line.
  EXPECT_FALSE(std::getline(lines, line)) << line;
}

TEST(RenderOptions, RefusesBadOptionsWithAOneLineMessage) {
  // Several rows sit just past an accepted limit: angle 256 against 255, and model
  // drawing_model_count against one less. Others are refused for a combination, such as two
  // objects, or --png with "-" together with --timing.
  const std::vector<std::vector<std::string>> bad = {
      {"--screen", "1920"},
      {"--screen", "0x1080"},
      {"--screen", "1920x-4"},
      {"--screen", "axb"},
      {"--keys", "D,,E"},
      {"--keys", "Shift"},
      {"--keys", "F13"},
      {"--keys", "D*0"},
      {"--keys", "D*x"},
      {"--frames", "-1"},
      {"--frames", "3.5"},
      {"--frames"},
      {"--png"},
      {"--bogus"},
      {"a.3ds", "b.3ds"},
      {"--keys", "F0"},
      {"--model", std::to_string(drawing_model_count), "a.3ds"},
      {"--model", "-1", "a.3ds"},
      {"--model", "x", "a.3ds"},
      {"--model"},
      {"--object", "teapot", "a.3ds"},
      {"--object", "", "a.3ds"},
      {"--object"},
      {"--frames", "3"},
      {"--save", "x.off", "a.3ds"},
      {"--save", "x.fbx", "a.3ds"},
      {"--save"},
      {"--angle", "256", "a.3ds"},
      {"--angle", "-1", "a.3ds"},
      {"--angle"},
      {"--png", "-", "--timing", "a.3ds"},
  };
  for (const auto& args : bad) {
    const RenderOptionsResult r = parse(args);
    EXPECT_FALSE(r.options) << args[0];
    EXPECT_FALSE(r.error.empty());
    // The message must hold no line break, not even at its end.
    EXPECT_EQ(r.error.find('\n'), std::string::npos);
  }
      parse({"--screen", "1366x768", "--keys", "D,space*3,F12,Add,Ctrl+Z*2", "--frames", "0", "--png",
             "o.png", "--timing", "--open", "a.3ds", "--open", "cancel", "--script", "s.txt", "--save",
             "out/x.GLB"});
}

// Every spelling of a key that --keys and a script's "key" take, as --help
// lists them, with the key message each gives.
struct Spelling {
  std::string name;
  // Expected wparam of the key message; the modifiers below are its expected lparam.
  uint32_t code;
  uint32_t modifiers;
};

std::string lower(std::string text) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values
  // other than EOF, which a signed char gives for bytes above 127.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}
std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The names --help writes out, besides the ranges A-Z, 0-9 and F1-F12.
const Spelling named_keys[] = {{"Space", vk_space, 0},    {"Tab", vk_tab, 0},
                               {"Escape", vk_escape, 0},  {"Up", vk_up, 0},
                               {"Add", vk_add, 0},        {"Subtract", vk_subtract, 0},
                               {"Ctrl+Z", 'Z', key_ctrl}, {"Ctrl+Shift+Z", 'Z', key_ctrl | key_shift},
                               {"Ctrl+Y", 'Y', key_ctrl}, {"Ctrl+S", 'S', key_ctrl}};

// Builds the full list of names that must be accepted, each with its expected code and modifiers.
// Some spellings appear twice, which does no harm because the list is only walked and searched.
std::vector<Spelling> accepted_spellings() {
  std::vector<Spelling> out;
  for (char c = 'A'; c <= 'Z'; ++c) {
    out.push_back({std::string(1, c), static_cast<uint32_t>(c), 0});
    // Both cases of a letter share the code of the capital, so "d" and "D" must give the same
    // message.
    out.push_back({lower(std::string(1, c)), static_cast<uint32_t>(c), 0});
  }
  for (char c = '0'; c <= '9'; ++c) out.push_back({std::string(1, c), static_cast<uint32_t>(c), 0});
  for (uint32_t f = 1; f <= 12; ++f) {
    // The function key codes are consecutive: F1 is vk_f1 itself and F12 is vk_f1 + 11.
    out.push_back({"F" + std::to_string(f), vk_f1 + f - 1, 0});
    out.push_back({"f" + std::to_string(f), vk_f1 + f - 1, 0});
  }
  for (const Spelling& k : named_keys) {
    std::string mixed = k.name;
    // Lowers the characters at even positions, so "Ctrl+Shift+Z" becomes "ctrl+Shift+Z": its C is
    // at 0, while S and Z are at 5 and 11. A name with its only capital in front, such as "Space",
    // comes out the same as its lower-case form.
    for (std::size_t i = 0; i < mixed.size(); i += 2) mixed[i] = static_cast<char>(std::tolower(mixed[i]));
    for (const std::string& name : {k.name, lower(k.name), upper(k.name), mixed}) {
      out.push_back({name, k.code, k.modifiers});
    }
  }
  return out;
}

TEST(KeyNames, EverySpellingThatHelpListsGivesItsKey) {
  for (const Spelling& s : accepted_spellings()) {
    const std::optional<Message> key = key_message_of(s.name);
    ASSERT_TRUE(key) << s.name;
    EXPECT_EQ(key->message, wm_keydown) << s.name;
    EXPECT_EQ(key->wparam, s.code) << s.name;
    EXPECT_EQ(key->lparam, s.modifiers) << s.name;
  }
  // Ties the help text to the table: a name added to named_keys must also appear in the usage
  // text, in the table's spelling.
  const std::string help(render_usage());
  for (const char* listed : {"A-Z", "0-9", "F1-F12", "any case"}) {
    EXPECT_NE(help.find(listed), std::string::npos) << listed;
  }
  for (const Spelling& k : named_keys) EXPECT_NE(help.find(k.name), std::string::npos) << k.name;
}

// Names near the accepted ones: every other single character, F keys out of
// range or with a leading zero, each named key with a character dropped or
// added, Ctrl forms of other keys, and other keys' usual names.
std::vector<std::string> refused_spellings() {
  std::vector<std::string> out = {"",
                                  "AB",
                                  "F13",
                                  "F0",
                                  "F00",
                                  "F01",
                                  "F012",
                                  "F+1",
                                  "F 1",
                                  "F1.0",
                                  "FF1",
                                  "0x41",
                                  "Esc",
                                  "Plus",
                                  "Minus",
                                  "Down",
                                  "Enter",
                                  "Return",
                                  "Shift",
                                  "Ctrl",
                                  "Alt+F4",
                                  "Ctrl+",
                                  "Ctrl+A",
                                  "Ctrl-Z",
                                  "Ctrl Z",
                                  "CtrlZ",
                                  "Ctrl+Z+Z",
                                  "Ctrl+Ctrl+Z",
                                  "Shift+Ctrl+Z",
                                  "Shift+Z",
                                  "Ctrl+Shift+Y",
                                  "Ctrl+Shift+S",
                                  "Ctrl+Shift+",
                                  "KP_Add",
                                  "\xC3\xA9",
                                  "Space\t"};
  // Starts at 1 to leave out the NUL character. Letters and digits are skipped because each is a
  // key by itself.
  for (int c = 1; c < 256; ++c) {
    if (!std::isalnum(c)) out.push_back(std::string(1, static_cast<char>(c)));
  }
  for (int f = 13; f < 100; ++f) out.push_back("F" + std::to_string(f));
  for (const Spelling& k : named_keys) {
    // The erase works on a temporary copy, so the table entry stays intact for the next position.
    for (std::size_t i = 0; i < k.name.size(); ++i) out.push_back(std::string(k.name).erase(i, 1));
    out.push_back(k.name + "x");
    out.push_back(k.name + " ");
    out.push_back(" " + k.name);
  }
  for (char c = 'A'; c <= 'Z'; ++c) {
    // Ctrl is accepted with Z, Y and S only, and Ctrl+Shift with Z only, so the two lines leave
    // out different letters.
    if (c != 'Z' && c != 'Y' && c != 'S') out.push_back(std::string("Ctrl+") + c);
    if (c != 'Z') out.push_back(std::string("Ctrl+Shift+") + c);
  }
  for (char c = '0'; c <= '9'; ++c) out.push_back(std::string("Ctrl+") + c);
  // Dropping a letter of "Up" leaves a letter, which is a key.
  const std::vector<Spelling> accepted = accepted_spellings();
  // The comparison is by exact spelling. It removes "p" and "U", which come from "Up" and are in
  // the accepted list as single letters.
  std::erase_if(out, [&](const std::string& name) {
    return std::any_of(accepted.begin(), accepted.end(), [&](const Spelling& s) { return s.name == name; });
  });
  return out;
}

TEST(KeyNames, AnyOtherNameIsRefusedByName) {
  for (const std::string& name : refused_spellings()) {
    EXPECT_EQ(key_message_of(name), std::nullopt) << name;
    // ',' and '*' are the list's own marks: "A,B" is two names.
    if (name.find_first_of(",*") == std::string::npos) {
      const RenderOptionsResult r = parse_render_options(std::vector<std::string>{"--keys", name, "a.3ds"});
      EXPECT_FALSE(r.options) << name;
      // The error must quote the name unchanged, including blanks and control characters. The
      // empty name is covered too and gives a pair of quotes with nothing between them.
      EXPECT_EQ(r.error, "bad key '" + name + "' in --keys");
    }
    // A script line's words are split at blanks, and ends at a line break.
    const bool one_word =
        !name.empty() && std::none_of(name.begin(), name.end(), [](char c) { return std::isspace(c); });
    if (one_word) {
      // The single characters include '#', so "key #" must report '#' as a bad key and not drop it
      // as a comment. Names with ',' or '*' are tested here as well, since a script's key line
      // takes one name and no list.
      EXPECT_EQ(parse_render_script("key " + name + "\n").error, "line 1: bad key '" + name + "'");
    }
  }
}

TEST(KeyNames, RepeatsRangeFromOneTo100000) {
  struct Case {
    const char* item;
    std::size_t presses;  // 0: refused
  };
  for (const Case c : {Case{"D*1", 1}, Case{"space*3", 3}, Case{"Ctrl+Z*2", 2}, Case{"D*100000", 100000},
                       Case{"D*0", 0}, Case{"D*100001", 0}, Case{"D*", 0}, Case{"*3", 0}, Case{"D**2", 0},
                       Case{"D*3*2", 0}, Case{"D*-1", 0}, Case{"D*x", 0}, Case{"*", 0}}) {
    const RenderOptionsResult r = parse_render_options(std::vector<std::string>{"--keys", c.item, "a.3ds"});
    // A refused item counts as 0 presses. No accepted item can give 0, because "D*0" is itself
    // refused, so the value is unambiguous.
    EXPECT_EQ(r.options ? r.options->keys.size() : 0u, c.presses) << c.item;
    if (c.presses == 0) {
      // The message quotes the whole item with its repeat part, for example 'D*100001', and not
      // just the key name.
      EXPECT_EQ(r.error, std::string("bad key '") + c.item + "' in --keys");
    }
  }
}

TEST(RenderScript, ReadsMessagesAndFramesSkippingCommentsAndBlanks) {
  const ScriptResult r = parse_render_script(
      "# a rotation drag\n\nkey Q\nldown 10 40\n  move -3 41  \nlup 10 40\nrdown 1 2\nrup 1 2\nframes 7\n"
      "key Ctrl+Shift+Z\n");
  ASSERT_TRUE(r.error.empty()) << r.error;
  // The comment and the blank line add no step: two key lines, five mouse lines and one frames
  // line make 8. The move line also has blanks at both ends, which must be ignored.
  ASSERT_EQ(r.steps.size(), 8u);
  EXPECT_EQ(r.steps[7].message->wparam, uint32_t{'Z'});
  EXPECT_EQ(r.steps[7].message->lparam, key_ctrl | key_shift);
  EXPECT_EQ(r.steps[0].message->wparam, uint32_t{'Q'});
  EXPECT_EQ(r.steps[1].message->message, wm_lbuttondown);
  // A negative coordinate must survive being packed into lparam and read back with its sign.
  EXPECT_EQ(lparam_x(r.steps[2].message->lparam), -3);
  EXPECT_EQ(lparam_y(r.steps[2].message->lparam), 41);
  EXPECT_EQ(r.steps[3].message->message, wm_lbuttonup);
  EXPECT_EQ(r.steps[4].message->message, wm_rbuttondown);
  EXPECT_EQ(r.steps[5].message->message, wm_rbuttonup);
  // A frames line gives a step without a message; its count is in passes instead.
  EXPECT_FALSE(r.steps[6].message);
  EXPECT_EQ(r.steps[6].passes, 7);
}

TEST(RenderScript, NamesTheFirstBadLine) {
  struct Case {
    const char* text;
    const char* prefix;
  };
  for (const Case c :
       {Case{"key Q\nkey Shift\n", "line 2:"}, Case{"key Ctrl+X\n", "line 1:"},
        Case{"#\n\nldown 1\n", "line 3:"}, Case{"move 1 2 3\n", "line 1:"}, Case{"frames -2\n", "line 1:"},
        Case{"key Q\n\nclick 1 2", "line 3:"}, Case{"ldown 40000 1\n", "line 1:"}}) {
    const ScriptResult r = parse_render_script(c.text);
    // One bad line discards the whole script: in the first case "key Q" is valid, yet no step is
    // returned.
    EXPECT_TRUE(r.steps.empty());
    // rfind with position 0 can match only at the start, so this tests that the error begins with
    // the prefix.
    EXPECT_EQ(r.error.rfind(c.prefix, 0), 0u) << r.error;
  }
}

}  // namespace
}  // namespace brandlow

namespace brandlow {
namespace {

TEST(TimingLine, ReportsMedianMinAndMaxInMilliseconds) {
  // Samples are in nanoseconds and need not be sorted: 2500000 is given last but is the middle
  // value, shown as 2.500 ms.
  EXPECT_EQ(timing_line({3000000, 1000000, 2500000}), "frames=3 median_ms=2.500 min_ms=1.000 max_ms=3.000");
  // With an even count the median is the mean of the two middle samples: (2000000 + 3000000) / 2
  // gives 2.500 ms.
  EXPECT_EQ(timing_line({4000000, 1000000, 2000000, 3000000}),
            "frames=4 median_ms=2.500 min_ms=1.000 max_ms=4.000");
  // An empty list has no middle, smallest or largest sample, and must still give a complete line
  // of zeros.
  EXPECT_EQ(timing_line({}), "frames=0 median_ms=0.000 min_ms=0.000 max_ms=0.000");
}

}  // namespace
}  // namespace brandlow
