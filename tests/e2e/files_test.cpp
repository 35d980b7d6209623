// Files the user reads and writes: saving, replacing (N), merging (M) and
// loading a RAW texture (X).
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "e2e_fixture.h"
#include "io/file_3ds.h"
#include "io/file_asc.h"
#include "io/file_replace.h"
#include "shell/main_loop.h"

namespace brandlow::e2e {
namespace {

// Each test here begins with a running program that holds a mesh of 4 vertices and 4 faces, one
// pass already done.
class Files : public E2e {
 protected:
  void SetUp() override {
    E2e::SetUp();
    start_running();
    passes(1);
  }
  // Returns a copy, so a snapshot taken before a key press can still be compared after the mesh
  // arrays have been rewritten.
  std::vector<Vec3> vertices() const {
    return {app_->mesh.vertex_array.data(), app_->mesh.vertex_array.data() + app_->mesh.vertex_count};
  }
};

// Two tetrahedra in one 3DS file: 8 vertices, 8 faces.
std::vector<uint8_t> two_tetrahedra_3ds() {
  // The second row is the first moved by 2 in x, and the last four faces are the first four with 4
  // added to each index.
  const Vec3 v[8] = {{1, 1, 1}, {-1, -1, 1}, {-1, 1, -1}, {1, -1, -1},
                     {3, 1, 1}, {1, -1, 1},  {1, 1, -1},  {3, -1, -1}};
  const Face f[8] = {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}, {4, 5, 6}, {4, 7, 5}, {4, 6, 7}, {5, 7, 6}};
  return build_3ds(v, 8, f, 8);
}

TEST_F(Files, SaveWritesBothFilesInTheCurrentFolder) {
  press_key(vk_f8);  // F8 "save obj."
  std::vector<uint8_t> tds, asc;
  ASSERT_TRUE(read_whole_file((folder_ / "object.3ds").string(), tds));
  ASSERT_TRUE(read_whole_file((folder_ / "object.asc").string(), asc));
  const MeshCounts counts = count_3ds(tds.data(), tds.size());
  EXPECT_EQ(counts.vertices, 4);
  EXPECT_EQ(counts.faces, 4);
  EXPECT_FALSE(asc.empty());
  EXPECT_TRUE(platform_->message_boxes().empty());
}

TEST_F(Files, FailedSaveIsReportedNamingTheFile) {
  // A folder where the file should go cannot be replaced by a file.
  std::filesystem::create_directory(folder_ / "object.asc");
  press_key(vk_f8);
  ASSERT_EQ(platform_->message_boxes().size(), 1u);
  // The file, its folder and why, in the system's words.
  EXPECT_EQ(platform_->message_boxes()[0].text,
            "Could not write \"object.asc\" in " + folder_.string() + ": Is a directory");
  EXPECT_EQ(platform_->message_boxes()[0].icon, MessageIcon::stop);
  EXPECT_TRUE(std::filesystem::is_regular_file(folder_ / "object.3ds"));
  // The one that was written is said, without a box.
  EXPECT_EQ(platform_->notices().back(), "Saved object.3ds in " + folder_.string());
}

TEST_F(Files, ReplaceTakesAGoodFileAndKeepsTheObjectForABadOne) {
  platform_->push_dialog_answer(write_file("two.3ds", two_tetrahedra_3ds()));
  press_key('N');
  EXPECT_EQ(app_->mesh.vertex_count, 8);
  EXPECT_EQ(app_->mesh.face_count, 8);
  passes(1);
  const std::vector<Vec3> before = vertices();
  std::vector<uint8_t> truncated = two_tetrahedra_3ds();
  truncated.resize(truncated.size() - 5);
  // A vertex count of 15 where 168 bytes are left: the count fits what is
  // left of the file, its 180 bytes of records do not.
  std::vector<uint8_t> overlong = two_tetrahedra_3ds();
  ASSERT_EQ(overlong[31], 8);
  overlong[31] = 15;
  for (const std::string& path : {write_file("bad.3ds", truncated), write_file("overlong.3ds", overlong),
                                  (folder_ / "missing.3ds").string()}) {
    platform_->push_dialog_answer(path);
    press_key('N');
    ASSERT_EQ(app_->mesh.vertex_count, 8);
    EXPECT_EQ(app_->mesh.face_count, 8);
    EXPECT_EQ(std::memcmp(vertices().data(), before.data(), before.size() * sizeof(Vec3)), 0);
  }
  press_key('N');  // no answer left: cancelled
  EXPECT_EQ(app_->mesh.vertex_count, 8);
  EXPECT_EQ(platform_->dialogs().size(), 5u);
  ASSERT_EQ(platform_->message_boxes().size(), 3u);
  EXPECT_NE(platform_->message_boxes()[1].text.find("overlong.3ds: "), std::string::npos);
}

TEST_F(Files, ReplaceAndMergeReadTheOtherFormatsAndKeepTheObjectForABadOne) {
  const std::string sample = std::string(BRANDLOW_SOURCE_DIR) + "/samples/";
  platform_->push_dialog_answer(sample + "torus.stl");
  press_key('N');
  EXPECT_EQ(app_->mesh.vertex_count, 1152);
  EXPECT_EQ(app_->mesh.face_count, 2304);
  platform_->push_dialog_answer(sample + "sphere.ply");
  press_key('M');
  EXPECT_EQ(app_->mesh.vertex_count, 1152 + 482);
  EXPECT_EQ(app_->scene.merged_face_count, 960);
  passes(1);
  const std::vector<Vec3> before = vertices();
  std::vector<uint8_t> cut;
  ASSERT_TRUE(read_whole_file(sample + "torus.glb", cut));
  cut.resize(cut.size() / 2);
  for (const uint32_t key : {'N', 'M'}) {
    platform_->push_dialog_answer(write_file("cut.glb", cut));
    press_key(key);
    ASSERT_EQ(app_->mesh.vertex_count, 1152 + 482);
    EXPECT_EQ(std::memcmp(vertices().data(), before.data(), before.size() * sizeof(Vec3)), 0);
  }
  ASSERT_EQ(platform_->message_boxes().size(), 2u);
  for (const RecordedMessageBox& box : platform_->message_boxes()) {
    const std::string path = (folder_ / "cut.glb").string();
    EXPECT_EQ(box.text.rfind("Not an 3d object file or read error. (" + path + ": ", 0), 0u) << box.text;
  }
}

// "cur object" "file" builds the object again from the triangles kept when
// the file was read, also when the file has gone since.
TEST_F(Files, TheKeptMeshOfAnotherFormatOutlivesItsFile) {
  std::vector<uint8_t> obj;
  ASSERT_TRUE(read_whole_file(std::string(BRANDLOW_SOURCE_DIR) + "/samples/torus.obj", obj));
  platform_->push_dialog_answer(write_file("torus.obj", obj));
  press_key('N');
  ASSERT_EQ(app_->mesh.face_count, 2304);
  std::filesystem::remove(folder_ / "torus.obj");
  press_key(vk_f2);  // F2 "cur object": the heart
  EXPECT_NE(app_->mesh.face_count, 2304);
  for (int i = 0; i < 5; ++i) press_key(vk_f2);  // round to "file"
  EXPECT_EQ(app_->mesh.face_count, 2304);
  EXPECT_TRUE(platform_->message_boxes().empty());
}

TEST_F(Files, MergeKeepsEveryFaceAndACancelChangesNothing) {
  press_key('M');  // cancelled
  EXPECT_EQ(app_->mesh.vertex_count, 4);
  EXPECT_EQ(app_->mesh.face_count, 4);
  EXPECT_EQ(app_->scene.merged_vertex_count, 0);
  EXPECT_EQ(app_->scene.merged_face_count, 0);
  platform_->push_dialog_answer(write_file("two.3ds", two_tetrahedra_3ds()));
  press_key('M');
  EXPECT_EQ(app_->mesh.vertex_count, 12);
  EXPECT_EQ(app_->mesh.face_count, 12);
  EXPECT_EQ(app_->scene.merged_vertex_count, 8);
  EXPECT_EQ(app_->scene.merged_face_count, 8);
  // The merged faces index after the first object's vertices.
  EXPECT_EQ(app_->mesh.face_array[4].i0, 4);
  // The last face of the file is {5, 7, 6}; moved up by the 4 vertices already present, its i2
  // becomes 6 + 4 = 10.
  EXPECT_EQ(app_->mesh.face_array[11].i2, 10);
  passes(2);
}

TEST_F(Files, NAndMReadAscFilesAsTheStartUpDoes) {
  const Vec3 v[5] = {{0, 0, 0}, {4, 0, 0}, {0, 2, 0}, {0, 0, 3}, {1, 1, 1}};
  const Face f[3] = {{0, 1, 2}, {0, 2, 3}, {1, 3, 2}};
  const std::string text = build_asc(v, 5, f, 3);
  const std::string asc = write_file("five.asc", std::vector<uint8_t>(text.begin(), text.end()));
  // The dialog offers "asc objects", and N takes one: the object the
  // start-up makes of the same file, bit for bit.
  EXPECT_EQ(platform_->dialogs().size(), 0u);
  platform_->push_dialog_answer(asc);
  press_key('N');
  ASSERT_TRUE(platform_->message_boxes().empty()) << platform_->message_boxes()[0].text;
  ASSERT_EQ(app_->mesh.vertex_count, 5);
  EXPECT_EQ(app_->mesh.face_count, 3);
  EXPECT_EQ(platform_->dialogs()[0].filters[1], "asc objects (*.asc)|*.asc");
  HeadlessPlatform other({1366, 768});
  App started;
  started.platform = &other;
  ASSERT_EQ(start_up(started, asc), StartupResult::running);
  EXPECT_EQ(std::memcmp(started.mesh.vertex_array.data(), app_->mesh.vertex_array.data(), 5 * sizeof(Vec3)),
            0);
  shut_down(started);
  // M merges it with the merge rules: its counts are the merged object's.
  platform_->push_dialog_answer(asc);
  press_key('M');
  EXPECT_EQ(app_->mesh.vertex_count, 10);
  EXPECT_EQ(app_->mesh.face_count, 6);
  EXPECT_EQ(app_->scene.merged_vertex_count, 5);
  EXPECT_EQ(app_->scene.merged_face_count, 3);
  EXPECT_EQ(app_->mesh.face_array[5].i2, 7);
  // A text that is no object is refused with the reader's reason.
  platform_->push_dialog_answer(write_file("notes.asc", {'h', 'i'}));
  press_key('N');
  ASSERT_EQ(platform_->message_boxes().size(), 1u);
  EXPECT_EQ(platform_->message_boxes()[0].text, "Not an 3d object file or read error. (" +
                                                    (folder_ / "notes.asc").string() +
                                                    ": not a 3DS or ASC file)");
  EXPECT_EQ(app_->mesh.vertex_count, 10);
  passes(1);
}

TEST_F(Files, NonFiniteCoordinatesAreRefusedAndHugeFiniteOnesFit) {
  const std::vector<Vec3> before = vertices();
  for (const float bad : {NAN, INFINITY, -INFINITY}) {
    std::vector<uint8_t> file = tetrahedron_3ds();
    std::memcpy(file.data() + 33 + 12 * 2 + 8, &bad, 4);  // z of the third vertex
    const std::string path = write_file("bad.3ds", file);
    for (const uint32_t key : {'N', 'M'}) {
      SCOPED_TRACE(testing::Message() << bad << " " << static_cast<char>(key));
      platform_->push_dialog_answer(path);
      press_key(key);
      ASSERT_EQ(app_->mesh.vertex_count, 4);
      EXPECT_EQ(app_->mesh.face_count, 4);
      EXPECT_EQ(app_->scene.merged_vertex_count, 0);
      EXPECT_EQ(std::memcmp(vertices().data(), before.data(), before.size() * sizeof(Vec3)), 0);
    }
  }
  // Each refusal says so, as the start-up reader does.
  ASSERT_EQ(platform_->message_boxes().size(), 6u);
  for (const auto& box : platform_->message_boxes())
    EXPECT_EQ(box.text, "Not an 3d object file or read error. (" + (folder_ / "bad.3ds").string() +
                            ": a coordinate is not a finite number)");

  // Near the top of the float range the object is fitted like any other:
  // the tetrahedron's corners land on the unit cube's corners.
  for (const float scale : {3e38f, 1e-40f}) {
    SCOPED_TRACE(scale);
    platform_->push_dialog_answer(write_file("far.3ds", tetrahedron_3ds(scale)));
    press_key('N');
    ASSERT_EQ(app_->mesh.vertex_count, 4);
    for (const Vec3& v : vertices())
      for (const float c : {v.x, v.y, v.z}) EXPECT_NEAR(std::fabs(c), 1.0f, 2e-3f);
  }
}

TEST_F(Files, KeysAndClicksWaitingWhenADialogOrBoxClosesAreDropped) {
  // A folder in the way makes "save obj." show its box.
  std::filesystem::create_directory(folder_ / "object.asc");
  const int run_stop_row = static_cast<int>(Button::run_stop);
  const ButtonRecord& run_stop = app_->buttons.rows[run_stop_row];
  const int panel_x = app_->scene.screen_width - 400 + (run_stop.x0 + run_stop.x1) / 2;
  const int panel_y = (run_stop.y0 + run_stop.y1) / 2;
  for (const uint32_t opener : {uint32_t{'N'}, vk_f8}) {
    SCOPED_TRACE(opener);
    const std::size_t dialogs = platform_->dialogs().size();
    // Typed and clicked while the dialog or box was up: a path with an m in
    // it, the "run / stop" key and a click on its button.
    for (const Message& m :
         {key_message(opener), key_message('M'), key_message(vk_f11),
          mouse_message(wm_lbuttondown, panel_x, panel_y), mouse_message(wm_lbuttonup, panel_x, panel_y)}) {
      platform_->push_message(m);
    }
    passes(5);
    EXPECT_EQ(platform_->dialogs().size(), dialogs + (opener == 'N' ? 1 : 0));
    EXPECT_EQ(app_->buttons.setting<RunStop>(), RunStop::run);
    EXPECT_FALSE(platform_->peek_message());
  }
  // What comes after the dialog is the program's again, and the window's
  // close is never dropped.
  press_key(vk_f11);
  EXPECT_EQ(app_->buttons.setting<RunStop>(), RunStop::stop);
  platform_->push_message(key_message('N'));
  platform_->push_message({wm_destroy, 0, 0});
  passes(3);
  EXPECT_TRUE(quit());
}

TEST_F(Files, ShortRawTextureIsReportedAndKeepsTheTexture) {
  const uint32_t first = app_->images.texture_map[0];
  platform_->push_dialog_answer(write_file("short.raw", std::vector<uint8_t>(512 * 512 * 3 - 1, 7)));
  press_key('X');
  ASSERT_EQ(platform_->message_boxes().size(), 1u);
  EXPECT_EQ(platform_->message_boxes()[0].text,
            "Not an RAW 512X512 file or read error. (" + (folder_ / "short.raw").string() +
                ": shorter than 786432 bytes (512 x 512 pixels of three bytes))");
  EXPECT_FALSE(platform_->message_boxes()[0].caption);
  EXPECT_EQ(app_->images.texture_map[0], first);
  std::vector<uint8_t> raw(512 * 512 * 3);
  raw[0] = 0x11;  // blue
  raw[1] = 0x22;  // green
  raw[2] = 0x33;  // red
  platform_->push_dialog_answer(write_file("good.raw", raw));
  press_key('X');
  EXPECT_EQ(app_->images.texture_map[0], 0x00332211u);
  EXPECT_EQ(platform_->message_boxes().size(), 1u);
  EXPECT_EQ(platform_->dialogs().back().filters[0], "raw file 512X512 (*.raw)|*.raw");
}

}  // namespace
}  // namespace brandlow::e2e
