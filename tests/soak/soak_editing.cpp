// Editing sequences of the soak run: presses and drags in the view with the
// texture area on and no edit, the area's corners beside the mesh's handles,
// the path editor with "edit mesh." on, merges followed by a replacement,
// and a profile object after the teapot. After each step: no vertex moved
// that the user did not drag, and "save obj." writes the object shown.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "frame/overlays.h"
#include "geometry/interactive_edit.h"
#include "geometry/long_pipe.h"
#include "geometry/mesh_prepare.h"
#include "geometry/vector_ops.h"
#include "io/file_3ds.h"
#include "io/file_replace.h"
#include "shell/view_geometry.h"
#include "soak/soak_run.h"
#include "ui/side_panel.h"

namespace brandlow::soak {
namespace {

constexpr uint8_t merge_move_handle = 1;  // the merge editor's x-y handle
constexpr uint8_t merge_scale_handle = 3;

bool area_shown(const ButtonTable& t) { return t.is(SetTArea::on); }
bool no_edit_mode(const ButtonTable& t) { return t.is(EditMode::off); }
bool an_edit_mode(const ButtonTable& t) { return !t.is(EditMode::off); }
bool path_edited(const ButtonTable& t) { return t.is(LongPipe::edit); }
bool no_long_pipe(const ButtonTable& t) { return t.is(LongPipe::off); }
bool merge_editor_on(const ButtonTable& t) { return t.is(NextmEdit::on); }
bool teapot(const ButtonTable& t) { return t.is(BezierSr::pot); }
bool profile_object(const ButtonTable& t) { return is_profile_object(t.setting<CurObject>()); }

struct ClientPoint {
  int x = 0, y = 0;
};

// The client point whose press reads the view pixel at the rounded `p`,
// when that lies 8 pixels or more inside the view.
bool client_over(const Vec3& p, int w, int h, ClientPoint& at) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  const long x = std::lrint(p.x), y = std::lrint(p.y);
  if (x < 8 || y < 8 || x >= w - 8 || y >= h - 8) return false;
  at = {static_cast<int>(x) + 1, static_cast<int>(y) + view_top};
  return true;
}

// Whether view pixel (x, y) lies in the handle square drawn at (cx, cy).
bool covers(long cx, long cy, int x, int y) {
  return x >= cx - handle_size / 2 && x < cx + handle_size / 2 && y >= cy - handle_size / 2 &&
         y < cy + handle_size / 2;
}

// The vertex indices of the element selected now (none when nothing is),
// as the frame displaces them while the button is held.
std::vector<uint32_t> selected_indices(const SceneState& scene) {
  std::vector<uint32_t> indices;
  if (scene.selected_vertex != 0) indices.push_back(scene.selected_vertex - 1u);
  if (scene.selected_face[0] != 0 || scene.selected_face[1] != 0)
    indices.insert(indices.end(), scene.selected_face, scene.selected_face + 3);
  if (scene.selected_edge[0] != 0 || scene.selected_edge[1] != 0) {
    indices.push_back(scene.selected_edge[0] - 1u);
    indices.push_back(scene.selected_edge[1]);
  }
  return indices;
}

// The first point of `now` that differs bit for bit from `before` outside
// `allowed`, or -1.
long moved_outside(const Vec3* now, const std::vector<Vec3>& before, const std::vector<uint32_t>& allowed) {
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (std::memcmp(&now[i], &before[i], sizeof(Vec3)) == 0) continue;
    bool ok = false;
    for (uint32_t a : allowed) ok = ok || a == i;
    if (!ok) return static_cast<long>(i);
  }
  return -1;
}

bool same_bits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }

std::string text_of(const Vec3& v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

}  // namespace

void SoakRun::set_button(uint32_t code, bool (*wanted)(const ButtonTable&)) {
  for (int i = 0; i < 8 && !wanted(app_->buttons); ++i) key(code);
  if (!wanted(app_->buttons)) fault("a button did not reach the wanted value by its key");
}

bool SoakRun::rebuilding_profile() const {
  // With a profile object shown, a press off the side panel turns its
  // segment and one on an editor handle moves a profile point: both rebuild
  // the object, as the user asked.
  return profile_object_shown(*app_) && (app_->side_panel.segment_drag || app_->side_panel.profile_drag);
}

void SoakRun::check_unmoved(const std::vector<Vec3>& before, const std::vector<uint32_t>& dragged,
                            const char* what) {
  const Mesh& mesh = app_->mesh;
  if (mesh.vertex_count != before.size())
    return fault(std::string(what) + " changed the vertex count from " + std::to_string(before.size()) + " to " +
                 std::to_string(mesh.vertex_count));
  const long v = moved_outside(mesh.vertex_array.data(), before, dragged);
  if (v >= 0)
    fault(std::string(what) + " moved vertex " + std::to_string(v) + " from " + text_of(before[v]) + " to " +
          text_of(mesh.vertex_array[v]));
}

// The saved file must hold the faces shown and each vertex where the frame
// placed it: the object's vertices by the view's rotation and zoom about the
// view centre, the last `merged_tail` (the merged object's) at the merge
// editor's scale and offset on top. The caller knows the tail from what it
// did: the file it merged last, none after a replacement, or, where it did
// neither, the count of the merge still in place.
void SoakRun::check_saved_equals_shown(uint32_t merged_tail) {
  const Mesh& mesh = app_->mesh;
  if (app_->buttons.is(LongPipe::edit) || mesh.face_count == 0) return;
  const std::vector<Vec3> before = vertices_of(mesh);
  key(vk_f8);  // "save obj.": the frame drawn in this pass is the one written
  check_unmoved(before, {}, "\"save obj.\"");
  std::vector<uint8_t> bytes;
  if (!read_whole_file((folder_ / "object.3ds").string(), bytes)) return fault("no object.3ds after a save");
  const MeshCounts counts = count_3ds(bytes.data(), bytes.size());
  if (counts.vertices != mesh.vertex_count || counts.faces != mesh.face_count)
    return fault("object.3ds holds " + std::to_string(counts.vertices) + " vertices, " +
                 std::to_string(counts.faces) + " faces; the frame showed " + std::to_string(mesh.vertex_count) +
                 ", " + std::to_string(mesh.face_count));
  std::vector<Vec3> saved(counts.vertices + 2u);  // room for the end mark
  std::vector<Face> faces(counts.faces);
  load_3ds(bytes.data(), bytes.size(), saved.data(), faces.data());
  if (std::memcmp(faces.data(), mesh.face_array.data(), counts.faces * sizeof(Face)) != 0)
    fault("object.3ds differs from the faces shown");

  const SceneState& scene = app_->scene;
  const uint32_t n = mesh.vertex_count, tail = std::min(merged_tail, n);
  Mat3 merged_matrix = scene.main_view_matrix;
  for (float& entry : merged_matrix.m) entry *= static_cast<float>(scene.merge_scale_setting) / 200.0f;
  for (uint32_t i = 0; i < n; ++i) {
    const bool merged = i >= n - tail;
    Vec3 p = transform_point(mesh.vertex_array[i], merged ? merged_matrix : scene.main_view_matrix);
    float offset[3];
    for (int axis = 0; axis < 3; ++axis) {
      offset[axis] = static_cast<float>(scene.view_centre[axis]);
      if (merged)
        offset[axis] += 2.0f * static_cast<float>(int32_t{scene.merge_position[axis]} -
                                                  int32_t{SceneState::merge_origin[axis]});
    }
    p = {p.x + offset[0], p.y + offset[1], p.z + offset[2]};
    if (!same_bits(saved[i], p))
      return fault("object.3ds has vertex " + std::to_string(i) + " of " + std::to_string(n) + " at " +
                   text_of(saved[i]) + ", shown at " + text_of(p) + " (" + std::to_string(tail) + " merged)");
  }

  // The wire models draw the edge list: it must be the one of these faces.
  std::vector<Edge> edges(3u * mesh.face_count);
  const uint32_t edge_count = build_edge_list(mesh.face_array.data(), mesh.face_count, edges.data());
  if (mesh.edge_count != edge_count ||
      std::memcmp(mesh.edge_list.data(), edges.data(), edge_count * sizeof(Edge)) != 0)
    fault("the edge list (" + std::to_string(mesh.edge_count) + " edges) is not the one of the faces shown (" +
          std::to_string(edge_count) + ")");
  ++findings_.saves_compared;
}

void SoakRun::check_overlay_plane() {
  // Area ids only on the corners drawn now, and none while the area is off.
  const SceneState& scene = app_->scene;
  const int w = scene.view_width, h = scene.view_height;
  const uint8_t* plane = app_->buffers.pick_buffer.data() + overlay_plane_offset(w, h);
  const bool on = app_->buttons.is(SetTArea::on);
  const long corner[2][2] = {{std::lrint(scene.texture_area[0]), std::lrint(scene.texture_area[1])},
                             {std::lrint(scene.texture_area[2]), std::lrint(scene.texture_area[3])}};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint32_t id;
      std::memcpy(&id, plane + overlay_plane_bytes_per_pixel * (std::size_t(y) * w + x), sizeof id);
      if (id != texture_area_top_left_id && id != texture_area_bottom_right_id) continue;
      const long* c = corner[id == texture_area_top_left_id ? 0 : 1];
      if (!on || !covers(c[0], c[1], x, y))
        return fault("an area id at (" + std::to_string(x) + ", " + std::to_string(y) +
                     ") where no corner handle is drawn");
    }
  }
}

void SoakRun::area_drags_unedited() {
  if (app_->buttons.is(LongPipe::edit)) return idle();
  set_button('W', area_shown);
  set_button('V', no_edit_mode);
  const Mesh& mesh = app_->mesh;
  const SceneState& scene = app_->scene;
  const int w = scene.view_width, h = scene.view_height;
  for (int k = random_between(1, 3); k > 0; --k) {
    const std::vector<Vec3> before = vertices_of(mesh);
    // On a vertex, on an area corner or anywhere in the view.
    ClientPoint at{random_between(1, w), random_between(view_top, view_top + h - 1)};
    if (mesh.vertex_count > 0 && random_below(2) == 0) {
      client_over(mesh.screen_vertices[random_below(mesh.vertex_count)], w, h, at);
    } else if (random_below(3) == 0) {
      const int c = 2 * static_cast<int>(random_below(2));
      at = {static_cast<int>(std::lrint(scene.texture_area[c])) + 1,
            static_cast<int>(std::lrint(scene.texture_area[c + 1])) + view_top};
    }
    mouse(wm_lbuttondown, at.x, at.y);
    if (!selected_indices(scene).empty()) fault("a press with \"edit mesh.\" off selected a mesh element");
    const bool rebuild = rebuilding_profile();
    ClientPoint end = at;
    if (random_below(3) != 0) {
      end = {at.x + random_between(-90, 90), at.y + random_between(-90, 90)};
      mouse(wm_mousemove, end.x, end.y);
    }
    mouse(wm_lbuttonup, end.x, end.y);
    pass(std::nullopt);
    if (!rebuild) check_unmoved(before, {}, "a drag with \"edit mesh.\" off");
    ++findings_.view_drags_unedited;
  }
  check_saved_equals_shown(app_->scene.merged_vertex_count);
}

void SoakRun::area_with_edit_mesh() {
  if (app_->buttons.is(LongPipe::edit)) return idle();
  // A press on a profile object turns its segment instead of dragging an
  // element: "cur object" on to one of the others.
  for (int i = 0; i < 3 && profile_object_shown(*app_); ++i) key(vk_f2);
  set_button('W', area_shown);
  set_button('V', an_edit_mode);
  for (int step = random_between(2, 5); step > 0; --step) area_or_element_step();
  check_saved_equals_shown(app_->scene.merged_vertex_count);
}

void SoakRun::area_or_element_step() {
  pass(std::nullopt);  // a frame with the area's and the mesh's handles
  check_overlay_plane();
  const Mesh& mesh = app_->mesh;
  const SceneState& scene = app_->scene;
  const std::vector<Vec3> before = vertices_of(mesh);
  const uint32_t what = random_below(3);
  if (what == 0) {
    // An area corner, grabbed through the mesh's handles.
    const bool top_left = random_below(2) == 0;
    const auto at = client_point_of_pick_id(top_left ? texture_area_top_left_id : texture_area_bottom_right_id);
    // A corner within 5 pixels of the view's edge has no handle, and the
    // bottom-right handle, drawn last, may cover the other one whole.
    const float* area = scene.texture_area;
    const long cx = std::lrint(area[top_left ? 0 : 2]), cy = std::lrint(area[top_left ? 1 : 3]);
    const bool drawn = cx > 4 && cx < scene.view_width - 4 && cy > 4 && cy < scene.view_height - 4;
    const bool covered =
        top_left && std::fabs(area[0] - area[2]) < handle_size && std::fabs(area[1] - area[3]) < handle_size;
    if (!at && (!drawn || covered)) return;
    if (!at) return fault("an area corner is not grabbable while the mesh's handles are drawn");
    mouse(wm_lbuttondown, at->first, at->second);
    if (app_->input.area_handle_drag == 0) fault("a press on an area corner did not grab it");
    if (!selected_indices(scene).empty()) fault("a press on an area corner selected a mesh element");
    const bool rebuild = rebuilding_profile();
    for (int i = random_between(1, 3); i > 0; --i)
      mouse(wm_mousemove, at->first + random_between(-200, 200), at->second + random_between(-200, 200));
    mouse(wm_lbuttonup, at->first, at->second);
    ++findings_.area_drags_editing;
    if (!rebuild) check_unmoved(before, {}, "an area corner drag");
    return;
  }
  // The handle of a random element of the current mode (a vertex, a face's
  // centre or an edge's middle), among a few tries at one inside the view.
  if (mesh.vertex_count == 0 || mesh.face_count == 0) return idle();
  const EditMode mode = app_->buttons.setting<EditMode>();
  ClientPoint at;
  bool found = false;
  for (int attempt = 0; attempt < 20 && !found; ++attempt) {
    const Face& f = mesh.face_array[random_below(mesh.face_count)];
    if (f.i0 >= mesh.vertex_count || f.i1 >= mesh.vertex_count || f.i2 >= mesh.vertex_count) continue;
    const Vec3 &a = mesh.screen_vertices[f.i0], &b = mesh.screen_vertices[f.i1], &c = mesh.screen_vertices[f.i2];
    const Vec3 handle = mode == EditMode::face   ? Vec3{(a.x + b.x + c.x) / 3.0f, (a.y + b.y + c.y) / 3.0f, 0}
                        : mode == EditMode::edge ? Vec3{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, 0}
                                                 : a;
    found = client_over(handle, scene.view_width, scene.view_height, at);
  }
  if (!found) return idle();
  mouse(wm_lbuttondown, at.x, at.y);
  const std::vector<uint32_t> element = selected_indices(scene);
  const bool rebuild = rebuilding_profile();
  const bool still = what == 1;
  if (still) {
    if (random_below(2)) mouse(wm_mousemove, at.x, at.y);  // a zero-length motion
    mouse(wm_lbuttonup, at.x, at.y);
  } else {
    const int dx = random_between(-60, 60), dy = random_between(-60, 60);
    for (int i = random_between(1, 3); i > 0; --i) mouse(wm_mousemove, at.x + dx / i, at.y + dy / i);
    mouse(wm_lbuttonup, at.x + dx, at.y + dy);
  }
  if (rebuild) return;
  // Nothing picked (an area corner or no handle there) moves nothing either.
  if (still || element.empty()) {
    check_unmoved(before, {}, element.empty() ? "a press on no element" : "a click without motion");
  } else {
    check_unmoved(before, element, "an element drag");
  }
  if (!element.empty()) ++(still ? findings_.still_clicks : findings_.element_drags);
}

void SoakRun::path_edit_with_edit_mesh() {
  set_button('V', an_edit_mode);
  set_button('P', path_edited);
  // The editor's first frame still has the spin's angles; from the next on
  // they follow the mouse and stay put while the left button drags.
  pass(std::nullopt);
  for (int step = random_between(1, 3); step > 0; --step) path_point_step();
  // "calc": the tube replaces the object, and takes no merged object with it.
  key('P');
  check_saved_equals_shown(0);
}

void SoakRun::path_point_step() {
  pass(std::nullopt);
  const LongPipePath& path = app_->path;
  const SceneState& scene = app_->scene;
  const int w = scene.view_width, h = scene.view_height;
  const int n = path_point_count(path.path_segments);
  // Over the path editor only the path's handles are drawn.
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if ((view_row(*app_, y)[x] & 0x00FFFFFF) != handle_colour) continue;
      bool on_point = false;
      for (int i = 0; i < n && !on_point; ++i)
        on_point = std::isfinite(path.path_screen_points[i].x) &&
                   covers(std::lrint(path.path_screen_points[i].x), std::lrint(path.path_screen_points[i].y), x, y);
      if (!on_point)
        return fault("a handle drawn over the path editor at (" + std::to_string(x) + ", " + std::to_string(y) +
                     ") that is no path point's");
    }
  }
  const std::vector<Vec3> mesh_before = vertices_of(app_->mesh);
  const std::vector<Vec3> path_before(path.path_points, path.path_points + n);
  ClientPoint at;
  bool found = false;
  for (int attempt = 0; attempt < 10 && !found; ++attempt)
    found = client_over(path.path_screen_points[random_below(n)], w, h, at);
  if (!found) return idle();
  mouse(wm_lbuttondown, at.x, at.y);
  const std::vector<uint32_t> point = selected_indices(scene);
  // An area corner drawn over the point takes the press first.
  if (point.empty() && app_->input.area_handle_drag == 0)
    fault("a press on a path point picked nothing with \"edit mesh.\" on");
  const bool still = random_below(3) == 0;
  const int dx = still ? 0 : random_between(-50, 50), dy = still ? 0 : random_between(-50, 50);
  mouse(wm_mousemove, at.x + dx, at.y + dy);
  mouse(wm_lbuttonup, at.x + dx, at.y + dy);
  check_unmoved(mesh_before, {}, "a path-point drag");
  const long p = moved_outside(path.path_points, path_before, still ? std::vector<uint32_t>{} : point);
  if (p >= 0)
    fault(std::string(still ? "a click without motion" : "a path-point drag") + " moved path point " +
          std::to_string(p));
  if (!point.empty()) ++findings_.path_drags_editing;
}

void SoakRun::move_merged_object() {
  // Through the merge editor: its x-y handle, sometimes its scale handle.
  set_button('V', no_edit_mode);  // a press over the view picks no element
  set_button(vk_ime_on, merge_editor_on);
  const uint8_t handle = random_below(3) == 0 ? merge_scale_handle : merge_move_handle;
  const uint32_t* bitmap = app_->side_panel.side_panel_bitmap;
  int px = -1, py = -1;
  for (int i = 0; i < side_panel_size * side_panel_size && px < 0; ++i)
    if (bitmap[i] >> 24 == handle) px = i % side_panel_size, py = i / side_panel_size;
  if (px < 0) return fault("no merge editor handle " + std::to_string(handle) + " in the side panel");
  const auto [left, top] = side_panel_origin();
  const int dx = handle == merge_move_handle ? random_between(15, 60) * (random_below(2) ? 1 : -1) : 0;
  const int dy = random_between(15, 60) * (random_below(2) ? 1 : -1);
  const std::vector<Vec3> before = vertices_of(app_->mesh);
  drag(left + px, top + py, left + px + dx, top + py + dy);
  check_unmoved(before, {}, "a drag in the merge editor");
}

void SoakRun::merge_then_replace() {
  set_button('P', no_long_pipe);
  if (app_->mesh.face_count == 0 || app_->mesh.face_count >= growth_face_limit) {
    platform_->push_dialog_answer((folder_ / "start.3ds").string());
    key('N');
  }
  // The object shown merged with a copy of itself, the copy moved aside.
  check_saved_equals_shown(app_->scene.merged_vertex_count);
  const uint16_t copy = app_->mesh.vertex_count;
  platform_->push_dialog_answer((folder_ / "object.3ds").string());
  key('M');
  if (app_->mesh.vertex_count != 2 * copy) return fault("a merge of the saved object did not double it");
  // A profile drag in the merge editor would rebuild a profile object shown.
  const bool moved = !profile_object_shown(*app_);
  if (moved) move_merged_object();
  check_saved_equals_shown(copy);
  // Then a new object, which owns no merged object.
  switch (random_below(4)) {
    case 0:
      platform_->push_dialog_answer((folder_ / "start.3ds").string());
      key('N');
      break;
    case 1:
      key('B');
      break;
    case 2:
      key(vk_f2);  // "cur object"
      break;
    default:
      key('P');  // the path editor, then "calc": the tube
      pass(std::nullopt);
      key('P');
      break;
  }
  check_saved_equals_shown(0);
  if (moved) ++findings_.moved_merges;
}

void SoakRun::profile_after_teapot() {
  set_button('P', no_long_pipe);
  set_button('B', teapot);
  check_saved_equals_shown(0);
  for (int i = random_between(1, 3); i > 0; --i) key(vk_f2);  // "cur object" onwards
  set_button(vk_f2, profile_object);
  if (!app_->buttons.is(BezierSr::off)) fault("\"bezier sr.\" still on under a profile object");
  // A press off the side panel with a segment selected turns it: a rebuild.
  const SceneState& scene = app_->scene;
  const int x = random_between(20, scene.view_width / 2), y = view_top + random_between(20, scene.view_height / 2);
  drag(x, y, x + random_between(-40, 40), y + random_between(-40, 40));
  check_saved_equals_shown(0);
  ++findings_.profiles_after_pot;
}

}  // namespace brandlow::soak
