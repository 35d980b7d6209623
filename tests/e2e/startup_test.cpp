/*
 * Starts the program on a headless platform that records its title, dialogs, message boxes, sleeps
 * and presentations, then checks those records. Start-up is covered from a given path, from a
 * dialog answer, and through the ways it can fail, followed by quitting and the pause in each
 * pass. Some tests go through the fixture's own app and platform; others call start_up on a local
 * App, whose platform pointer must be set first. Message boxes pile up on the platform, not on the
 * App, so tests that share one count them.
 */
#include "e2e_fixture.h"

#include <cmath>
#include <cstring>
#include <iterator>

#include "shell/main_loop.h"

namespace brandlow::e2e {
namespace {

TEST_F(E2e, StartsOnTheFileGivenAndLaysOutTheWindow) {
  start_running();
  EXPECT_EQ(platform_->title(), "tetra.3ds - Brandlow SSE3");
  EXPECT_EQ(platform_->client().width, 1366);
  EXPECT_EQ(platform_->client().height, 798);
  EXPECT_EQ(app_->mesh.vertex_count, 4);
  EXPECT_EQ(app_->mesh.face_count, 4);
  EXPECT_TRUE(platform_->dialogs().empty());
  EXPECT_TRUE(platform_->message_boxes().empty());
  EXPECT_EQ(app_->scene.zoom_scale, 334.0f);
  // The tolerance is relative: 0.2 % of 0.8165, or about 0.0016.
  EXPECT_NEAR(app_->scene.shadow_plane[2], 0.81650f, 0.81650f * 2e-3f);
}

// Without a path, start asks through the dialog, so the answer has to be queued before the call.
TEST_F(E2e, StartsOnTheFileChosenInTheDialog) {
  platform_->push_dialog_answer(write_file("a.3ds", tetrahedron_3ds()));
  EXPECT_EQ(start(std::nullopt), StartupResult::running);
  ASSERT_EQ(platform_->dialogs().size(), 1u);
  EXPECT_EQ(platform_->dialogs()[0].filters.size(), 4u);
  EXPECT_EQ(platform_->dialogs()[0].filters[0], "3ds objects (*.3ds)|*.3ds");
  EXPECT_EQ(platform_->dialogs()[0].filters[2],
            "Other meshes (*.obj *.stl *.ply *.gltf *.glb *.off)|*.obj *.stl *.ply *.gltf *.glb *.off");
}

// Cancelling has a result of its own, apart from failed, and stays silent because the user chose
// it.
TEST_F(E2e, CancelledStartUpDialogEndsWithoutAMessage) {
  platform_->push_dialog_answer(std::nullopt);
  EXPECT_EQ(start(std::nullopt), StartupResult::cancelled);
  EXPECT_TRUE(platform_->message_boxes().empty());
}

TEST_F(E2e, UnreadableObjectIsReportedAndEndsStartUp) {
  // Four bytes are overwritten in place, so the file keeps its length and its chunk sizes; only
  // the coordinate itself can be refused.
  std::vector<uint8_t> not_a_number = tetrahedron_3ds();
  const float nan = NAN;
  std::memcpy(not_a_number.data() + 33 + 4, &nan, 4);  // y of the first vertex
  // The Z of vertex 1 is a 1 followed by 39 zeros, 1e39. That is above the largest float, about
  // 3.4e38, so it turns infinite as a float although the text is an ordinary number.
  const std::string too_long = "Tri-mesh, Vertices: 3 Faces: 1\r\nVertex list:\r\nVertex 0: X: 1 Y: 2 Z: 3\r\n"
                               "Vertex 1: X: 4 Y: 5 Z: 1" + std::string(39, '0') + "\r\nVertex 2: X: 7 Y: 8 Z: 9\r\n"
                               "Face list:\r\nFace 0: A:0 B:1 C:2\r\n";
  // The message names the file and says why, in the system's words or the reader's.
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {(folder_ / "missing.3ds").string(), "No such file or directory"},
      {folder_.string(), "Is a directory"},
      {write_file("bad.3ds", {0x4D, 0x4D, 1}), "a damaged 3DS file: its main chunk is not the whole file"},
      {write_file("text.asc", {'h', 'i'}), "not a 3DS or ASC file"},
      {write_file("nan.3ds", not_a_number), "a coordinate is not a finite number"},
      {write_file("inf.asc", std::vector<uint8_t>(too_long.begin(), too_long.end())),
       "a coordinate is not a finite number"},
  };
  for (const auto& c : cases) {
    // Each case gets a new App but the same platform, so the box just shown is the last one. The
    // count after the loop proves that no case showed two.
    App app;
    app.platform = platform_.get();
    EXPECT_EQ(start_up(app, c.path), StartupResult::failed) << c.path;
    ASSERT_FALSE(platform_->message_boxes().empty());
    const RecordedMessageBox& box = platform_->message_boxes().back();
    EXPECT_EQ(box.text, "Not an 3d object file or read error. (" + c.path + ": " + c.reason + ")");
    EXPECT_FALSE(box.caption);
    EXPECT_EQ(box.icon, MessageIcon::none);
  }
  EXPECT_EQ(platform_->message_boxes().size(), std::size(cases));
}

// The first file has a vertex and a line but no face. Only the start and the closing bracket of
// its message are checked, which leaves the wording of the reason free.
TEST_F(E2e, StartsOnAMeshOfAnotherFormatOrNamesWhyItCannot) {
  const std::string text = "v 0 0 0\nv 2 0 0\nv 2 2 0\nv 0 2 1\nf 1 2 3 4\n";
  {
    App app;
    app.platform = platform_.get();
    EXPECT_EQ(start_up(app, write_file("lines.obj", {'v', ' ', '0', '\n', 'l', ' ', '1', '\n'})),
              StartupResult::failed);
  }
  ASSERT_EQ(platform_->message_boxes().size(), 1u);
  const std::string& message = platform_->message_boxes()[0].text;
  const std::string lines = (folder_ / "lines.obj").string();
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // the message begins with this text.
  EXPECT_EQ(message.rfind("Not an 3d object file or read error. (" + lines + ": ", 0), 0u) << message;
  EXPECT_EQ(message.back(), ')');

  ASSERT_EQ(start(write_file("quad.obj", std::vector<uint8_t>(text.begin(), text.end()))),
            StartupResult::running);
  EXPECT_EQ(app_->mesh.vertex_count, 4);
  // The one four-cornered face is split into two triangles that share the four vertices.
  EXPECT_EQ(app_->mesh.face_count, 2);
  // In the file x runs from 0 to 2; with the middle, 1, moved to the origin, the third vertex goes
  // from 2 to 1.
  EXPECT_NEAR(app_->mesh.vertex_array[2].x, 1, 1e-3f);  // fitted
}

TEST_F(E2e, RefusedWindowOrTinyScreenSaysStartupFailed) {
  platform_->refuse_window();
  EXPECT_EQ(start(write_file("a.3ds", tetrahedron_3ds())), StartupResult::failed);
  // 400 columns are fewer than the 404 needed, while 300 rows are more than 102, so the width
  // alone causes the refusal. This start reuses the a.3ds written for the first one.
  HeadlessPlatform tiny({400, 300});
  App app;
  app.platform = &tiny;
  EXPECT_EQ(start_up(app, (folder_ / "a.3ds").string()), StartupResult::failed);
  const struct {
    const HeadlessPlatform* platform;
    const char* text;
  } cases[] = {
      {platform_.get(), "Startup failed. (the window could not be opened)"},
      {&tiny, "Startup failed. (the screen leaves no room for the view: at least 404 x 102 is needed)"}};
  // The two failures happened on separate platforms, so each holds exactly one box.
  for (const auto& c : cases) {
    const auto& boxes = c.platform->message_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_FALSE(boxes[0].caption);
    EXPECT_EQ(boxes[0].icon, MessageIcon::stop);
  }
}

TEST_F(E2e, EscapeAndClosingTheWindowQuitWithCodeZeroOnTheNextPass) {
  for (const Message m : {key_message(vk_escape), Message{wm_destroy, 0, 0}}) {
    HeadlessPlatform platform({1366, 768});
    auto app = std::make_unique<App>();
    app->platform = &platform;
    ASSERT_EQ(start_up(*app, write_file("a.3ds", tetrahedron_3ds())), StartupResult::running);
    platform.push_message(m);
    // The pass that takes the message still returns no exit code; the code 0 comes from the pass
    // after it. Both passes draw first, as the running loop does.
    draw_and_present(*app);
    EXPECT_EQ(handle_one_message(*app), std::nullopt);
    draw_and_present(*app);
    EXPECT_EQ(handle_one_message(*app), 0);
    shut_down(*app);
  }
}

TEST_F(E2e, LoopPausesThreeMillisecondsUnlessFullSpeedOrEditing) {
  start_running();
  // Reads the clock of slept milliseconds before and after the passes, so pauses during earlier
  // key presses are not counted.
  const auto slept_over = [&](int count) {
    const long before = platform_->slept_ms();
    passes(count);
    return platform_->slept_ms() - before;
  };
  EXPECT_EQ(slept_over(4), 12);
  press_key('S');  // "speed" "full"
  EXPECT_EQ(slept_over(4), 0);
  press_key('S');  // "idle" again
  press_key('V');  // "edit mesh." "vert"
  // The speed is back at "idle" here, so editing alone is what removes the pause.
  EXPECT_EQ(slept_over(4), 0);
  // Each key press is a pass too: 4 + 1 + 4 + 2 + 4 makes 15, with none left over for start-up.
  EXPECT_EQ(platform_->presentations(), 4 + 1 + 4 + 2 + 4);  // one presentation per pass
}

}  // namespace
}  // namespace brandlow::e2e
