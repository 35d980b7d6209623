// Saves the user can see: "save obj." and Ctrl+S say where they wrote, in a
// notice on stderr and for a few seconds beside the drawing-model name; the
// save dialog's answer names the file and its extension the format.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "e2e_fixture.h"
#include "io/file_3ds.h"
#include "io/file_asc.h"
#include "io/file_replace.h"
#include "io/object_loader.h"
#include "shell/main_loop.h"
#include "shell/save_object.h"
#include "ui/name_strip.h"

namespace brandlow::e2e {
namespace {

class Saves : public E2e {
 protected:
  void SetUp() override {
    E2e::SetUp();
    start_running();
    passes(1);
  }
  void ctrl_s() { pass(key_message('S', key_ctrl)); }
  // Black ink of the notice's first characters on its white strip.
  bool notice_drawn() const {
    int ink = 0, paper = 0;
    for (int y = name_strip_y; y < name_strip_y + name_strip_rows; ++y)
      for (int x = strip_notice_x; x < strip_notice_x + 80; ++x) {
        const uint32_t p = platform_->pixel(x, y) & 0x00FFFFFF;
        ink += p == 0;
        paper += p == 0x00FFFFFF;
      }
    return ink > 0 && paper > 0;
  }
  bool notice_area_black() const {
    for (int y = name_strip_y; y < name_strip_y + name_strip_rows; ++y)
      for (int x = strip_notice_x; x < strip_notice_x + 80; ++x)
        if ((platform_->pixel(x, y) & 0x00FFFFFF) != 0) return false;
    return true;
  }
  // The counts of a written file as the start-up would read it.
  MeshCounts counts_in(const std::string& name) const {
    ObjectFile file;
    return read_object_file((folder_ / name).string(), file) ? count_object(file) : MeshCounts{};
  }
  std::string folder() const { return std::filesystem::canonical(folder_).string(); }
};

TEST_F(Saves, SaveObjNamesTheFolderAndBothFilesForAFewSecondsAndShowsNoBox) {
  EXPECT_TRUE(notice_area_black());
  press_key(vk_f8);
  ASSERT_EQ(platform_->notices().size(), 1u);
  EXPECT_EQ(platform_->notices()[0], "Saved object.asc and object.3ds in " + folder());
  EXPECT_TRUE(platform_->message_boxes().empty());
  passes(1);
  EXPECT_TRUE(notice_drawn());
  passes(1);
  EXPECT_TRUE(notice_drawn()) << "still there a moment later";
  // Gone once its seconds are over, and a resting program wakes to clear it.
  platform_->advance_clock(strip_notice_ns);
  passes(1);
  EXPECT_TRUE(notice_area_black());
  EXPECT_EQ(counts_in("object.asc").vertices, 4);
  EXPECT_EQ(counts_in("object.3ds").faces, 4);
}

TEST_F(Saves, ASavedNoticeDueToGoKeepsTheLoopFromResting) {
  press_key(vk_f11);  // "run / stop" stop: nothing else would change the picture
  passes(2);
  press_key(vk_f8);
  passes(1);
  EXPECT_TRUE(next_pass_repeats(*app_)) << "the notice is shown and not yet due";
  platform_->advance_clock(strip_notice_ns);
  EXPECT_FALSE(next_pass_repeats(*app_)) << "due to go: one more pass clears it";
  passes(1);
  EXPECT_TRUE(next_pass_repeats(*app_));
}

TEST_F(Saves, CtrlSWritesTheFormatItsExtensionNames) {
  struct Case {
    const char* name;
    ObjectKind kind;  // as the start-up reads the file again
  };
  for (const Case c : {Case{"mine.asc", ObjectKind::asc}, Case{"mine.3ds", ObjectKind::tds},
                       Case{"LOUD.3DS", ObjectKind::tds}, Case{"mine.glb", ObjectKind::exchanged}}) {
    SCOPED_TRACE(c.name);
    platform_->push_dialog_answer((folder_ / c.name).string());
    ctrl_s();
    const MeshCounts counts = counts_in(c.name);
    EXPECT_EQ(counts.vertices, 4);
    EXPECT_EQ(counts.faces, 4);
    ObjectFile file;
    ASSERT_TRUE(read_object_file((folder_ / c.name).string(), file));
    EXPECT_EQ(file.kind, c.kind);
    EXPECT_EQ(platform_->notices().back(), std::string("Saved ") + c.name + " in " + folder());
  }
  EXPECT_TRUE(platform_->message_boxes().empty());
  // The dialog is a save dialog offering the known formats; "save obj."
  // still writes its own two names only.
  ASSERT_FALSE(platform_->dialogs().empty());
  const RecordedDialog& dialog = platform_->dialogs().back();
  EXPECT_TRUE(dialog.save);
  EXPECT_EQ(dialog.title, save_dialog_title);
  ASSERT_EQ(dialog.filters.size(), 7u);  // every format but OFF, which is read only
  EXPECT_EQ(dialog.filters[0], "3ds objects (*.3ds)|*.3ds");
  EXPECT_EQ(dialog.filters[1], "asc objects (*.asc)|*.asc");
  EXPECT_EQ(dialog.filters[6], "GLB meshes (*.glb)|*.glb");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "object.asc"));
}

TEST_F(Saves, CtrlSRefusesAnUnknownExtensionListingTheKnownOnesAndACancelDoesNothing) {
  for (const char* name : {"mine.fbx", "mine", "mine.asc.bak", "mine.off"}) {
    SCOPED_TRACE(name);
    platform_->push_dialog_answer((folder_ / name).string());
    ctrl_s();
    ASSERT_FALSE(platform_->message_boxes().empty());
    const std::string& text = platform_->message_boxes().back().text;
    EXPECT_EQ(text.rfind(std::string("Could not write \"") + name + "\" in " + folder() + ": ", 0), 0u)
        << text;
    EXPECT_NE(text.find(".3ds, .asc, .obj, .stl, .ply, .gltf or .glb"), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(folder_ / name));
  }
  const std::size_t boxes = platform_->message_boxes().size();
  ctrl_s();  // no answer left: cancelled
  EXPECT_EQ(platform_->message_boxes().size(), boxes);
  EXPECT_TRUE(platform_->notices().empty());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 1) << "only the start-up file";
}

// The smallest meshes the commands make: "rm unu ver" on faces that all
// name one vertex, or two; what "save obj." writes of them is read again,
// at start-up and by N, with the same counts and faces.
TEST_F(Saves, TheSmallestMeshesTheCommandsMakeAreReadAgain) {
  const struct {
    const char* name;
    std::vector<Face> faces;
    uint16_t vertices_left;
  } cases[] = {
      {"one vertex", {{2, 2, 2}}, 1},
      {"one vertex, two faces", {{1, 1, 1}, {1, 1, 1}}, 1},
      {"two vertices", {{0, 2, 2}}, 2},
      {"the tetrahedron", {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Vec3 v[4] = {{1, 1, 1}, {-1, -1, 1}, {-1, 1, -1}, {1, -1, -1}};
    const std::string start_file =
        write_file("small.3ds", build_3ds(v, 4, c.faces.data(), static_cast<uint16_t>(c.faces.size())));
    shut_down(*app_);
    platform_ = std::make_unique<HeadlessPlatform>(ScreenSize{1366, 768});
    app_ = std::make_unique<App>();
    app_->platform = platform_.get();
    ASSERT_EQ(start(start_file), StartupResult::running);
    press_key('H');  // "rm unu ver"
    ASSERT_EQ(app_->mesh.vertex_count, c.vertices_left);
    const std::vector<Face> faces(app_->mesh.face_array.data(),
                                  app_->mesh.face_array.data() + app_->mesh.face_count);
    press_key(vk_f8);
    ASSERT_TRUE(platform_->message_boxes().empty());
    for (const char* saved : {"object.asc", "object.3ds"}) {
      SCOPED_TRACE(saved);
      const std::string path = (folder_ / saved).string();
      App fresh;
      HeadlessPlatform platform({1366, 768});
      fresh.platform = &platform;
      ASSERT_EQ(start_up(fresh, path), StartupResult::running)
          << (platform.message_boxes().empty() ? "" : platform.message_boxes()[0].text);
      EXPECT_EQ(fresh.mesh.vertex_count, c.vertices_left);
      shut_down(fresh);
      platform_->push_dialog_answer(path);
      press_key('N');
      ASSERT_EQ(app_->mesh.vertex_count, c.vertices_left);
      ASSERT_EQ(app_->mesh.face_count, faces.size());
      for (std::size_t f = 0; f < faces.size(); ++f) {
        EXPECT_EQ(app_->mesh.face_array[f].i0, faces[f].i0);
        EXPECT_EQ(app_->mesh.face_array[f].i2, faces[f].i2);
      }
      passes(1);  // and it is drawn
    }
  }
}

// object.asc a link into a folder of kept objects: the save writes the file
// it names there, keeps that file's mode, leaves the link a link and no
// temporary file behind; a killed save's leftover beside it goes.
TEST_F(Saves, SaveObjWritesThroughALinkAndTakesAKilledSavesLeftoverAway) {
  std::filesystem::create_directory(folder_ / "kept");
  const std::filesystem::path target = folder_ / "kept" / "mine.asc";
  { std::ofstream(target) << "old"; }
  std::filesystem::permissions(target, std::filesystem::perms(0640));
  std::filesystem::create_symlink("kept/mine.asc", folder_ / "object.asc");
  // A process that no longer exists: a child that has ended.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  const std::filesystem::path leftover =
      folder_ / (".object.3ds.brandlow-" + std::to_string(child) + ".Ab12Cd");
  { std::ofstream(leftover) << "half a save"; }

  press_key(vk_f8);
  EXPECT_TRUE(platform_->message_boxes().empty());
  EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "object.asc"));
  EXPECT_EQ(counts_in("kept/mine.asc").vertices, 4);
  EXPECT_EQ(std::filesystem::status(target).permissions(), std::filesystem::perms(0640));
  EXPECT_FALSE(std::filesystem::exists(leftover));
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder_)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"kept", "object.3ds", "object.asc", "tetra.3ds"}));
}

TEST_F(Saves, TheTitleNamesTheObjectAndMarksAChangeNotYetSaved) {
  struct Step {
    const char* what;
    std::function<void()> act;
    const char* title;
  };
  const std::string other = write_file("other.3ds", tetrahedron_3ds(2));
  const Step steps[] = {
      {"start-up", [] {}, "tetra.3ds - Brandlow SSE3"},
      {"do displ.", [this] { press_key('D'); }, "tetra.3ds * - Brandlow SSE3"},
      {"undone", [this] { pass(key_message('Z', key_ctrl)); }, "tetra.3ds - Brandlow SSE3"},
      {"redone", [this] { pass(key_message('Y', key_ctrl)); }, "tetra.3ds * - Brandlow SSE3"},
      {"save obj.", [this] { press_key(vk_f8); }, "tetra.3ds - Brandlow SSE3"},
      {"cur object", [this] { press_key(vk_f2); }, "heart * - Brandlow SSE3"},
      {"bezier sr.", [this] { press_key('B'); }, "teapot * - Brandlow SSE3"},
      {"Ctrl+S",
       [this] {
         platform_->push_dialog_answer((folder_ / "mine.asc").string());
         ctrl_s();
       },
       "mine.asc - Brandlow SSE3"},
      {"teapot undone", [this] { pass(key_message('Z', key_ctrl)); }, "heart * - Brandlow SSE3"},
      {"the saved state redone", [this] { pass(key_message('Z', key_ctrl | key_shift)); },
       "mine.asc - Brandlow SSE3"},
      {"Long pipe tube", [this] { press_key('P'), press_key('P'); }, "Long pipe * - Brandlow SSE3"},
      {"N: a file read whole counts as saved",
       [&, this] {
         platform_->push_dialog_answer(other);
         press_key('N');
       },
       "other.3ds - Brandlow SSE3"},
      {"M",
       [&, this] {
         platform_->push_dialog_answer(other);
         press_key('M');
       },
       "other.3ds * - Brandlow SSE3"},
      {"save obj. that fails",
       [this] {
         std::filesystem::remove(folder_ / "object.asc");
         std::filesystem::create_directory(folder_ / "object.asc");
         press_key(vk_f8);
       },
       "other.3ds * - Brandlow SSE3"},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(platform_->title(), step.title) << step.what;
  }
}

}  // namespace
}  // namespace brandlow::e2e
