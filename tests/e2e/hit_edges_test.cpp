// Presses at the edges of everything the mouse can hit: the first and last
// pixel inside and the first outside of the view, of each button, of the
// side panel and of the first and last point of each editor, with the left
// and the right button, on two layouts (one with a scrolled side panel).
// Every place comes from the layout, the button table and the editors' own
// points, never from client coordinates written down.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "e2e_fixture.h"
#include "geometry/interactive_edit.h"
#include "geometry/long_pipe.h"
#include "shell/main_loop.h"
#include "shell/start_choices.h"
#include "shell/view_geometry.h"
#include "shell/window_procedure.h"
#include "ui/side_panel.h"

namespace brandlow::e2e {
namespace {

// What a press (and the release at the same place) did.
struct Outcome {
  int armed = no_button;  // the button the press armed
  int fired = no_button;  // the button the release fired
  uint8_t area_corner = 0;
  uint16_t vertex = 0;  // selected_vertex: point k + 1 of the path editor
  int side_item = -1;   // the profile editor's item grabbed
  bool segment_drag = false;
  uint16_t merge_handle = 0;
  bool right_drag = false;
};

std::string describe(const Outcome& o) {
  return "armed " + std::to_string(o.armed) + ", fired " + std::to_string(o.fired) + ", corner " +
         std::to_string(o.area_corner) + ", vertex " + std::to_string(o.vertex) + ", side item " +
         std::to_string(o.side_item) + ", segment drag " + std::to_string(o.segment_drag) +
         ", merge handle " + std::to_string(o.merge_handle) + ", right drag " + std::to_string(o.right_drag);
}

// What the program is showing while the presses come.
enum class Shown { buttons, texture_area, profile_editor, merge_editor, path_editor };

// A rectangle of client pixels, both corners inside.
struct Rect {
  int x0, y0, x1, y1;
};

struct Area {
  std::string name;
  Rect rect;
  Outcome inside;   // a left click on its first or last pixel
  Outcome outside;  // a left click just outside it
};

constexpr Outcome nothing{};

// The profile editor's points for the test: each segment on one row, so
// that its legs and samples stay on that row and the rows around the
// handles are background.
constexpr int16_t segment_row[2] = {50, 350};
constexpr int16_t first_point_x = 150, point_step = 50, second_segment_x = 100;
// The merged object's scale handle (3) stands at this column of the panel.
constexpr int scale_handle_x = 390;

// Panel pixel (px, py) of the side panel to a client point, with the
// scroll the window shows it at.
struct ClientPoint {
  int x, y;
};
ClientPoint side_to_client(const App& app, int px, int py) {
  return {app.scene.screen_width - side_panel_size + px,
          side_panel_top(app.scene.screen_height) - app.side_panel.scroll + py};
}

// The 5 x 5 block of a side-panel handle at (x, y): columns x - 5 .. x - 1,
// rows y - 2 .. y + 2.
Rect side_handle(const App& app, int x, int y) {
  const ClientPoint a = side_to_client(app, x - 5, y - 2), b = side_to_client(app, x - 1, y + 2);
  return {a.x, a.y, b.x, b.y};
}

// The press reads view pixel (x - 1, y - 30) of client (x, y).
ClientPoint view_to_client(int vx, int vy) { return {vx + 1, vy + view_top}; }

class HitEdges : public E2e {
 protected:
  void start_on(ScreenSize screen, Shown shown) {
    shut_down(*app_);
    platform_ = std::make_unique<HeadlessPlatform>(screen);
    app_ = std::make_unique<App>();
    app_->platform = platform_.get();
    quit_code_.reset();
    start_running();
    // The vertices alone: drawn on the main thread, the cheapest frame.
    choose_drawing_model(*app_, DrawingModel::nodes);
    for (int s = 0; s < 2; ++s) {
      for (int i = 0; i < 4; ++i) {
        const int16_t x = s == 0 ? first_point_x + point_step * i : second_segment_x + point_step * i;
        app_->profile.profile_points[4 * s + i][0] = x;
        app_->profile.profile_points[4 * s + i][1] = segment_row[s];
      }
    }
    switch (shown) {
      case Shown::buttons:
        break;
      case Shown::texture_area:
        press_key('W');
        break;  // "set t.area" "on"
      case Shown::profile_editor:
        for (int i = 0; i < 3; ++i) press_key(vk_f1 + 1);  // "cur object" "r.s."
        break;
      case Shown::merge_editor: {
        const ButtonRecord& r = app_->buttons.row(Button::nextm_edit);
        click(screen.width - button_panel_width + r.x0 + 1, r.y0 + 1);
        break;
      }
      case Shown::path_editor:
        press_key('P');
        break;  // "Long pipe" "edit"
    }
    passes(1);
    // A window too short for the side panel shows it scrolled to its end.
    const bool side_panel = shown == Shown::profile_editor || shown == Shown::merge_editor;
    if (side_panel && side_panel_shown_rows(app_->scene) < side_panel_size) {
      const ClientPoint over = side_to_client(*app_, 200, 100);
      pass(wheel_message(-8, over.x, over.y));
      ASSERT_GT(app_->side_panel.scroll, 0);
    }
    // The path editor's first frame still has the spin's angles; from the
    // second on it takes the mouse's.
    passes(2);
  }

  std::vector<Area> areas(Shown shown) const {
    const App& app = *app_;
    const SceneState& scene = app.scene;
    std::vector<Area> out;
    switch (shown) {
      case Shown::buttons:
        for (int row = 0; row < button_count; ++row) {
          const ButtonRecord& r = app.buttons.rows[row];
          const int left = scene.screen_width - button_panel_width;
          out.push_back({std::string("button ") + r.label,
                         {left + r.x0, r.y0, left + r.x1, r.y1},
                         Outcome{.armed = row, .fired = row},
                         nothing});
        }
        break;
      case Shown::texture_area: {
        const ClientPoint first = view_to_client(0, 0);
        const ClientPoint last = view_to_client(scene.view_width - 1, scene.view_height - 1);
        out.push_back({"view", {first.x, first.y, last.x, last.y}, Outcome{.area_corner = 2}, nothing});
        break;
      }
      case Shown::profile_editor: {
        const ClientPoint first = side_to_client(app, 0, app.side_panel.scroll);
        const ClientPoint last = side_to_client(app, side_panel_size - 1,
                                                app.side_panel.scroll + side_panel_shown_rows(scene) - 1);
        // Background inside; anywhere else a press turns the selected segment.
        out.push_back(
            {"side panel", {first.x, first.y, last.x, last.y}, nothing, Outcome{.segment_drag = true}});
        for (const int id : {0, 7}) {
          const int16_t* p = app.profile.profile_points[id];
          out.push_back({"profile point " + std::to_string(id), side_handle(app, p[0], p[1]),
                         Outcome{.side_item = id}, nothing});
        }
        break;
      }
      case Shown::merge_editor:
        out.push_back({"merged-object handle 1",
                       side_handle(app, scene.merge_position[0], scene.merge_position[1]),
                       Outcome{.merge_handle = 1}, nothing});
        out.push_back({"merged-object handle 3", side_handle(app, scale_handle_x, scene.merge_scale_setting),
                       Outcome{.merge_handle = 3}, nothing});
        break;
      case Shown::path_editor: {
        const int n = path_point_count(app.path.path_segments);
        for (const int k : {0, n - 1}) {
          const int x = static_cast<int>(std::lrint(app.path.path_screen_points[k].x));
          const int y = static_cast<int>(std::lrint(app.path.path_screen_points[k].y));
          const ClientPoint first = view_to_client(x - 3, y - 3), last = view_to_client(x + 2, y + 2);
          out.push_back({"path point " + std::to_string(k),
                         {first.x, first.y, last.x, last.y},
                         Outcome{.vertex = static_cast<uint16_t>(k + 1)},
                         nothing});
        }
        break;
      }
    }
    return out;
  }

  Outcome observe() const {
    Outcome o;
    for (int row = 0; row < button_count; ++row) {
      if (app_->buttons.rows[row].state == 1) o.armed = o.armed == no_button ? row : -2;
    }
    o.area_corner = app_->input.area_handle_drag;
    o.vertex = app_->scene.selected_vertex;
    o.side_item = app_->side_panel.profile_drag ? static_cast<int>(app_->side_panel.profile_drag_id) : -1;
    o.segment_drag = app_->side_panel.segment_drag;
    o.merge_handle = app_->side_panel.merge_handle_drag;
    o.right_drag = app_->input.right_drag;
    return o;
  }

  // A frame, then a press and a release at (x, y), as a user clicks.
  Outcome click_at(Shown shown, int x, int y, bool left) {
    draw_and_present(*app_);
    std::vector<uint8_t> kept;
    if (shown == Shown::texture_area) {
      // Corner handles under every pixel of the view and past it: only the
      // view's bounds decide what the press reads.
      uint8_t* pick = app_->buffers.pick_buffer.data();
      kept.assign(pick, pick + app_->buffers.pick_buffer.bytes());
      const uint8_t top_left[4] = {0xFD, 0xFF, 0, 0};
      for (std::size_t i = 0; i + 4 <= kept.size(); i += 4) std::memcpy(pick + i, top_left, 4);
    }
    window_procedure(*app_, mouse_message(left ? wm_lbuttondown : wm_rbuttondown, x, y));
    Outcome o = observe();
    // The armed button fires when the release disarms it and advances it.
    const uint8_t armed_value = o.armed >= 0 ? app_->buttons.rows[o.armed].value : 0;
    window_procedure(*app_, mouse_message(left ? wm_lbuttonup : wm_rbuttonup, x, y));
    if (o.armed >= 0) {
      ButtonRecord& r = app_->buttons.rows[o.armed];
      if (r.state == 0 && r.value == (armed_value + 1) % r.value_count) o.fired = o.armed;
      r.state = 0;  // one release that failed to fire must not show in the rows after it
    }
    if (!kept.empty()) std::memcpy(app_->buffers.pick_buffer.data(), kept.data(), kept.size());
    return o;
  }
};

TEST_F(HitEdges, FirstAndLastPixelInsideAndFirstOutsideOfEverythingTheMouseHits) {
  const ScreenSize screens[] = {{1366, 768}, {1024, 600}};
  const Shown shown_list[] = {Shown::buttons, Shown::texture_area, Shown::profile_editor, Shown::merge_editor,
                              Shown::path_editor};
  const Outcome right_drag{.right_drag = true};
  for (const ScreenSize screen : screens) {
    for (const Shown shown : shown_list) {
      start_on(screen, shown);
      if (HasFatalFailure()) return;
      for (const Area& area : areas(shown)) {
        const Rect& r = area.rect;
        const std::string where =
            std::to_string(screen.width) + "x" + std::to_string(screen.height) + " " + area.name + " at ";
        struct Row {
          int x, y;
          bool left;
          Outcome expected;
        };
        // A right press is never a pick, a grab or a button: it scrolls
        // the texture, wherever it is.
        const Row rows[] = {{r.x0, r.y0, true, area.inside},      {r.x1, r.y1, true, area.inside},
                            {r.x0 - 1, r.y0, true, area.outside}, {r.x0, r.y0 - 1, true, area.outside},
                            {r.x1 + 1, r.y1, true, area.outside}, {r.x1, r.y1 + 1, true, area.outside},
                            {r.x0, r.y0, false, right_drag},      {r.x1, r.y1, false, right_drag}};
        for (const Row& row : rows) {
          EXPECT_EQ(describe(click_at(shown, row.x, row.y, row.left)), describe(row.expected))
              << where << row.x << ", " << row.y << (row.left ? " left" : " right");
        }
      }
    }
  }
}

}  // namespace
}  // namespace brandlow::e2e
