#include "shell/render_options.h"

#include <gtest/gtest.h>

#include <vector>

namespace brandlow {
namespace {

RenderOptionsResult parse(std::vector<std::string> args) { return parse_render_options(args); }

TEST(RenderOptions, DefaultsWithOnlyAnObject) {
  const RenderOptionsResult r = parse({"samples/torus.3ds"});
  ASSERT_TRUE(r.options);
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
  ASSERT_EQ(o.keys.size(), 8u);
  const uint32_t codes[] = {'D', vk_space, vk_space, vk_space, vk_f12, vk_add, 'Z', 'Z'};
  for (std::size_t i = 0; i < o.keys.size(); ++i) {
    ASSERT_TRUE(o.keys[i].message);
    EXPECT_EQ(o.keys[i].message->message, wm_keydown);
    EXPECT_EQ(o.keys[i].message->wparam, codes[i]);
    EXPECT_EQ(o.keys[i].message->lparam, i >= 6 ? key_ctrl : 0u);
  }
  EXPECT_EQ(o.frames, 0);
  EXPECT_EQ(o.png_path, "o.png");
  EXPECT_TRUE(o.timing);
  ASSERT_EQ(o.dialog_answers.size(), 2u);
  EXPECT_EQ(o.dialog_answers[0], "a.3ds");
  EXPECT_EQ(o.dialog_answers[1], std::nullopt);
  EXPECT_EQ(o.script_path, "s.txt");
  EXPECT_EQ(o.save_path, "out/x.GLB");
  EXPECT_EQ(o.angle, 255);
  EXPECT_TRUE(o.view_only);
  EXPECT_FALSE(o.object_path);
}

TEST(RenderOptions, ModelAndObjectByName) {
  const struct {
    std::vector<std::string> args;
    std::optional<int> model;
    std::optional<ObjectChoice> object;
  } cases[] = {
      {{"a.3ds"}, std::nullopt, std::nullopt},
      {{"--model", "0", "a.3ds"}, 0, std::nullopt},
      {{"--model", "19", "--object", "spoon", "a.3ds"}, 19, ObjectChoice::spoon},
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

TEST(RenderOptions, HelpAndVersionNeedNoObject) {
  for (const char* option : {"--help", "--version"}) {
    const RenderOptionsResult r = parse({option});
    ASSERT_TRUE(r.options) << option;
    EXPECT_EQ(r.options->help, std::string(option) == "--help");
    EXPECT_EQ(r.options->version, std::string(option) == "--version");
  }
  const RenderOptionsResult none = parse({});
  EXPECT_FALSE(none.options);
  EXPECT_TRUE(none.no_object);
  EXPECT_FALSE(parse({"--bogus", "a.3ds"}).no_object);
}

TEST(RenderOptions, RefusesBadOptionsWithAOneLineMessage) {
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
      {"--model", "20", "a.3ds"},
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
    EXPECT_EQ(r.error.find('\n'), std::string::npos);
  }
      parse({"--screen", "1366x768", "--keys", "D,space*3,F12,Add,Ctrl+Z*2", "--frames", "0", "--png",
             "o.png", "--timing", "--open", "a.3ds", "--open", "cancel", "--script", "s.txt", "--save",
             "out/x.GLB"});
}

TEST(KeyNames, MapToVirtualKeys) {
  struct Case {
    const char* name;
    uint32_t code;
  };
  for (const Case c : {Case{"A", 'A'}, Case{"z", 'Z'}, Case{"0", '0'}, Case{"9", '9'}, Case{"F1", vk_f1},
                       Case{"f10", vk_f10}, Case{"Space", vk_space}, Case{"TAB", vk_tab},
                       Case{"Escape", vk_escape}, Case{"Up", vk_up}, Case{"Subtract", vk_subtract}}) {
    const std::optional<Message> key = key_message_of(c.name);
    ASSERT_TRUE(key) << c.name;
    EXPECT_EQ(key->message, wm_keydown);
    EXPECT_EQ(key->wparam, c.code) << c.name;
    EXPECT_EQ(key->lparam, 0u) << c.name << ": no modifier";
  }
  // The Ctrl commands carry their modifiers; no other spelling is a key.
  struct Ctrl {
    const char* name;
    uint32_t code, modifiers;
  };
  for (const Ctrl c : {Ctrl{"Ctrl+Z", 'Z', key_ctrl}, Ctrl{"ctrl+shift+z", 'Z', key_ctrl | key_shift},
                       Ctrl{"CTRL+Y", 'Y', key_ctrl}, Ctrl{"Ctrl+s", 'S', key_ctrl}}) {
    const std::optional<Message> key = key_message_of(c.name);
    ASSERT_TRUE(key) << c.name;
    EXPECT_EQ(key->wparam, c.code) << c.name;
    EXPECT_EQ(key->lparam, c.modifiers) << c.name;
  }
  for (const char* bad : {"", "AB", "F13", "-", "Down", "Ctrl+", "Ctrl+A", "Ctrl-Z", "Shift+Ctrl+Z",
                          "Ctrl+Z+Z", "Ctrl+Shift+Y", "CtrlZ", "Shift+Z"})
    EXPECT_EQ(key_message_of(bad), std::nullopt) << bad;
}

TEST(RenderScript, ReadsMessagesAndFramesSkippingCommentsAndBlanks) {
  const ScriptResult r = parse_render_script(
      "# a rotation drag\n\nkey Q\nldown 10 40\n  move -3 41  \nlup 10 40\nrdown 1 2\nrup 1 2\nframes 7\n"
      "key Ctrl+Shift+Z\n");
  ASSERT_TRUE(r.error.empty()) << r.error;
  ASSERT_EQ(r.steps.size(), 8u);
  EXPECT_EQ(r.steps[7].message->wparam, uint32_t{'Z'});
  EXPECT_EQ(r.steps[7].message->lparam, key_ctrl | key_shift);
  EXPECT_EQ(r.steps[0].message->wparam, uint32_t{'Q'});
  EXPECT_EQ(r.steps[1].message->message, wm_lbuttondown);
  EXPECT_EQ(lparam_x(r.steps[2].message->lparam), -3);
  EXPECT_EQ(lparam_y(r.steps[2].message->lparam), 41);
  EXPECT_EQ(r.steps[3].message->message, wm_lbuttonup);
  EXPECT_EQ(r.steps[4].message->message, wm_rbuttondown);
  EXPECT_EQ(r.steps[5].message->message, wm_rbuttonup);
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
    EXPECT_TRUE(r.steps.empty());
    EXPECT_EQ(r.error.rfind(c.prefix, 0), 0u) << r.error;
  }
}

}  // namespace
}  // namespace brandlow

namespace brandlow {
namespace {

TEST(TimingLine, ReportsMedianMinAndMaxInMilliseconds) {
  EXPECT_EQ(timing_line({3000000, 1000000, 2500000}), "frames=3 median_ms=2.500 min_ms=1.000 max_ms=3.000");
  EXPECT_EQ(timing_line({4000000, 1000000, 2000000, 3000000}),
            "frames=4 median_ms=2.500 min_ms=1.000 max_ms=4.000");
  EXPECT_EQ(timing_line({}), "frames=0 median_ms=0.000 min_ms=0.000 max_ms=0.000");
}

}  // namespace
}  // namespace brandlow
