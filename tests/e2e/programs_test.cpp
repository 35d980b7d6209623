// The three programs as their users run them: each option, each bad
// option and each failure, with the exit status and what is printed.
#include "shell/programs.h"

#include <stdio.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "e2e_fixture.h"
#include "png_reader.h"

namespace brandlow::e2e {
namespace {

// What one run left behind; status is overwritten by whatever the program returns.
struct Ran {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs `program` with streams of memory in place of stdout and stderr.
Ran capture(const std::function<int(ProgramStreams)>& program) {
  // open_memstream keeps these four addresses and stores the buffer and its size through them when
  // a stream is flushed or closed, so the variables must outlive both streams.
  char* out_text = nullptr;
  char* err_text = nullptr;
  std::size_t out_size = 0, err_size = 0;
  std::FILE* out = open_memstream(&out_text, &out_size);
  std::FILE* err = open_memstream(&err_text, &err_size);
  Ran run;
  run.status = program(ProgramStreams{out, err});
  // Closing flushes the streams and settles the pointers and sizes; reading them earlier could
  // miss text still buffered.
  std::fclose(out);
  std::fclose(err);
  // Assigned with the size rather than as a C string, because a PNG written to stdout holds zero
  // bytes that would cut the text short.
  run.out.assign(out_text, out_size);
  run.err.assign(err_text, err_size);
  // The buffers come from malloc and belong to the caller once the streams are closed; the strings
  // hold their own copies by now.
  std::free(out_text);
  std::free(err_text);
  return run;
}

// What a row expects of a stream: empty, or text it starts with or holds.
struct Text {
  // A default Text expects an empty stream, and its text is then ignored.
  enum Kind { empty, starts, holds } kind = empty;
  std::string text;
};
// The enumerators live inside Text, so these helpers can share their names and keep the tables
// below short.
Text empty() { return {}; }
Text starts(std::string text) { return {Text::starts, std::move(text)}; }
Text holds(std::string text) { return {Text::holds, std::move(text)}; }

// Compares a captured stream with what a row wants; an unexpected message fails a row marked
// empty, while starts and holds leave the rest of the stream unchecked.
bool matches(const std::string& got, const Text& want) {
  switch (want.kind) {
    case Text::empty:
      return got.empty();
    case Text::starts:
      // A reverse search from position 0 can only match at the start, so this is a prefix test
      // that does not scan the rest of the stream.
      return got.rfind(want.text, 0) == 0;
    case Text::holds:
      return got.find(want.text) != std::string::npos;
  }
  return false;
}

// Counts newlines, so a last line without one is not counted: "a\nb" gives 1 and "a\nb\n" gives 2.
int lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// Gives the tables a readable mesh, a refused one and good and bad scripts. SetUp runs before each
// test, so a test cannot lean on files that another one wrote.
class Programs : public E2e {
 protected:
  void SetUp() override {
    E2e::SetUp();
    object_ = write_file("tetra.3ds", tetrahedron_3ds());
    // Carries the 3DS main chunk id, "MM", but ends before the six bytes of a chunk header are
    // complete, so looking at the id alone would not refuse it.
    write_file("not-a-mesh.3ds", {'M', 'M', 1, 2});
    std::filesystem::create_directories(folder_ / "taken" / "object.asc");  // "save obj." cannot write there
    // Each unnamed stream is closed at the end of its statement, so the script is on disk before
    // any program opens it.
    std::ofstream(folder_ / "good.txt") << "# a click on nothing\nldown 5 40\nlup 5 40\nframes 2\nkey F12\n";
    std::ofstream(folder_ / "bad-key.txt") << "key F12\n\nkey Shift\n";
    // One number more than a point needs; the render table expects the whole line to be quoted
    // back.
    std::ofstream(folder_ / "bad-line.txt") << "move 10 10 10\n";
  }
  // Only builds the name and creates nothing, so it serves for outputs and for files that must be
  // missing.
  std::string path(const std::string& name) const { return (folder_ / name).string(); }

  std::string object_;
};

// One command line, without the program's name, and what it must give.
struct Row {
  std::vector<std::string> arguments;
  int status;
  Text out;
  Text err;
};

// Runs the rows in table order in one folder, so what a row writes is still there for later rows
// and for the checks after the table.
void expect_rows(const std::vector<Row>& rows,
                 const std::function<int(std::span<const std::string>, ProgramStreams)>& program) {
  for (const Row& row : rows) {
    std::string name;
    for (const std::string& a : row.arguments) name += a + " ";
    // Binds the row's arguments, since capture passes the streams alone.
    const Ran run = capture([&](ProgramStreams streams) { return program(row.arguments, streams); });
    // EXPECT rather than ASSERT, so one bad row does not hide the results of those after it.
    EXPECT_EQ(run.status, row.status) << name << "\n" << run.err;
    // Cut to 200 characters because stdout may hold a whole picture.
    EXPECT_TRUE(matches(run.out, row.out)) << name << " printed on stdout:\n" << run.out.substr(0, 200);
    EXPECT_TRUE(matches(run.err, row.err)) << name << " printed on stderr:\n" << run.err;
    // A bad option is told in one line, followed by the usage only when
    // the object is missing.
    if (row.status == exit_bad_options && run.err.find("\nusage: ") == std::string::npos) {
      // Exactly one newline: a message without its line end counts 0 and fails just as a second
      // line does.
      EXPECT_EQ(lines(run.err), 1) << name << run.err;
    }
  }
}

TEST_F(Programs, BrandlowOptionsAndStatuses) {
  // Arguments are judged from left to right: --help after an object still prints the help, but
  // after --bogus the bad option is told first. "0x600" has the WxH form with a width of 0, so a
  // zero side is refused and not only a malformed value.
  const std::vector<Row> rows = {
      {{"--help"}, exit_done, starts("usage: brandlow [--screen WxH] [OBJECT_FILE]\n"), empty()},
      {{"--version"}, exit_done, starts("brandlow "), empty()},
      {{"a.3ds", "--help"}, exit_done, starts("usage: brandlow "), empty()},
      {{"--bogus"},
       exit_bad_options,
       empty(),
       starts("brandlow: unexpected argument '--bogus' (see --help)\n")},
      {{"-x", "a.3ds"}, exit_bad_options, empty(), starts("brandlow: unexpected argument '-x'")},
      {{"a.3ds", "b.3ds"}, exit_bad_options, empty(), starts("brandlow: unexpected argument 'b.3ds'")},
      {{"--screen"}, exit_bad_options, empty(), starts("brandlow: --screen needs a value")},
      {{"--screen", "800"}, exit_bad_options, empty(), starts("brandlow: bad --screen '800' (want WxH)")},
      {{"--screen", "0x600"}, exit_bad_options, empty(), starts("brandlow: bad --screen '0x600'")},
      {{"--bogus", "--help"}, exit_bad_options, empty(), starts("brandlow: unexpected argument '--bogus'")},
  };
  // The parser prints its own messages and sets exit_status when the program should end there, so
  // these rows need no platform.
  expect_rows(rows, [](std::span<const std::string> arguments, ProgramStreams streams) {
    const BrandlowCommand command = read_brandlow_command(arguments, streams);
    EXPECT_TRUE(command.exit_status) << "these rows end before the window";
    // value_or keeps an unset status from being dereferenced; the check above has already reported
    // it.
    return command.exit_status.value_or(-1);
  });

  // What the program runs with.
  const BrandlowCommand plain = read_brandlow_command(std::vector<std::string>{});
  // No exit status means that the program goes on to run, and no object path that the dialog will
  // ask for one.
  EXPECT_FALSE(plain.exit_status);
  EXPECT_FALSE(plain.object_path);
  EXPECT_FALSE(plain.client_space);
  // A lone dash is taken as the object, although "-x" in the table is refused as an option.
  const BrandlowCommand full = read_brandlow_command(std::vector<std::string>{"--screen", "800x630", "-"});
  EXPECT_FALSE(full.exit_status);
  EXPECT_EQ(full.object_path, "-");  // a file named "-"
  // ASSERT, because the next two lines dereference client_space.
  ASSERT_TRUE(full.client_space);
  EXPECT_EQ(full.client_space->width, 800);
  EXPECT_EQ(full.client_space->height, 630);
}

// Drives whole runs without a user: each case queues its messages, dialog answers or refusals on
// the platform first, and the run then meets them in its own loop.
TEST_F(Programs, BrandlowRunEndsWithTheStatusOfHowItEnded) {
  struct Case {
    const char* name;
    std::optional<std::string> object;  // none: the dialog asks
    // Called before run_brandlow, so it can also make the window or the dialog fail at start-up.
    std::function<void(HeadlessPlatform&)> prepare;
    int status;
    Text err;
  };
  // A posted quit code becomes the exit status unchanged, here 3. A cancelled dialog ends as done,
  // while a dialog that cannot be shown at all is a failure.
  const Case cases[] = {
      {"Escape", object_, [](HeadlessPlatform& p) { p.push_message(key_message(vk_escape)); }, exit_done,
       empty()},
      {"the window closed", object_,
       [](HeadlessPlatform& p) {
         p.push_message({wm_destroy, 0, 0});
       },
       exit_done, empty()},
      {"a quit code", object_, [](HeadlessPlatform& p) { p.post_quit(3); }, 3, empty()},
      {"a cancelled dialog", std::nullopt, [](HeadlessPlatform&) {}, exit_done, empty()},
      {"a chosen file", std::nullopt,
       [&](HeadlessPlatform& p) {
         // The answer serves the dialog at start-up; the quit then ends the run that follows.
         p.push_dialog_answer(object_);
         p.post_quit(0);
       },
       exit_done, empty()},
      {"no dialog program", std::nullopt, [](HeadlessPlatform& p) { p.refuse_dialogs(); }, exit_failed,
       empty()},
      {"a missing file", path("missing.3ds"), [](HeadlessPlatform&) {}, exit_failed, empty()},
      {"a refused file", path("not-a-mesh.3ds"), [](HeadlessPlatform&) {}, exit_failed, empty()},
      {"no window", object_, [](HeadlessPlatform& p) { p.refuse_window(); }, exit_failed, empty()},
  };
  for (const Case& c : cases) {
    // A new platform for each case, so that refusals, queued messages and kept message boxes do
    // not carry over to the next.
    HeadlessPlatform platform({1024, 600});
    c.prepare(platform);
    // Filled in directly instead of parsed, which leaves exit_status and client_space at their
    // defaults.
    BrandlowCommand command;
    command.object_path = c.object;
    const Ran run =
        capture([&](ProgramStreams streams) { return run_brandlow(command, &platform, "", streams); });
    EXPECT_EQ(run.status, c.status) << c.name;
    // Every case wants stderr empty, the failures too, since those are told in a message box.
    EXPECT_TRUE(matches(run.err, c.err)) << c.name << ": " << run.err;
    // The desktop's boxes tell the user why (the headless platform keeps them).
    EXPECT_EQ(platform.message_boxes().empty(), c.status != exit_failed) << c.name;
  }
  // Without a platform there is nothing to show a box on, so the reason passed beside the null
  // pointer must reach stderr.
  const Ran no_display = capture([](ProgramStreams streams) {
    return run_brandlow(BrandlowCommand{}, nullptr, "no display available", streams);
  });
  EXPECT_EQ(no_display.status, exit_failed);
  // Compared whole, so the prefix, the reason and a single line end are all that may be printed.
  EXPECT_EQ(no_display.err, "brandlow: no display available\n");
  EXPECT_TRUE(no_display.out.empty());
}

TEST_F(Programs, RenderOptionsFailuresAndStatuses) {
  // The eight-byte PNG signature. The escape \x89 ends at P, which is no hex digit, and there is
  // no zero byte, so the string is built whole from the literal.
  const std::string png_signature = "\x89PNG\r\n\x1A\n";
  // Models are numbered from 0, so drawing_model_count is the first number refused and that row
  // keeps up when models are added. In "D,ctrl-z" the first key is good, which shows that the
  // message names the bad one and not the list. A cancelled --open is a normal end, but --save
  // with 0 frames fails because nothing was shown to save.
  const std::vector<Row> rows = {
      {{"--help"}, exit_done, starts("usage: brandlow-render "), empty()},
      {{"--version"}, exit_done, starts("brandlow-render "), empty()},
      {{"--models"}, exit_done, starts("0\tShadow + spot light\n1\tFlat Shading\n"), empty()},
      {{},
       exit_bad_options,
       empty(),
       starts("brandlow-render: no object: give OBJECT_FILE or --open PATH\nusage: brandlow-render ")},
      {{"--frames", "3"}, exit_bad_options, empty(), starts("brandlow-render: no object")},
      {{"--bogus", object_},
       exit_bad_options,
       empty(),
       starts("brandlow-render: unknown option '--bogus'\n")},
      {{"--keys", "Shift", object_},
       exit_bad_options,
       empty(),
       starts("brandlow-render: bad key 'Shift' in --keys\n")},
      {{"--keys", "D,ctrl-z", object_},
       exit_bad_options,
       empty(),
       starts("brandlow-render: bad key 'ctrl-z'")},
      {{"--frames", "-1", object_}, exit_bad_options, empty(), starts("brandlow-render: bad --frames '-1'")},
      {{"--screen", "12", object_}, exit_bad_options, empty(), starts("brandlow-render: bad --screen '12'")},
      {{"--model", std::to_string(drawing_model_count), object_},
       exit_bad_options,
       empty(),
       starts("brandlow-render: bad --model '" + std::to_string(drawing_model_count) + "'")},
      {{"--object", "teapot", object_}, exit_bad_options, empty(), starts("brandlow-render: bad --object")},
      {{"--angle", "256", object_}, exit_bad_options, empty(), starts("brandlow-render: bad --angle '256'")},
      {{"--save", path("x.fbx"), object_}, exit_bad_options, empty(), holds("want a name ending in .3ds")},
      {{"--png", "-", "--timing", object_},
       exit_bad_options,
       empty(),
       holds("both write to standard output")},
      {{"--png"}, exit_bad_options, empty(), starts("brandlow-render: --png needs a value")},
      {{object_, object_}, exit_bad_options, empty(), starts("brandlow-render: more than one object file")},
      {{"--script", path("none.txt"), object_},
       exit_bad_options,
       empty(),
       starts("brandlow-render: cannot read script '" + path("none.txt") + "'\n")},
      {{"--script", path("bad-key.txt"), object_},
       exit_bad_options,
       empty(),
       starts("brandlow-render: " + path("bad-key.txt") + ": line 3: bad key 'Shift'\n")},
      {{"--script", path("bad-line.txt"), object_},
       exit_bad_options,
       empty(),
       starts("brandlow-render: " + path("bad-line.txt") + ": line 1: cannot read 'move 10 10 10'\n")},
      // Runs that end well, and how each failure is told.
      {{object_}, exit_done, empty(), empty()},
      {{"--open", "cancel"}, exit_done, empty(), empty()},
      {{"--keys", "F12,Space*2", "--script", path("good.txt"), "--frames", "2", object_},
       exit_done,
       empty(),
       empty()},
      {{"--frames", "2", "--timing", object_}, exit_done, starts("frames=2 median_ms="), empty()},
      {{"--view-only", "--png", "-", object_}, exit_done, starts(png_signature), empty()},
      {{"--png", path("shot.png"), object_}, exit_done, empty(), empty()},
      {{"--save", path("shown.obj"), object_},
       exit_done,
       empty(),
       starts("brandlow-render: Saved shown.obj in ")},
      {{path("missing.3ds")},
       exit_failed,
       empty(),
       starts("brandlow-render: Not an 3d object file or read error.")},
      {{"--open", path("not-a-mesh.3ds")},
       exit_failed,
       empty(),
       holds("Not an 3d object file or read error.")},
      {{"--screen", "403x600", object_}, exit_failed, empty(), starts("brandlow-render: Startup failed.")},
      {{"--png", path("no-folder/shot.png"), object_},
       exit_failed,
       empty(),
       starts("brandlow-render: cannot write '" + path("no-folder/shot.png") + "'\n")},
      {{"--save", path("no-folder/shown.obj"), object_},
       exit_failed,
       empty(),
       starts("brandlow-render: Could not write \"shown.obj\"")},
      {{"--save", path("early.obj"), "--frames", "0", object_},
       exit_failed,
       empty(),
       holds("no pass showed the object")},
      {{"--keys", "Ctrl+S", "--open", path("chosen.fbx"), object_},
       exit_failed,
       empty(),
       holds("Could not write \"chosen.fbx\"")},
  };
  // run_render does the whole job from options to output, so one table can hold both early exits
  // and full runs.
  expect_rows(rows, [](std::span<const std::string> arguments, ProgramStreams streams) {
    return run_render(arguments, streams);
  });
  // Written by the --png row above, so the table must have run first. That row gives neither
  // --screen nor --view-only, so the size below is the default one.
  const std::optional<PngPicture> shot = read_png(path("shot.png"));
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width, 1920);
  EXPECT_EQ(shot->height, 1110);

  // "save obj." that cannot write object.asc fails the run, and says so.
  std::filesystem::current_path(folder_ / "taken");
  // F8 writes object.asc into the working directory, where a directory of that name is in the way.
  // The object must still be found from there, so object_ cannot be a path relative to the working
  // directory.
  const Ran taken = capture([&](ProgramStreams s) {
    return run_render(std::vector<std::string>{"--keys", "F8", object_}, s);
  });
  // The working directory belongs to the whole process, so it is moved out of "taken" before
  // anything else runs.
  std::filesystem::current_path(folder_);
  EXPECT_EQ(taken.status, exit_failed);
  EXPECT_TRUE(matches(taken.err, holds("Could not write \"object.asc\""))) << taken.err;
}

TEST_F(Programs, ThumbnailerOptionsFailuresAndStatuses) {
  // The sizes 0 and 1025 lie just outside the range and 1 and 1024 on its ends; "12x" shows that a
  // number followed by other characters is refused, not read as 12. Only failing rows may name
  // a.png, because the check after the table expects that file not to exist.
  const std::vector<Row> rows = {
      {{"--help"}, exit_done, starts("usage: brandlow-thumbnailer [-s SIZE] INPUT OUTPUT\n"), empty()},
      {{"--version"}, exit_done, starts("brandlow-thumbnailer "), empty()},
      {{}, exit_bad_options, empty(), starts("brandlow-thumbnailer: give INPUT and OUTPUT (see --help)\n")},
      {{object_}, exit_bad_options, empty(), starts("brandlow-thumbnailer: give INPUT and OUTPUT")},
      {{object_, path("a.png"), path("b.png")},
       exit_bad_options,
       empty(),
       starts("brandlow-thumbnailer: more than INPUT and OUTPUT")},
      {{"--bogus", object_, path("a.png")},
       exit_bad_options,
       empty(),
       starts("brandlow-thumbnailer: unknown option '--bogus'")},
      {{"-s"}, exit_bad_options, empty(), starts("brandlow-thumbnailer: -s needs a value")},
      {{"--size"}, exit_bad_options, empty(), starts("brandlow-thumbnailer: --size needs a value")},
      {{"-s", "0", object_, path("a.png")},
       exit_bad_options,
       empty(),
       starts("brandlow-thumbnailer: bad size '0' (want 1..1024)")},
      {{"-s", "1025", object_, path("a.png")},
       exit_bad_options,
       empty(),
       starts("brandlow-thumbnailer: bad size '1025'")},
      {{"-s", "12x", object_, path("a.png")},
       exit_bad_options,
       empty(),
       starts("brandlow-thumbnailer: bad size '12x'")},
      // Sizes are read before the mesh: 1024 is a size, so the missing mesh is what fails.
      {{"-s", "1024", path("missing.3ds"), path("a.png")},
       exit_failed,
       empty(),
       starts("brandlow-thumbnailer: Not an 3d object file or read error.")},
      {{path("not-a-mesh.3ds"), path("a.png")},
       exit_failed,
       empty(),
       holds("Not an 3d object file or read error.")},
      {{object_, path("no-folder/a.png")},
       exit_failed,
       empty(),
       starts("brandlow-thumbnailer: Could not write \"" + path("no-folder/a.png") + "\".\n")},
      {{"-s", "1", object_, path("one.png")}, exit_done, empty(), empty()},
      {{"--size", "33", object_, path("odd.png")}, exit_done, empty(), empty()},
      {{object_, path("default.png")}, exit_done, empty(), empty()},
  };
  expect_rows(rows, [](std::span<const std::string> arguments, ProgramStreams streams) {
    return run_thumbnailer(arguments, streams);
  });
  EXPECT_FALSE(std::filesystem::exists(folder_ / "a.png"));  // no failure left a picture
  // A picture left by one of the rows that ended well, and the side it should have.
  struct Written {
    const char* name;
    int size;
  };
  // The names and sizes repeat the last three rows of the table and must change with them;
  // default.png was made without a size option, so 256 is the default.
  for (const Written w : {Written{"one.png", 1}, Written{"odd.png", 33}, Written{"default.png", 256}}) {
    const std::optional<PngPicture> picture = read_png(path(w.name));
    // ASSERT, because the lines below dereference the picture.
    ASSERT_TRUE(picture) << w.name;
    // Both sides are checked against the one size, since a thumbnail is square whatever the shape
    // of the mesh.
    EXPECT_EQ(picture->width, w.size) << w.name;
    EXPECT_EQ(picture->height, w.size) << w.name;
  }
}

}  // namespace
}  // namespace brandlow::e2e
