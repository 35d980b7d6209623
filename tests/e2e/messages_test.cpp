// What the user is told when the program refuses: every refused file and
// edit reaches the user, as a message box or, for an edit that only does
// nothing, a one-line notice.
#include <cmath>
#include <string>
#include <vector>

#include "e2e_fixture.h"
#include "geometry/mesh_edits.h"
#include "io/file_3ds.h"
#include "platform/file_dialog.h"

namespace brandlow::e2e {
namespace {

// A fan of `faces` triangles over `faces` + 2 vertices on a circle.
std::vector<uint8_t> fan_3ds(int faces) {
  std::vector<Vec3> v(static_cast<std::size_t>(faces) + 2);
  for (std::size_t i = 0; i < v.size(); ++i) {
    const float a = 6.283f * static_cast<float>(i) / static_cast<float>(v.size());
    v[i] = {std::cos(a), std::sin(a), 0.1f * static_cast<float>(i % 3)};
  }
  std::vector<Face> f;
  for (int i = 0; i < faces; ++i) {
    f.push_back({0, static_cast<uint16_t>(i + 1), static_cast<uint16_t>(i + 2)});
  }
  return build_3ds(v.data(), static_cast<uint16_t>(v.size()), f.data(), static_cast<uint16_t>(faces));
}

TEST_F(E2e, WithoutADialogProgramStartUpFailsNamingThePackages) {
  platform_->refuse_dialogs();
  EXPECT_EQ(start(std::nullopt), StartupResult::failed);
  ASSERT_EQ(platform_->message_boxes().size(), 1u);
  EXPECT_EQ(platform_->message_boxes()[0].text, no_dialog_program_message);
  EXPECT_EQ(platform_->message_boxes()[0].icon, MessageIcon::stop);
  EXPECT_TRUE(platform_->dialogs().empty());
}

TEST_F(E2e, RefusedReplaceOrMergeFileSaysSoAndKeepsTheObject) {
  start_running();
  std::vector<uint8_t> truncated = tetrahedron_3ds();
  truncated.resize(truncated.size() - 5);
  const std::string bad = write_file("bad.3ds", truncated);
  const std::string missing = (folder_ / "missing.3ds").string();
  constexpr const char* damaged = "a damaged 3DS file: its main chunk is not the whole file";
  constexpr const char* no_file = "No such file or directory";
  const struct {
    uint32_t key;
    std::string path;
    const char* reason;
  } cases[] = {{'N', bad, damaged}, {'N', missing, no_file}, {'M', bad, damaged}, {'M', missing, no_file}};
  std::size_t boxes = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + " " + static_cast<char>(c.key));
    platform_->push_dialog_answer(c.path);
    press_key(c.key);
    ASSERT_EQ(platform_->message_boxes().size(), ++boxes);
    EXPECT_EQ(platform_->message_boxes().back().text,
              "Not an 3d object file or read error. (" + c.path + ": " + c.reason + ")");
    EXPECT_EQ(app_->mesh.face_count, 4);
  }
  EXPECT_TRUE(platform_->notices().empty());
  press_key('N');  // no answer left: a cancel says nothing
  EXPECT_EQ(platform_->message_boxes().size(), boxes);
}

TEST_F(E2e, MergePastTheMeshLimitPrintsALineAndKeepsTheObject) {
  start_running();
  // 4 + 65531 vertices are one more than a mesh holds; a good file on its own.
  platform_->push_dialog_answer(write_file("fan.3ds", fan_3ds(65529)));
  press_key('M');
  EXPECT_EQ(app_->mesh.face_count, 4);
  EXPECT_EQ(app_->mesh.vertex_count, 4);
  EXPECT_TRUE(platform_->message_boxes().empty());
  ASSERT_EQ(platform_->notices().size(), 1u);
  EXPECT_EQ(platform_->notices()[0],
            "merge refused: 4 + 65529 faces, 4 + 65531 vertices; at most 65534 of each");
  // One vertex fewer fits.
  platform_->push_dialog_answer(write_file("fan2.3ds", fan_3ds(65528)));
  press_key('M');
  EXPECT_EQ(app_->mesh.vertex_count, 65534);
  EXPECT_EQ(platform_->notices().size(), 1u);
}

TEST_F(E2e, SubdivisionPastItsLimitPrintsALineAndChangesNothing) {
  // The fan has two vertices more than faces: 16000 vertices are allowed,
  // 16001 are not.
  for (const int faces : {subdivide_limit - 2, subdivide_limit - 1}) {
    SCOPED_TRACE(faces);
    TearDown();
    SetUp();
    ASSERT_EQ(start(write_file("fan.3ds", fan_3ds(faces))), StartupResult::running);
    press_key('T');
    if (faces + 2 <= subdivide_limit) {
      EXPECT_TRUE(platform_->notices().empty());
      continue;
    }
    EXPECT_EQ(app_->mesh.face_count, faces);
    ASSERT_EQ(platform_->notices().size(), 1u);
    EXPECT_EQ(platform_->notices()[0], "do triang. refused: 16001 vertices, 15999 faces; at most 16000 of each");
  }
}

}  // namespace
}  // namespace brandlow::e2e
