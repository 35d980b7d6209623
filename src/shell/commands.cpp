#include "shell/commands.h"

#include <algorithm>
#include <new>
#include <string>

#include "frame/app.h"
#include "geometry/bezier.h"
#include "geometry/long_pipe.h"
#include "geometry/mesh_edits.h"
#include "geometry/mesh_prepare.h"
#include "geometry/objects.h"
#include "geometry/vector_ops.h"
#include "io/lights.h"
#include "io/object_loader.h"
#include "io/random.h"
#include "io/textures.h"
#include "shell/main_loop.h"
#include "shell/save_object.h"
#include "shell/startup.h"
#include "shell/view_geometry.h"
#include "shell/window_title.h"
#include "ui/button_panel.h"
#include "ui/side_panel.h"

namespace brandlow {
namespace {

constexpr int32_t displacement_divisors[4] = {6800, 13000, 30000, 60000};

uint8_t texture_mapping(const App& app) { return app.buttons.value(Button::tex_mapp); }

// A builder or edit that could not get its storage changed nothing; the
// window procedure refuses the command (shell/undo.h).
void need_memory(bool allocated) {
  if (!allocated) throw std::bad_alloc();
}

void set_zoom(SceneState& scene, float zoom) {
  const float start = static_cast<float>(scene.view_height / 2);
  scene.zoom_scale = std::clamp(zoom, start * zoom_floor_factor, start * zoom_ceiling_factor);
}

// "pipe" zooms out by 0.2 and "r.sp" back in by 5. Near the zoom floor the
// clamp cuts the pipe's step, and a plain x 5 would then overshoot, so the
// pipe's step is kept and "r.sp" undoes that step instead: exactly the old
// zoom when the zoom was not changed in between, else the same factor.
void zoom_for_pipe(SceneState& scene) {
  const float before = scene.zoom_scale;
  set_zoom(scene, before * 0.2f);
  scene.zoom_before_pipe = before;
  scene.zoom_after_pipe = scene.zoom_scale;
}

void zoom_for_revolution_pipe(SceneState& scene) {
  const float before = scene.zoom_before_pipe, after = scene.zoom_after_pipe;
  scene.zoom_before_pipe = scene.zoom_after_pipe = 0;
  if (after == 0) {
    set_zoom(scene, scene.zoom_scale * 5.0f);
  } else if (scene.zoom_scale == after) {
    scene.zoom_scale = before;
  } else {
    const bool cut = after != before * 0.2f;
    set_zoom(scene, scene.zoom_scale * (cut ? before / after : 5.0f));
  }
}

void rebuild_bump_map(App& app) {
  build_bump_map(static_cast<BumpSource>(app.buttons.value(Button::bumps)), app.images.texture_map,
                 app.images.bump_map, app.random_seed);
}

void make_texture(App& app, uint8_t value) {
  uint32_t* texture = app.images.texture_map;
  switch (value) {
    case 0: make_stripe_texture(texture); break;
    case 1: make_xor_texture(texture); break;
    default: make_white_texture(texture); break;
  }
  rebuild_bump_map(app);
}

bool facing_only(const App& app) { return app.buttons.value(Button::td_wh_pos) == 1; }

void displace(App& app) {
  displace_mesh(app.mesh, app.images.texture_map, app.input.excluded_colour, app.input.displacement_divisor,
                facing_only(app));
  prepare_mesh(app.mesh, texture_mapping(app));
}

void subdivide(App& app) {
  SceneState& scene = app.scene;
  if (app.mesh.vertex_count > subdivide_limit || app.mesh.face_count > subdivide_limit) {
    const std::string line = "do triang. refused: " + std::to_string(app.mesh.vertex_count) + " vertices, " +
                             std::to_string(app.mesh.face_count) + " faces; at most " +
                             std::to_string(subdivide_limit) + " of each";
    show_notice(app, line.c_str());
    return;
  }
  need_memory(subdivide_faces(app.mesh, scene.rotation_matrix, scene.texture_area, facing_only(app),
                              scene.merged_vertex_count, scene.merged_face_count));
  prepare_mesh(app.mesh, texture_mapping(app));
}

void remove_unused(App& app) {
  remove_unused_vertices(app.mesh, app.scene.merged_vertex_count);
  prepare_mesh(app.mesh, texture_mapping(app));
}

void next_segment(App& app) {
  // The segments are those of the profile object on view; under another
  // object there is nothing to select or rebuild.
  if (!profile_object_shown(app)) return;
  draw_profile_editor(app.side_panel, app.profile, app.draw, profile_refresh);
  // Rebuilt first: a rebuild refused for memory leaves the selection too.
  rebuild_profile_object(app);
  // 0 -> 1 -> 0; "none" (0xFF) wraps to segment 0.
  const uint8_t next = static_cast<uint8_t>(app.scene.selected_segment + 1);
  app.scene.selected_segment = next == 2 ? 0 : next;
}

void long_pipe(App& app, uint8_t value) {
  LongPipePath& path = app.path;
  if (value == 1) {
    fit_to_unit_cube(path.path_points, static_cast<std::size_t>(path_point_count(path.path_segments)));
    return;
  }
  if (value == 2) {
    const auto kind = static_cast<CurveKind>(app.buttons.value(Button::lp_bez_bsp) & 1);
    const int rings = path_ring_count(app.input.path_steps, path_spans(path.path_segments, kind));
    const SweepCounts counts = sweep_path(path.path_samples, rings, pipe_ring_vertices, pipe_ring_radius, app.mesh);
    if (counts.vertex_count != 0) {
      prepare_mesh(app.mesh, texture_mapping(app));
      object_replaced(app, ShownObject::long_pipe);
    }
    // Fewer than three rings make no tube; with them, only memory fails.
    need_memory(counts.vertex_count != 0 || rings < 3);
    return;
  }
  need_memory(build_current_object(app, app.buttons.value(Button::cur_object)));
}

void choose_bezier_object(App& app, uint8_t value) {
  if (value == 0) {
    need_memory(build_current_object(app, app.buttons.value(Button::cur_object)));
    return;
  }
  const float tolerance = weld_tolerances[std::min<uint8_t>(app.buttons.value(Button::set_ap_tol), 2)];
  need_memory(build_bezier_object(app.mesh, app.teaset, app.bezier, value, tolerance, texture_mapping(app)));
  object_replaced(app, ShownObject::bezier);
}

void show_merge_editor(App& app) {
  draw_merge_editor(app.side_panel, app.scene);
  show_side_panel(app);
}

void random_shadow(App& app) {
  SceneState& scene = app.scene;
  app.random_seed = app.seed_source();
  scene.light_position[0] = random16(app.random_seed, -1000, 1000);
  scene.light_position[1] = random16(app.random_seed, -1000, 1000);
  scene.shadow_plane[0] = static_cast<float>(random16(app.random_seed, 0, 255)) / 255.0f;
  scene.shadow_plane[1] = static_cast<float>(random16(app.random_seed, 0, 255)) / 255.0f;
  // Back to unit length (the old third component included), so the shadow
  // keeps its size from draw to draw.
  normalise_shadow_plane(scene.shadow_plane);
}

}  // namespace

void object_replaced(App& app, ShownObject shown) {
  SceneState& scene = app.scene;
  scene.merged_vertex_count = 0;
  scene.merged_face_count = 0;
  std::copy_n(SceneState::merge_origin, 3, scene.merge_position);
  scene.merge_scale_setting = SceneState{}.merge_scale_setting;
  scene.merge_scale = SceneState{}.merge_scale;
  ButtonRecord& bezier = app.buttons.row(Button::bezier_sr);
  if (shown != ShownObject::bezier && bezier.value != 0) {
    bezier.value = 0;
    redraw_button_panel(app.buttons, app.button_panel_bitmap);
  }
  app.shown_object = shown;
  app.object_name = name_of_shown_object(app);
}

void rebuild_profile_object(App& app) {
  const uint8_t mapping = texture_mapping(app);
  bool built = false;
  switch (app.buttons.value(Button::cur_object)) {
    case 3: built = build_revolution(app.mesh, app.profile, mapping); break;
    case 4: built = build_pipe(app.mesh, app.profile, mapping); break;
    case 5: built = build_revolution_pipe(app.mesh, app.profile, mapping); break;
    default:
      return;
  }
  need_memory(built);
  object_replaced(app, ShownObject::current);
}

bool build_current_object(App& app, uint8_t value) {
  const uint8_t mapping = texture_mapping(app);
  bool built = false;
  switch (value) {
    case 0:
      built = static_cast<bool>(load_object(app.mesh, app.object_file, mapping));
      break;                                                                  // prepared
    case 1: built = build_heart(app.mesh, mapping); break;                    // stored objects end prepared
    case 2: built = build_tetrahedron(app.mesh, mapping); break;
    case 3: refresh_profile(app.profile); built = build_revolution(app.mesh, app.profile, mapping); break;
    case 4:
      refresh_profile(app.profile);
      built = build_pipe(app.mesh, app.profile, mapping);
      if (built) zoom_for_pipe(app.scene);
      break;
    case 5:
      refresh_profile(app.profile);
      built = build_revolution_pipe(app.mesh, app.profile, mapping);
      if (built) zoom_for_revolution_pipe(app.scene);
      break;
    default: break;
  }
  if (!built) return false;
  if (value >= 3) prepare_mesh(app.mesh, mapping);  // the profile builders leave the rest of it
  object_replaced(app, ShownObject::current);
  return true;
}

void run_command(App& app, uint16_t id) {
  SceneState& scene = app.scene;
  const auto value_of = [&](Button b) { return app.buttons.value(b); };
  switch (id) {
    case command_of(Button::zoom_in): set_zoom(scene, scene.zoom_scale * 1.2f); break;
    case command_of(Button::zoom_out): set_zoom(scene, scene.zoom_scale * 0.8f); break;
    case command_of(Button::tex_mapp): compute_texture_coords(app.mesh, texture_mapping(app)); break;
    case command_of(Button::ran_light):
      app.random_seed = app.seed_source();
      draw_random_lights(app.light_table, app.random_seed);
      normalise_lights(app.light_table);
      build_shade_map(app.light_table, app.images.shade_map);
      build_environment_map(app.light_table, app.images.environment_map);
      break;
    case command_of(Button::dr_model):
      app.platform->fill_rect(0, 0, scene.view_width, view_top, 0);
      if (value_of(Button::dr_model) == 1) build_shade_map(app.light_table, app.images.shade_map);
      break;
    case command_of(Button::bumps): rebuild_bump_map(app); break;
    case command_of(Button::texture): make_texture(app, value_of(Button::texture)); break;
    case command_of(Button::save_obj): save_object(app); break;
    case command_of(Button::do_displ): displace(app); break;
    case command_of(Button::do_triang): subdivide(app); break;
    case command_of(Button::rm_unu_ver): remove_unused(app); break;
    case command_of(Button::cur_object):
      need_memory(build_current_object(app, value_of(Button::cur_object)));
      break;
    case command_of(Button::rand_shd): random_shadow(app); break;
    case command_of(Button::set_t_col):
      app.input.excluded_colour = value_of(Button::set_t_col) == 0 ? 0x00FFFFFFu : 0x00000000u;
      break;
    case command_of(Button::dsp_factor):
      app.input.displacement_divisor = displacement_divisors[value_of(Button::dsp_factor) & 3];
      break;
    case command_of(Button::lp_quality): app.input.path_steps = 4 * (value_of(Button::lp_quality) + 1); break;
    case command_of(Button::cur_segm): next_segment(app); break;
    case command_of(Button::long_pipe): long_pipe(app, value_of(Button::long_pipe)); break;
    case command_of(Button::lp_segs_cn): init_path(app.path, path_segment_counts[value_of(Button::lp_segs_cn) & 3]); break;
    case command_of(Button::bezier_sr): choose_bezier_object(app, value_of(Button::bezier_sr)); break;
    case command_of(Button::nextm_edit): show_merge_editor(app); break;
    default: break;
  }
}

}  // namespace brandlow
