#include "frame/frame_driver.h"

#include <algorithm>
#include <cmath>

#include "frame/app.h"
#include "frame/drawing_models.h"
#include "frame/overlays.h"
#include "frame/passes.h"
#include "frame/render_band.h"
#include "frame/workers.h"
#include "geometry/interactive_edit.h"
#include "geometry/vector_ops.h"
#include "raster/triangle_setup.h"

namespace brandlow {

void build_view_matrices(SceneState& scene) {
  const double u = static_cast<double>(angle_unit);
  const auto sine = [u](int32_t angle) { return static_cast<float>(std::sin(u * angle)); };
  const auto cosine = [u](int32_t angle) { return static_cast<float>(std::cos(u * angle)); };
  const float sa = sine(scene.angle_y), ca = cosine(scene.angle_y);
  const float sb = sine(scene.angle_x), cb = cosine(scene.angle_x);
  const float sc = sine(scene.angle_z), cc = cosine(scene.angle_z);
  scene.rotation_matrix = Mat3{{ca * cc, ca * sc, -sa,                                 //
                                sb * sa * cc - cb * sc, sb * sa * sc + cb * cc, sb * ca,  //
                                cb * sa * cc + sb * sc, cb * sa * sc - sb * cc, cb * ca}};
  for (int i = 0; i < 9; ++i) scene.view_matrix.m[i] = scene.rotation_matrix.m[i] * scene.zoom_scale;
  scene.main_view_matrix = scene.view_matrix;
}

DragOffset drag_offset(const SceneState& scene) {
  return {static_cast<float>(static_cast<int32_t>(scene.drag_current.x) - scene.drag_start.x),
          static_cast<float>(static_cast<int32_t>(scene.drag_current.y) - scene.drag_start.y)};
}

namespace {

void add_drag(Vec3* vertices, uint32_t n, uint32_t index, DragOffset offset) {
  if (index >= n) return;  // a selection left over from an older mesh
  vertices[index].x += offset.dx;
  vertices[index].y += offset.dy;
}

// While a drag is under way the element being dragged is drawn displaced; the mesh is not
// changed until the drop.
void apply_drag_offset(const SceneState& scene, Vec3* vertices, uint32_t n) {
  const DragOffset offset = drag_offset(scene);
  if (scene.selected_vertex != 0) add_drag(vertices, n, scene.selected_vertex - 1u, offset);
  if (scene.selected_face[0] != 0 || scene.selected_face[1] != 0) {
    for (uint16_t v : scene.selected_face) add_drag(vertices, n, v, offset);
  }
  if (scene.selected_edge[0] != 0) {
    add_drag(vertices, n, scene.selected_edge[0] - 1u, offset);
    add_drag(vertices, n, scene.selected_edge[1], offset);
  }
}

FrameTask make_frame_task(App& app, DrawingModel model, const RasterTarget& target) {
  const Mesh& mesh = app.mesh;
  FrameTask task;
  task.target = target;
  task.model = model;
  task.faces = mesh.face_array.data();
  task.face_count = task.faces != nullptr ? mesh.face_count : 0;
  task.edges = mesh.edge_list.data();
  task.edge_count = task.edges != nullptr ? mesh.edge_count : 0;
  task.screen_vertices = mesh.screen_vertices.data();
  task.rotated_normals = mesh.rotated_normals.data();
  task.texture_coords = mesh.texture_coords.data();
  task.vertex_count = task.screen_vertices != nullptr ? mesh.vertex_count : 0;
  task.corner_inputs = app.buffers.corner_inputs.data();
  task.chunk_scratch = app.buffers.chunk_scratch.data();
  task.keep_depths = app.buffers.keep_depths;
  std::copy_n(app.scene.light_position, 3, task.light_position);
  task.light0 = app.light_table.light[0];
  task.images = &app.images;
  task.pixel_lights = &app.pixel_light_table;
  task.line_colour = app.draw.draw_colour;
  return task;
}

bool mesh_arrays_present(const Mesh& mesh) {
  return !mesh.vertex_array.empty() && !mesh.screen_vertices.empty() && !mesh.vertex_normals.empty() &&
         !mesh.rotated_normals.empty();
}

// Clear: colour and depth. The workers clear their own bands just before
// drawing them (and run the depth pre-pass of models 17-19 there); the main
// thread clears what the floor pass draws on first, and the whole view for
// the models it draws itself. "mot. blur" fades the last frame instead of
// clearing it. Returns what the workers still have to set up.
BandSetup clear_view(const App& app, const DrawingModelInfo& info, const RasterTarget& target) {
  const bool blur = app.buttons.is(MotBlur::on);
  const bool banded = info.split != BandSplit::whole_view;
  BandSetup band_setup;
  band_setup.colour = !blur && banded && info.pre_pass != PrePass::floor_and_shadow;
  band_setup.depth = banded && info.pre_pass != PrePass::floor_and_shadow;
  band_setup.depth_value =
      info.depth_clear == DepthClear::float_bits ? depth_clear_float_bits : depth_clear_fixed;
  band_setup.depth_layers = info.depth_layers;
  band_setup.depth_pre_pass = pre_pass_in_bands(info.pre_pass);
  if (blur) motion_blur(target, 1);
  BandSetup main_thread = band_setup;
  main_thread.colour = !blur && !band_setup.colour;
  main_thread.depth = !band_setup.depth;
  clear_area(target, whole_view(target), main_thread);
  return band_setup;
}

// Transform: the matrices, the Bezier control net (centred at once), the
// vertices (the merged object's last m at its own scale) and the normals.
// The vertices stay uncentred for the pre-pass.
void transform_mesh(App& app, uint32_t n, uint32_t m, const Vec3& centre) {
  SceneState& scene = app.scene;
  Mesh& mesh = app.mesh;
  build_view_matrices(scene);
  if (!app.buttons.is(BezierSr::off) && app.bezier.bezier_points != nullptr) {
    const uint32_t count = std::min<uint32_t>(app.bezier.bezier_point_count, 306);
    transform_points(app.bezier.bezier_points, app.screen_control_points, count, scene.view_matrix);
    translate_points(app.screen_control_points, count, centre);
  }
  Vec3* screen = mesh.screen_vertices.data();
  transform_points(mesh.vertex_array.data(), screen, n - m, scene.view_matrix);
  if (m > 0) {
    scene.merge_scale = static_cast<float>(scene.merge_scale_setting) / 200.0f;
    for (float& entry : scene.view_matrix.m) entry *= scene.merge_scale;
    transform_points(mesh.vertex_array.data() + (n - m), screen + (n - m), m, scene.view_matrix);
  }
  transform_points(mesh.vertex_normals.data(), mesh.rotated_normals.data(), n, scene.rotation_matrix);
}

// Pre-pass: the floor and the shadow of model 0, from the vertices before
// any offset.
void floor_pre_pass(App& app, const RasterTarget& target, uint32_t n) {
  const SceneState& scene = app.scene;
  const Mesh& mesh = app.mesh;
  const uint32_t face_count = mesh.face_array.empty() ? 0 : mesh.face_count;
  const PassMesh pass_mesh{mesh.screen_vertices.data(), n, mesh.face_array.data(), face_count};
  ShadowSetup setup;
  std::copy_n(scene.light_position, 3, setup.light_position);
  std::copy_n(scene.shadow_plane, 4, setup.shadow_plane);
  setup.view_centre[0] = scene.view_centre[0];
  setup.view_centre[1] = scene.view_centre[1];
  floor_and_shadow(target, app.images.texture_map, app.buffers.shadow_mask.data(), pass_mesh, setup);
}

// Placement: the dragged element displaced, then the view centre (the
// merged object at its own placement).
void place_vertices(App& app, uint32_t n, uint32_t m, const Vec3& centre) {
  Vec3* screen = app.mesh.screen_vertices.data();
  apply_drag_offset(app.scene, screen, n);
  translate_points(screen, n - m, centre);
  if (m > 0) translate_points(screen + (n - m), m, view_offset(app.scene, true));
}

}  // namespace

void render_frame(App& app, DispatchMode mode) {
  const SceneState& scene = app.scene;
  const DrawingModel model = app.buttons.setting<DrawingModel>();
  const DrawingModelInfo& info = model_info(model);
  const RasterTarget target = view_target(app);
  const uint32_t n = mesh_arrays_present(app.mesh) ? app.mesh.vertex_count : 0;
  const uint32_t m = std::min<uint32_t>(scene.merged_vertex_count, n);
  const Vec3 centre = view_offset(scene, false);

  const BandSetup band_setup = clear_view(app, info, target);
  transform_mesh(app, n, m, centre);
  if (info.pre_pass == PrePass::floor_and_shadow) floor_pre_pass(app, target, n);
  place_vertices(app, n, m, centre);

  // Faces: each band cleared and, for models 17-19, depth pre-passed by its
  // worker just before it is drawn.
  app.draw = view_drawing(target, app.draw.draw_colour);
  FrameTask task = make_frame_task(app, model, target);
  task.setup = band_setup;
  app.frame_stop.start();
  task.stop = &app.frame_stop;
  dispatch_faces(task, mode);
  if (app.frame_stop.was_given_up()) return;

  draw_frame_overlays(app);
}

}  // namespace brandlow
