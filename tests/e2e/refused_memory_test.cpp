// Memory that cannot be had refuses the edit, read, merge or save that asked
// for it, with a notice, and leaves the object, the kept file and the
// texture exactly as they were; nothing aborts. Each path runs with every
// allocation refused from the n-th on, for n = 1, 2, ... until the path
// needs fewer allocations than n and goes through.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "e2e_fixture.h"
#include "io/file_3ds.h"
#include "io/images.h"
#include "io/raw_texture.h"
#include "object_copy.h"
#include "platform/memory.h"
#include "shell/main_loop.h"
#include "shell/view_geometry.h"
#include "shell/window_procedure.h"

namespace brandlow::e2e {
namespace {

// A table of user actions drives one loop: each action gets a newly started program and one setup,
// then is tried again and again on that same program. A try takes copies of the object, texture
// and kept file, builds its message, and sends it through window_procedure with memory refused for
// that call alone. The action then finishes and a frame is drawn with memory back, and the copies
// decide between refused and done. Tries can share a program because a refused one must have
// changed nothing. A second test runs undo and redo with no memory at all.
constexpr int screen_width = 800, screen_height = 600;
constexpr int most_allocations = 2000;  // a path that needs more is a fault of its own

class RefusedMemory : public E2e {
 protected:
  void restart() { restart_still(ScreenSize{screen_width, screen_height}); }

  // The client point over face 0's first vertex.
  std::pair<int, int> vertex_handle() const {
    // screen_vertices is relative to the view, so view_top is added to y to get a client point for
    // a mouse message.
    const Vec3 p = app_->mesh.screen_vertices[app_->mesh.face_array[0].i0];
    return {static_cast<int>(std::lrint(p.x)) + 1, static_cast<int>(std::lrint(p.y)) + view_top};
  }

  std::vector<uint32_t> texture() const {
    return {app_->images.texture_map, app_->images.texture_map + image_texels};
  }
};

TEST_F(RefusedMemory, EveryEditReadMergeAndSaveIsRefusedWholeAndSaysSo) {
  const std::string tetra = write_file("tetra.3ds", tetrahedron_3ds(2));
  // Every byte is 0x5A, so a texture that was read shows 0x005A5A5A in its first texel, which is
  // what the "X" path looks for.
  std::vector<uint8_t> raw(raw_texture_bytes, 0x5A);
  const std::string image = write_file("image.raw", raw);
  const auto exists = [this](const char* name) { return std::filesystem::exists(folder_ / name); };
  struct Path {
    const char* name;
    std::function<void()> setup;       // once, before the first try
    std::function<Message()> message;  // handled with memory refused (a dialog answer queued first)
    std::function<void()> after;       // with memory again, before the checks (a drag's move and release)
    const char* notice;
    // Null falls back on ObjectCopy's difference; the paths that save, select a segment or read a
    // texture supply their own test.
    std::function<bool()> went_through;  // else: the object changed
  };
  const auto key = [](uint32_t code) { return [code] { return key_message(code); }; };
  const auto none = [] {};
  // The answer is queued anew on each try, since message() runs once per try. The path is captured
  // by value because the lambda outlives this call.
  const auto answered = [this](std::string path, uint32_t code) {
    return [this, path, code] {
      platform_->push_dialog_answer(path);
      return key_message(code);
    };
  };
  const Path paths[] = {
      {"do displ.", none, key('D'), none, "do displ. refused: not enough memory", nullptr},
      {"do triang.", none, key('T'), none, "do triang. refused: not enough memory", nullptr},
      {"rm unu ver", none, key('H'), none, "rm unu ver refused: not enough memory", nullptr},
      {"cur object: the heart", none, key(vk_f1 + 1), none, "cur object refused: not enough memory", nullptr},
      {"cur object: a profile object", [this] { press_key(vk_f1 + 1), press_key(vk_f1 + 1); }, key(vk_f1 + 1),
       none, "cur object refused: not enough memory", nullptr},
      {"cur object: the file again",
       [this] {
         // Five presses stop at the last object, so the press being tried, the sixth, comes round
         // to the file.
         for (int i = 0; i < 5; ++i) press_key(vk_f1 + 1);  // "r.sp"
       },
       key(vk_f1 + 1), none, "cur object refused: not enough memory", nullptr},
      {"bezier sr.", none, key('B'), none, "bezier sr. refused: not enough memory", nullptr},
      {"Long pipe calc", [this] { press_key('P'), passes(2); }, key('P'), none,
       "Long pipe refused: not enough memory", nullptr},
      {"M", none, answered(tetra, 'M'), none, "merge refused: not enough memory", nullptr},
      {"N", none, answered(tetra, 'N'), none, "replace refused: not enough memory", nullptr},
      {"vertex drag", [this] { press_key('V'), passes(1); },
       [this] {
         const auto [x, y] = vertex_handle();
         return mouse_message(wm_lbuttondown, x, y);
       },
       [this] {
         // This also runs after a refused press, where the move must drag nothing. The release
         // leaves no drag open for the next try.
         const auto [x, y] = vertex_handle();
         pass(mouse_message(wm_mousemove, x + 30, y + 10));
         pass(mouse_message(wm_lbuttonup, x + 30, y + 10));
       },
       "edit mesh. refused: not enough memory", nullptr},
      {"texture area corner", [this] { press_key('W'), passes(1); },
       [] { return mouse_message(wm_lbuttondown, 8, 37); },  // on the top-left corner's handle
       [this] {
         pass(mouse_message(wm_mousemove, 60, 90));
         pass(mouse_message(wm_lbuttonup, 60, 90));
       },
       "set t.area refused: not enough memory", nullptr},
      {"cur.segm.", [this] { press_key(vk_f1 + 1), press_key(vk_f1 + 1), press_key(vk_f1 + 1); },
       key(vk_f1 + 8), none, "cur.segm. refused: not enough memory",
       [this] { return app_->scene.selected_segment == 1; }},
      {"save obj.",
       [&] {
         // With both files gone, finding them later proves this path wrote them. A try that leaves
         // only one still counts as refused and must give its notice.
         std::filesystem::remove(folder_ / "object.asc");
         std::filesystem::remove(folder_ / "object.3ds");
       },
       key(vk_f1 + 7), none, "save obj. refused: not enough memory",
       [&] { return exists("object.asc") && exists("object.3ds"); }},
      {"Ctrl+S", none,
       [this] {
         platform_->push_dialog_answer((folder_ / "mine.asc").string());
         return key_message('S', key_ctrl);
       },
       none, "save as refused: not enough memory", [&] { return exists("mine.asc"); }},
      {"X", none, answered(image, 'X'), none, "texture refused: not enough memory",
       [this] { return app_->images.texture_map[0] == 0x005A5A5Au; }},
  };
  for (const Path& path : paths) {
    SCOPED_TRACE(path.name);
    restart();
    path.setup();
    passes(1);
    int refusals = 0;
    bool through = false;
    // If a path needs three allocations and cannot do without any of them, n = 1, 2 and 3 are
    // refused and n = 4 goes through, leaving refusals at 3.
    for (int n = 1; n <= most_allocations && !through; ++n) {
      SCOPED_TRACE("refused from allocation " + std::to_string(n));
      // The copies allocate, so they are taken before the refusal starts; so is the message, whose
      // making may queue a dialog answer.
      const ObjectCopy before(*app_);
      const std::vector<uint32_t> texels = texture();
      const std::vector<uint8_t> kept = app_->object_file.bytes;
      const std::size_t notices = platform_->notices().size(), boxes = platform_->message_boxes().size();
      const Message message = path.message();
      refuse_allocations_from(static_cast<uint64_t>(n));
      bool escaped = false;
      try {
        window_procedure(*app_, message);
      } catch (const std::bad_alloc&) {
        // Only a flag is set here, because reporting a failure needs memory, which is still
        // refused at this point.
        escaped = true;
      }
      stop_refusing_allocations();
      ASSERT_FALSE(escaped) << "an allocation failure left the window procedure";
      path.after();
      passes(1);  // and the next frame draws what there is
      bool said = false;
      // Only notices added during this try count, so one from an earlier refusal cannot pass for
      // this one.
      for (std::size_t i = notices; i < platform_->notices().size(); ++i)
        said = said || platform_->notices()[i] == path.notice;
      // Judged after path.after(), since a drag changes the object only once the move and release
      // have been handled.
      through = path.went_through ? path.went_through() : ObjectCopy(*app_).difference(before) != "";
      if (through) {
        ASSERT_FALSE(said) << "went through and was refused: half done";
        break;
      }
      ++refusals;
      ASSERT_EQ(ObjectCopy(*app_).difference(before), "") << "the object changed";
      ASSERT_TRUE(texture() == texels) << "the texture changed";
      ASSERT_TRUE(app_->object_file.bytes == kept) << "the kept file changed";
      // The streamed text is evaluated only on failure, so back() is not called on an empty list
      // when no box was shown.
      ASSERT_EQ(platform_->message_boxes().size(), boxes) << platform_->message_boxes().back().text;
      // Must precede the next check, whose failure text calls back() on the notices.
      ASSERT_GT(platform_->notices().size(), notices) << "nothing said";
      ASSERT_TRUE(said) << platform_->notices().back();
      ASSERT_FALSE(app_->history.is_open()) << "a refused change left its step open";
      ASSERT_FALSE(quit());
    }
    // Fails when the loop used up most_allocations without the action taking effect.
    EXPECT_TRUE(through) << "never went through";
    EXPECT_GT(refusals, 0) << "the path needs no memory";
  }
}

TEST_F(RefusedMemory, UndoAndRedoNeedNoMemory) {
  restart();
  press_key('D');
  press_key('T');
  passes(1);
  const ObjectCopy after(*app_);
  // Counting from 1 refuses every allocation across all four messages below. The copy to compare
  // with is already made.
  refuse_allocations_from(1);
  window_procedure(*app_, key_message('Z', key_ctrl));
  window_procedure(*app_, key_message('Z', key_ctrl));
  window_procedure(*app_, key_message('Y', key_ctrl));
  window_procedure(*app_, key_message('Y', key_ctrl));
  stop_refusing_allocations();
  EXPECT_EQ(ObjectCopy(*app_).difference(after), "");
  // Two edits made two steps; two undos take them off and two redos put them back, so the count is
  // 2 again.
  EXPECT_EQ(app_->history.undo_steps(), 2u);
  EXPECT_TRUE(platform_->notices().empty());
}

}  // namespace
}  // namespace brandlow::e2e
