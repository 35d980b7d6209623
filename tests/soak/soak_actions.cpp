// The user's actions of the soak run: each drives the program only through
// messages and dialog answers, then checks what the user would be promised.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include "frame/overlays.h"
#include "geometry/mesh_edits.h"
#include "io/file_3ds.h"
#include "io/file_replace.h"
#include "io/raw_texture.h"
#include "shell/commands.h"
#include "shell/view_geometry.h"
#include "soak/soak_run.h"
#include "ui/side_panel.h"

namespace brandlow::soak {
namespace {

struct Counts {
  uint16_t vertices, faces;
  bool operator==(const Counts&) const = default;
};

Counts counts_of(const Mesh& mesh) { return {mesh.vertex_count, mesh.face_count}; }

std::string text_of(Counts c) {
  return std::to_string(c.vertices) + " vertices, " + std::to_string(c.faces) + " faces";
}

bool same_vertices(const Mesh& mesh, const std::vector<Vec3>& before) {
  return mesh.vertex_count == before.size() &&
         std::memcmp(mesh.vertex_array.data(), before.data(), before.size() * sizeof(Vec3)) == 0;
}

// A 3DS object of every awkward kind of vertex and face: the largest and
// denormal coordinates, a face of one repeated corner, a face of three equal
// points and a collinear one, beside one ordinary tetrahedron. With
// `non_finite`, three of the coordinates are NaN or infinite instead, which
// the readers refuse.
std::vector<uint8_t> awkward_3ds(bool non_finite) {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  constexpr float inf = std::numeric_limits<float>::infinity();
  constexpr float big = std::numeric_limits<float>::max();
  const Vec3 v[] = {{1, 1, 1},
                    {-1, -1, 1},
                    {-1, 1, -1},
                    {1, -1, -1},
                    {non_finite ? nan : big, 0, 0},
                    {0, non_finite ? inf : -big, 0},
                    {0, 0, non_finite ? -inf : 1e-45f},
                    {1e30f, 0, 0},
                    {0, -1e30f, 1e30f},
                    {1e-40f, 1e-40f, 0},
                    {2, 2, 2},
                    {2, 2, 2},
                    {2, 2, 2},
                    {0, 0, 0},
                    {1, 0, 0},
                    {2, 0, 0}};
  const Face f[] = {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2},    {4, 5, 6},    {0, 4, 1},
                    {7, 8, 9}, {7, 2, 8}, {3, 3, 3}, {10, 11, 12}, {13, 14, 15}, {5, 6, 9}};
  return build_3ds(v, uint16_t(std::size(v)), f, uint16_t(std::size(f)));
}

}  // namespace

void SoakRun::next_model() { key(vk_space); }
void SoakRun::toggle_blur() { key(vk_f1); }
void SoakRun::random_light() { key(vk_tab); }
void SoakRun::random_shadow() { key('U'); }
void SoakRun::next_object() { key(vk_f2); }
void SoakRun::next_bezier_set() {
  // Any object that replaces a Bezier surface turns "bezier sr." off, so
  // the later sets are reached by presses in a row.
  for (int i = random_between(1, 4); i > 0; --i) key('B');
}
void SoakRun::next_long_pipe() { key('P'); }
void SoakRun::next_edit_mode() { key('V'); }

void SoakRun::undo(int count) {
  for (int i = 0; i < count; ++i) {
    const std::size_t before = app_->history.undo_steps();
    pass(key_message('Z', key_ctrl));
    if (app_->history.undo_steps() + 1 == before) ++findings_.undos;
  }
}

void SoakRun::redo(int count) {
  for (int i = 0; i < count; ++i) {
    const std::size_t before = app_->history.redo_steps();
    pass(random_below(2) ? key_message('Z', key_ctrl | key_shift) : key_message('Y', key_ctrl));
    if (app_->history.redo_steps() + 1 == before) ++findings_.redos;
  }
}

void SoakRun::undo_steps() {
  const int steps = random_between(1, 5);
  undo(steps);
  // Often forward again part of the way, before a new change drops the rest.
  if (random_below(2) == 0) redo(random_between(1, steps));
}

void SoakRun::redo_steps() { redo(random_between(1, 5)); }

void SoakRun::idle() {
  const int count = random_between(1, 3);
  for (int i = 0; i < count; ++i) pass(std::nullopt);
}

void SoakRun::zoom_to_limit() {
  // The limits are 4096 times apart: 50 steps of 1.2 or 0.8 reach either from anywhere.
  const bool in = random_below(2) == 0;
  const uint32_t code = in ? (random_below(2) ? vk_f3 : vk_add) : (random_below(2) ? vk_f4 : vk_subtract);
  for (int i = 0; i < 50; ++i) key(code);
  const float start = static_cast<float>(app_->scene.view_height / 2);
  const float limit = start * (in ? zoom_ceiling_factor : zoom_floor_factor);
  if (app_->scene.zoom_scale != limit)
    fault("zoom " + std::to_string(app_->scene.zoom_scale) + " after 50 steps, not the limit " +
          std::to_string(limit));
  (in ? findings_.zoom_ceiling_reached : findings_.zoom_floor_reached) = true;
}

void SoakRun::mesh_edit() {
  switch (random_below(3)) {
    case 0:
      key('D');
      break;  // "do displ."
    case 1:
      key(app_->mesh.face_count < growth_face_limit ? 'T' : 'H');
      break;
    default:
      key('H');
      break;  // "rm unu ver"
  }
}

void SoakRun::grow_to_limit() {
  // A few times a run: subdivide past the limit, where "do triang." must
  // refuse, draw a few frames of the large mesh, then back to the start object.
  if (findings_.limit_meshes >= 2) return idle();
  // Faces split only where a corner lies in the texture area on the screen:
  // out of the path editor, the object zoomed down to a dot at the view's
  // centre, and the area opened over the whole view.
  while (app_->buttons.is(LongPipe::edit)) key('P');
  for (int i = 0; i < 50; ++i) key(vk_f4);
  widen_texture_area();
  for (int i = 0;
       i < 8 && app_->mesh.vertex_count <= subdivide_limit && app_->mesh.face_count <= subdivide_limit; ++i)
    key('T');
  const Counts large = counts_of(app_->mesh);
  if (large.vertices > subdivide_limit || large.faces > subdivide_limit) {
    ++findings_.limit_meshes;
    key('T');
    if (counts_of(app_->mesh) != large)
      fault("\"do triang.\" past the limit changed " + text_of(large) + " to " +
            text_of(counts_of(app_->mesh)));
    for (int i = 0; i < 3; ++i) key(vk_space);
  }
  platform_->push_dialog_answer((folder_ / "start.3ds").string());
  key('N');
}

void SoakRun::widen_texture_area() {
  if (!app_->buttons.is(SetTArea::on)) key('W');
  const int w = app_->scene.view_width, h = app_->scene.view_height;
  // The bottom-right handle is drawn last and covers the other where they meet.
  const std::pair<uint32_t, std::pair<int, int>> corners[2] = {
      {texture_area_bottom_right_id, {w - 8, h - 8}}, {texture_area_top_left_id, {8, 8}}};
  for (const auto& [id, to] : corners) {
    const auto at = client_point_of_pick_id(static_cast<uint16_t>(id));
    if (at) drag(at->first, at->second, to.first + 1, to.second + view_top);
  }
}

void SoakRun::save_and_reload() {
  const Counts saved = counts_of(app_->mesh);
  if (saved.faces == 0) return idle();
  key(vk_f8);  // "save obj."
  const std::filesystem::path tds = folder_ / "object.3ds";
  if (!std::filesystem::is_regular_file(tds) || !std::filesystem::is_regular_file(folder_ / "object.asc"))
    return fault("save obj. left no object.3ds and object.asc");
  const bool merge = saved.faces < growth_face_limit && random_below(3) == 0;
  // N and M read either file, as the start-up does.
  platform_->push_dialog_answer(random_below(2) ? tds.string() : (folder_ / "object.asc").string());
  key(merge ? 'M' : 'N');
  const Counts expected = merge ? Counts{uint16_t(2 * saved.vertices), uint16_t(2 * saved.faces)} : saved;
  if (counts_of(app_->mesh) != expected)
    fault(std::string(merge ? "merged" : "reloaded") + " object has " + text_of(counts_of(app_->mesh)) +
          ", expected " + text_of(expected));
  ++findings_.reloads;
}

void SoakRun::offer_bad_object() {
  const Counts before = counts_of(app_->mesh);
  const std::vector<Vec3> vertices = vertices_of(app_->mesh);
  const char* what = "cancel";
  switch (random_below(6)) {
    case 0:
      platform_->push_dialog_answer(std::nullopt);
      ++findings_.cancelled_dialogs;
      break;
    case 1: {
      what = "random bytes";
      std::vector<uint8_t> bytes(random_below(400));
      for (uint8_t& b : bytes) b = static_cast<uint8_t>(random_());
      if (!bytes.empty() && bytes[0] == 0x4D) bytes[0] = 0;  // never the 3DS mark
      platform_->push_dialog_answer(write_file("random.3ds", bytes));
      break;
    }
    case 2: {
      what = "truncated object";
      std::vector<uint8_t> bytes;
      if (!read_whole_file((folder_ / "start.3ds").string(), bytes) || bytes.size() < 2) return idle();
      bytes.resize(random_below(static_cast<uint32_t>(bytes.size() - 1)) + 1);
      platform_->push_dialog_answer(write_file("truncated.3ds", bytes));
      break;
    }
    case 3:
      what = "missing file";
      platform_->push_dialog_answer((folder_ / "missing.3ds").string());
      break;
    case 4:
      what = "a folder";
      platform_->push_dialog_answer(folder_.string());
      break;
    default:
      what = "empty file";
      platform_->push_dialog_answer(write_file("empty.3ds", {}));
      break;
  }
  // A refusal says so, as the start-up reader does; a cancel says nothing.
  if (std::strcmp(what, "cancel") != 0) {
    ++findings_.refused_files;
    ++expected_boxes_;
  }
  key(random_below(2) ? 'N' : 'M');
  if (counts_of(app_->mesh) != before || !same_vertices(app_->mesh, vertices))
    fault(std::string(what) + " changed the object: " + text_of(counts_of(app_->mesh)) + ", had " +
          text_of(before));
}

void SoakRun::hostile_object() {
  // One NaN or infinite coordinate spoils the fit of a whole axis: such a
  // file is refused like any bad one, and the object stays.
  const Counts before = counts_of(app_->mesh);
  const std::vector<Vec3> vertices = vertices_of(app_->mesh);
  platform_->push_dialog_answer(write_file("non_finite.3ds", awkward_3ds(true)));
  ++findings_.refused_files;
  ++expected_boxes_;  // with the reader's message
  key(random_below(2) ? 'N' : 'M');
  if (counts_of(app_->mesh) != before || !same_vertices(app_->mesh, vertices))
    return fault("a file with a NaN or infinite coordinate changed the object to " +
                 text_of(counts_of(app_->mesh)));

  platform_->push_dialog_answer(write_file("awkward.3ds", awkward_3ds(false)));
  key('N');
  if (app_->mesh.vertex_count != 16 || app_->mesh.face_count != 12)
    fault("the awkward object was read as " + text_of(counts_of(app_->mesh)));
  ++findings_.awkward_objects;
  // Every drawing model once, saved and read back, and whatever else the
  // run does next, with it.
  for (int i = 0; i < drawing_model_count; ++i) key(vk_space);
  save_and_reload();
}

void SoakRun::load_texture() {
  uint32_t* texture = app_->images.texture_map;
  const std::vector<uint32_t> before(texture, texture + image_texels);
  switch (random_below(3)) {
    case 0: {
      std::vector<uint8_t> raw(raw_texture_bytes);
      const uint8_t blue = static_cast<uint8_t>(random_()), green = static_cast<uint8_t>(random_() | 1);
      for (std::size_t i = 0; i < raw.size(); i += 3) {
        raw[i] = blue;
        raw[i + 1] = green;
        raw[i + 2] = static_cast<uint8_t>(i / 3);
      }
      platform_->push_dialog_answer(write_file("good.raw", raw));
      key('X');
      const uint32_t expected = blue | uint32_t{green} << 8 | uint32_t{raw[5]} << 16;
      if (texture[1] != expected) fault("a good RAW file did not become the texture");
      return;
    }
    case 1:
      platform_->push_dialog_answer(
          write_file("short.raw", std::vector<uint8_t>(random_below(raw_texture_bytes))));
      ++expected_boxes_;
      ++findings_.refused_files;
      key('X');
      if (platform_->message_boxes().empty() ||
          platform_->message_boxes().back().text.rfind(raw_texture_error_message, 0) != 0)
        fault("a short RAW file was not reported");
      break;
    default:
      platform_->push_dialog_answer(std::nullopt);
      ++findings_.cancelled_dialogs;
      key('X');
      break;
  }
  if (std::memcmp(texture, before.data(), before.size() * sizeof(uint32_t)) != 0)
    fault("a refused or cancelled texture changed the texture");
}

void SoakRun::drag_handle() {
  const SceneState& scene = app_->scene;
  const bool path = app_->buttons.is(LongPipe::edit);
  const uint32_t count = path ? uint32_t(3 * app_->path.path_segments + 1) : app_->mesh.vertex_count;
  if (count == 0 || (!path && app_->buttons.is(EditMode::off))) return wild_mouse();
  const uint32_t index = random_below(count);
  const Vec3 at = path ? app_->path.path_screen_points[index] : app_->mesh.screen_vertices.data()[index];
  if (!std::isfinite(at.x) || !std::isfinite(at.y) || at.x < 0 || at.y < 0 || at.x >= scene.view_width ||
      at.y >= scene.view_height)
    return wild_mouse();
  const Counts before = counts_of(app_->mesh);
  const int x = static_cast<int>(at.x) + 1;
  const int y = static_cast<int>(at.y) + view_top;
  mouse(wm_lbuttondown, x, y);
  if (scene.selected_vertex != 0 || scene.selected_face[0] != 0 || scene.selected_face[1] != 0 ||
      scene.selected_edge[0] != 0 || scene.selected_edge[1] != 0)
    ++findings_.handle_drags;
  // Near moves, then sometimes far past the view and the client area.
  const int steps = random_between(1, 4);
  for (int i = 0; i < steps; ++i)
    mouse(wm_mousemove, x + random_between(-60, 60), y + random_between(-60, 60));
  const bool far = random_below(3) == 0;
  const int end_x = far ? random_between(-30000, 30000) : x + random_between(-80, 80);
  const int end_y = far ? random_between(-30000, 30000) : y + random_between(-80, 80);
  mouse(wm_mousemove, end_x, end_y);
  mouse(wm_lbuttonup, end_x, end_y);
  // With a profile object current, a press off the side panel turns the
  // selected segment and rebuilds the object, so only other objects keep counts.
  if (!is_profile_object(app_->buttons.setting<CurObject>()) && counts_of(app_->mesh) != before)
    fault("a handle drag changed the counts to " + text_of(counts_of(app_->mesh)));
}

void SoakRun::click_button() {
  const int row = static_cast<int>(random_below(button_count));
  const ButtonRecord& r = app_->buttons.rows[row];
  const int left = app_->scene.screen_width - button_panel_width;
  const int x = left + (r.x0 + r.x1) / 2;
  const int y = (r.y0 + r.y1) / 2;
  if (random_below(4) != 0) return drag(x, y, x, y);
  // Pressed on one button, released over another or off the panel.
  const ButtonRecord& other = app_->buttons.rows[random_below(button_count)];
  if (random_below(2)) return drag(x, y, left + other.x0 + 1, other.y0 + 1);
  drag(x, y, random_between(-100, app_->scene.screen_width + 100), random_between(-100, 400));
}

void SoakRun::drag_side_panel() {
  const auto [left, top] = side_panel_origin();
  // A few tries at a pixel that carries an item id (handles, axis ends).
  const uint32_t* bitmap = app_->side_panel.side_panel_bitmap;
  int px = -1, py = -1;
  for (int attempt = 0; attempt < 400 && px < 0; ++attempt) {
    const int x = random_between(0, side_panel_size - 1);
    const int y = random_between(0, side_panel_size - 1);
    if ((bitmap[y * side_panel_size + x] >> 24) != no_item) px = x, py = y;
  }
  if (px < 0) px = random_between(0, side_panel_size - 1), py = random_between(0, side_panel_size - 1);
  const bool merge_editor = random_below(4) == 0;
  if (merge_editor && !app_->buttons.is(NextmEdit::on)) key(vk_ime_on);  // "NextM edit" on
  mouse(wm_lbuttondown, left + px, top + py);
  const SidePanel& panel = app_->side_panel;
  if (panel.profile_drag || panel.segment_drag || panel.merge_handle_drag != 0) ++findings_.side_panel_drags;
  const int steps = random_between(1, 5);
  for (int i = 0; i < steps; ++i) {
    // Inside the panel, then off every edge of it and of the window.
    const bool off = random_below(3) == 0;
    const int x = off ? random_between(-2000, 3000) : left + random_between(0, side_panel_size - 1);
    const int y = off ? random_between(-2000, 3000) : top + random_between(0, side_panel_size - 1);
    mouse(wm_mousemove, x, y);
  }
  mouse(wm_lbuttonup, random_between(-50, app_->scene.screen_width + 50), random_between(-50, 900));
}

void SoakRun::drag_area_handle() {
  // The handles are drawn while "set t.area" is on (0), with or without an edit mode.
  if (!app_->buttons.is(SetTArea::on)) key('W');
  const uint16_t id = random_below(2) ? texture_area_top_left_id : texture_area_bottom_right_id;
  const auto at = client_point_of_pick_id(id);
  if (!at) return idle();
  mouse(wm_lbuttondown, at->first, at->second);
  if (app_->input.area_handle_drag != 0) ++findings_.handle_drags;
  const int steps = random_between(1, 4);
  for (int i = 0; i < steps; ++i)
    mouse(wm_mousemove, random_between(-3000, 3000), random_between(-3000, 3000));
  mouse(wm_lbuttonup, at->first, at->second);
}

void SoakRun::wild_mouse() {
  static constexpr uint32_t ids[] = {wm_mousemove, wm_mousemove,   wm_lbuttondown,
                                     wm_lbuttonup, wm_rbuttondown, wm_rbuttonup};
  const int count = random_between(3, 12);
  const int w = app_->scene.screen_width;
  const int h = app_->scene.screen_height + view_top;
  for (int i = 0; i < count; ++i) {
    const uint32_t id = ids[random_below(std::size(ids))];
    int x = 0, y = 0;
    switch (random_below(3)) {
      case 0:
        x = random_between(-32768, 32767), y = random_between(-32768, 32767);
        break;
      case 1: {  // the edges of the view, the panels and the window
        const int xs[] = {-1, 0, 1, app_->scene.view_width, app_->scene.view_width + 1, w - 400, w - 1, w};
        const int ys[] = {-1, 0, view_top - 1, view_top, 250, 251, h - 1, h};
        x = xs[random_below(std::size(xs))];
        y = ys[random_below(std::size(ys))];
        break;
      }
      default:
        x = random_between(0, w - 1), y = random_between(0, h - 1);
        break;
    }
    mouse(id, x, y);
  }
}

}  // namespace brandlow::soak
