/*
 * Carries out the commands of the button panel. run_command maps a command id to a handler, and
 * the handlers read the chosen setting from app.buttons, so the panel must hold its new value
 * before the command runs. A handler that makes a new mesh first lets a builder fill app.mesh,
 * then calls object_replaced to reset the state that belonged to the old one. Builders report
 * failure by their result, which need_memory turns into std::bad_alloc, so the steps after it run
 * only on success. Some settings are merely stored in app.input and take effect at a later
 * command.
 */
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

// Indexed by the setting's number, so the order of the entries matters; the assertion below ties
// the last index, 3, to DspFactor::four.
constexpr int32_t displacement_divisors[4] = {6800, 13000, 30000, 60000};  // by "dsp factor" value
static_assert(std::size(displacement_divisors) == value_number(DspFactor::four) + 1);

uint8_t texture_mapping(const App& app) { return app.buttons.value(Button::tex_mapp); }

// A builder or edit that could not get its storage changed nothing; the
// window procedure refuses the command (shell/undo.h).
void need_memory(bool allocated) {
  if (!allocated) throw std::bad_alloc();
}

// Every relative zoom step goes through here, so the limits follow the view height. The halving is
// done in integers: heights 600 and 601 both give a start of 300, and the limits are that start
// times the two factors.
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
  // Both values are kept, the second one after the clamp. From zoom 300 with a floor of 100 the
  // pair is 300 and 100, not 300 and 60. A second pipe overwrites the pair, so only the latest
  // step can be undone.
  scene.zoom_before_pipe = before;
  scene.zoom_after_pipe = scene.zoom_scale;
}

void zoom_for_revolution_pipe(SceneState& scene) {
  const float before = scene.zoom_before_pipe, after = scene.zoom_after_pipe;
  // The pair is used up at once: 0 means that no pipe step is waiting, so a further revolution
  // pipe takes the plain factor 5.
  scene.zoom_before_pipe = scene.zoom_after_pipe = 0;
  if (after == 0) {
    set_zoom(scene, scene.zoom_scale * 5.0f);
  } else if (scene.zoom_scale == after) {
    // Assigned rather than multiplied, because 0.2f and 5.0f are not exact inverses in floats.
    scene.zoom_scale = before;
  } else {
    // The exact comparison works because zoom_for_pipe passed the same product to set_zoom; it
    // differs only if the clamp changed it. With the pair 300 and 100 and a zoom since moved to
    // 120, the factor is 3 and the result 360, before the limits.
    const bool cut = after != before * 0.2f;
    set_zoom(scene, scene.zoom_scale * (cut ? before / after : 5.0f));
  }
}

void rebuild_bump_map(App& app) {
  build_bump_map(app.buttons.setting<BumpSource>(), app.images.texture_map, app.images.bump_map,
                 app.random_seed);
}

void make_texture(App& app, Texture value) {
  uint32_t* texture = app.images.texture_map;
  switch (value) {
    case Texture::stripes:
      make_stripe_texture(texture);
      break;
    case Texture::xor_pattern:
      make_xor_texture(texture);
      break;
    case Texture::none:
      make_white_texture(texture);
      break;
  }
  // The bump map takes the texture map as an input, so it is rebuilt after the texture is written,
  // never before.
  rebuild_bump_map(app);
}

bool facing_only(const App& app) { return app.buttons.is(TdWhPos::posi); }

// Uses the excluded colour and divisor stored by earlier commands. The mesh is prepared again
// afterwards because the displacement changes it.
void displace(App& app) {
  displace_mesh(app.mesh, app.images.texture_map, app.input.excluded_colour, app.input.displacement_divisor,
                facing_only(app));
  prepare_mesh(app.mesh, texture_mapping(app));
}

void subdivide(App& app) {
  SceneState& scene = app.scene;
  // Checked before anything is changed. A count equal to the limit still passes, and a mesh that
  // is too large gives a notice instead of the exception used for lack of memory.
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

// edit changes only the path points, so the mesh on view stays until calc sweeps the path into a
// new one. Any other value goes back to the object chosen by the current-object button.
void long_pipe(App& app, LongPipe value) {
  LongPipePath& path = app.path;
  if (value == LongPipe::edit) {
    fit_to_unit_cube(path.path_points, static_cast<std::size_t>(path_point_count(path.path_segments)));
    return;
  }
  if (value == LongPipe::calc) {
    const CurveKind kind = app.buttons.setting<CurveKind>();
    const int rings = path_ring_count(app.input.path_steps, path_spans(path.path_segments, kind));
    const SweepCounts counts = sweep_path(path.path_samples, rings, pipe_ring_vertices, pipe_ring_radius, app.mesh);
    // Zero vertices means that no tube was made, so the shown object and its merge state are left
    // as they are.
    if (counts.vertex_count != 0) {
      prepare_mesh(app.mesh, texture_mapping(app));
      object_replaced(app, ShownObject::long_pipe);
    }
    // Fewer than three rings make no tube; with them, only memory fails.
    need_memory(counts.vertex_count != 0 || rings < 3);
    return;
  }
  need_memory(build_current_object(app, app.buttons.setting<CurObject>()));
}

// off builds the current object again; any other value passes its number to the Bezier builder.
// object_replaced comes last, so a failed build keeps the old object's name and merge state.
void choose_bezier_object(App& app, BezierSr value) {
  if (value == BezierSr::off) {
    need_memory(build_current_object(app, app.buttons.setting<CurObject>()));
    return;
  }
  static_assert(std::size(weld_tolerances) == value_number(SetApTol::three) + 1);
  const float tolerance = weld_tolerances[value_number(app.buttons.setting<SetApTol>())];
  need_memory(build_bezier_object(app.mesh, app.teaset, app.bezier, value_number(value), tolerance,
                                  texture_mapping(app)));
  object_replaced(app, ShownObject::bezier);
}

void show_merge_editor(App& app) {
  draw_merge_editor(app.side_panel, app.scene);
  show_side_panel(app);
}

// Only the first two components of the light position and of the plane are drawn anew. The plane's
// draws are scaled by 255, so 51 becomes 0.2.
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

// Call this only after the new mesh is in place. The merge counts, position and scale described
// the previous object and go back to their defaults, the scales being read from a fresh SceneState
// so that they are defined in one place.
void object_replaced(App& app, ShownObject shown) {
  SceneState& scene = app.scene;
  scene.merged_vertex_count = 0;
  scene.merged_face_count = 0;
  std::copy_n(SceneState::merge_origin, 3, scene.merge_position);
  scene.merge_scale_setting = SceneState{}.merge_scale_setting;
  scene.merge_scale = SceneState{}.merge_scale;
  // Another object has taken the place of the Bezier one, so its button must not go on showing a
  // selection.
  if (shown != ShownObject::bezier && !app.buttons.is(BezierSr::off)) {
    app.buttons.set(BezierSr::off);
    redraw_button_panel(app.buttons, app.button_panel_bitmap);
  }
  // Set before the name is formed, since name_of_shown_object gets nothing but app.
  app.shown_object = shown;
  app.object_name = name_of_shown_object(app);
}

// Rebuilds from the profile as it stands, without refresh_profile and without the zoom steps of
// build_current_object, so repeated edits do not move the zoom by 0.2 or 5 each time.
void rebuild_profile_object(App& app) {
  const uint8_t mapping = texture_mapping(app);
  bool built = false;
  switch (app.buttons.setting<CurObject>()) {
    case CurObject::rs:
      built = build_revolution(app.mesh, app.profile, mapping);
      break;
    case CurObject::pipe:
      built = build_pipe(app.mesh, app.profile, mapping);
      break;
    case CurObject::rsp:
      built = build_revolution_pipe(app.mesh, app.profile, mapping);
      break;
    case CurObject::file:
    case CurObject::hrt:
    case CurObject::tetr:
      // These objects have no profile. Returning here keeps the untouched false in built from
      // being taken for a lack of memory.
      return;
  }
  need_memory(built);
  object_replaced(app, ShownObject::current);
}

// Returns false when the builder or the file loader fails; the zoom, the merge state and the
// object name are then unchanged. The profile is refreshed before the build, so that refresh
// remains even after a failure.
bool build_current_object(App& app, CurObject value) {
  const uint8_t mapping = texture_mapping(app);
  bool built = false;
  switch (value) {
    case CurObject::file:
      built = static_cast<bool>(load_object(app.mesh, app.object_file, mapping));
      break;  // prepared
    case CurObject::hrt:
      built = build_heart(app.mesh, mapping);
      break;  // stored objects end prepared
    case CurObject::tetr:
      built = build_tetrahedron(app.mesh, mapping);
      break;
    case CurObject::rs:
      refresh_profile(app.profile);
      built = build_revolution(app.mesh, app.profile, mapping);
      break;
    case CurObject::pipe:
      refresh_profile(app.profile);
      built = build_pipe(app.mesh, app.profile, mapping);
      // The zoom moves only once the pipe exists, so a failed build does not leave the old object
      // at another scale.
      if (built) zoom_for_pipe(app.scene);
      break;
    case CurObject::rsp:
      refresh_profile(app.profile);
      built = build_revolution_pipe(app.mesh, app.profile, mapping);
      if (built) zoom_for_revolution_pipe(app.scene);
      break;
  }
  if (!built) return false;
  if (is_profile_object(value)) prepare_mesh(app.mesh, mapping);  // the profile builders leave the rest of it
  object_replaced(app, ShownObject::current);
  return true;
}

void run_command(App& app, uint16_t id) {
  SceneState& scene = app.scene;
  switch (id) {
    // The two steps are not inverses: zooming in and then out takes 100 to 120 and then to 96,
    // within the limits.
    case command_of(Button::zoom_in): set_zoom(scene, scene.zoom_scale * 1.2f); break;
    case command_of(Button::zoom_out): set_zoom(scene, scene.zoom_scale * 0.8f); break;
    case command_of(Button::tex_mapp): compute_texture_coords(app.mesh, texture_mapping(app)); break;
    case command_of(Button::ran_light):
      // The order matters: the lights are drawn from the new seed, then normalised, and only then
      // are the shade and environment maps built from the finished table.
      app.random_seed = app.seed_source();
      draw_random_lights(app.light_table, app.random_seed);
      normalise_lights(app.light_table);
      build_shade_map(app.light_table, app.images.shade_map);
      build_environment_map(app.light_table, app.images.environment_map);
      break;
    case command_of(Button::dr_model):
      app.platform->fill_rect(0, 0, scene.view_width, view_top, 0);
      if (app.buttons.is(DrawingModel::flat_shading)) build_shade_map(app.light_table, app.images.shade_map);
      break;
    case command_of(Button::bumps): rebuild_bump_map(app); break;
    case command_of(Button::texture):
      make_texture(app, app.buttons.setting<Texture>());
      break;
    case command_of(Button::save_obj): save_object(app); break;
    case command_of(Button::do_displ): displace(app); break;
    case command_of(Button::do_triang): subdivide(app); break;
    case command_of(Button::rm_unu_ver): remove_unused(app); break;
    case command_of(Button::cur_object):
      need_memory(build_current_object(app, app.buttons.setting<CurObject>()));
      break;
    case command_of(Button::rand_shd): random_shadow(app); break;
    case command_of(Button::set_t_col):
      // Only stored; the mesh changes at the next displacement.
      app.input.excluded_colour = app.buttons.is(SetTCol::whit) ? 0x00FFFFFFu : 0x00000000u;
      break;
    case command_of(Button::dsp_factor):
      app.input.displacement_divisor = displacement_divisors[value_number(app.buttons.setting<DspFactor>())];
      break;
    case command_of(Button::lp_quality):
      // Number 0 gives 4 steps and number 1 gives 8. The long pipe uses the value at its next
      // calc.
      app.input.path_steps = 4 * (value_number(app.buttons.setting<LpQuality>()) + 1);
      break;
    case command_of(Button::cur_segm): next_segment(app); break;
    case command_of(Button::long_pipe):
      long_pipe(app, app.buttons.setting<LongPipe>());
      break;
    case command_of(Button::lp_segs_cn):
      // Starts the path anew with the chosen number of segments; the mesh is not touched until
      // calc.
      init_path(app.path, path_segment_counts[value_number(app.buttons.setting<LpSegsCn>())]);
      break;
    case command_of(Button::bezier_sr):
      choose_bezier_object(app, app.buttons.setting<BezierSr>());
      break;
    case command_of(Button::nextm_edit): show_merge_editor(app); break;
    // An id without a case here is ignored.
    default: break;
  }
}

}  // namespace brandlow
