// App owns every long-lived record of a running program: the scene state,
// the button table (the settings), input and drag state, the mesh with its
// per-frame arrays, the images and lights, the buffers, the Bezier patch
// sets and their selection, the profile, the Long pipe path and the kept
// object file. A running program has one App; each test makes its own.
//
// Only orchestration (start-up, main loop, frame driver, window procedure and
// commands) takes App&. Leaf code receives exactly the parts it reads and
// writes. The record lives in frame, the lowest module that sees all of its
// parts, so that the frame driver can take it without reaching up into the
// shell.
//
// App is large (the images alone are 3.25 MiB): make it with make_unique.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "draw2d/draw_context.h"
#include "frame/frame_stop.h"
#include "frame/render_band.h"
#include "frame/vertex_inputs.h"
#include "geometry/bezier.h"
#include "geometry/interactive_edit.h"
#include "geometry/long_pipe.h"
#include "geometry/mesh.h"
#include "geometry/mesh_history.h"
#include "geometry/profile.h"
#include "io/images.h"
#include "io/lights.h"
#include "io/object_file.h"
#include "io/random.h"
#include "platform/memory.h"
#include "raster/pixel_lights.h"
#include "raster/raster.h"
#include "scene/scene_state.h"
#include "ui/buttons.h"
#include "ui/name_strip.h"
#include "ui/side_panel.h"

namespace brandlow {

class Platform;

inline constexpr int button_panel_width = 400;
inline constexpr int button_panel_height = 250;
static_assert(side_panel_lowest_top == button_panel_height, "the side panel starts under the button panel");

// Mouse and command state of the window procedure.
struct InputState {
  uint16_t pending_command = 0;  // command id for stage 3; 0 = none
  bool right_drag = false;
  ScreenPair right_drag_last;
  uint8_t area_handle_drag = 0;  // 0 none, 1 bottom-right, 2 top-left corner
  uint32_t excluded_colour = 0x00FFFFFF;
  int32_t displacement_divisor = 5800;
  int32_t path_steps = 12;
};

// Buffers sized by the view at start-up and kept for the whole run.
//
// The frame is drawn into `picture`: the view's rectangle of the window's
// client area, which the platform presents as it is (the main loop points
// it there at the start of every pass, as the client area may move between
// passes), or frame_buffer where no client area holds the view (frame tests,
// benchmarks). Its rows are `pitch` pixels apart, and so are those of the
// depth buffer and the shadow mask: one pixel index serves all three, as
// the rasterizers index a pixel and its depth cell alike. The pick buffer
// keeps w records a row: only the handles write it, and the mouse handling
// reads it without knowing the picture.
struct FrameBuffers {
  PageArray<uint32_t> frame_buffer;  // pitch * h pixels (+ slack), bytes B, G, R, fourth
  PageArray<uint8_t> depth_buffer;   // pitch * h * max_depth_layers 32-bit words
  PageArray<uint8_t> pick_buffer;    // w * h * 24 + 65536 bytes
  PickWritten pick_written;          // what the handles wrote since its last reset
  PageArray<uint8_t> shadow_mask;    // pitch * h * 4 bytes
  uint32_t* picture = nullptr;       // the view's pixel (0, 0); valid during a pass
  int32_t pitch = 0;                 // pixels from one row to the next; at least w
  PageArray<CornerInputs> corner_inputs;  // max_mesh_count records, rewritten every frame
  PageArray<uint32_t> chunk_scratch;      // 4 * chunk_scratch_words words, the drawers' row chunks
  // Whether depth_buffer holds the frame's depths after the frame. Nothing
  // in the program reads them then, so the bands keep them in their
  // drawers' scratch alone; tests that read them turn this on.
  bool keep_depths = false;
  // The view as the last pass left it, w pixels a row, kept while a still
  // object is drawn with motion blur (the main loop rests once a pass
  // leaves the picture as it was); `last_picture_kept` says it holds that.
  PageArray<uint32_t> last_picture;  // w * h pixels
  bool last_picture_kept = false;
};

// What the mesh holds, as far as the editors and labels care: the object of
// the "cur object" value, a Bezier surface ("bezier sr."), the Long pipe
// tube ("calc") or a file read with N. Set by every replacement of the mesh
// (shell/commands.h: object_replaced).
enum class ShownObject : uint8_t { current, bezier, long_pipe, imported };

// What an undo step keeps beside the mesh: the rest of the object as the
// view, the side panel and the labels show it (shell/undo.h).
struct ObjectBeside {
  uint16_t merged_vertex_count = 0;
  uint16_t merged_face_count = 0;
  uint16_t merge_position[3] = {};
  int16_t merge_scale_setting = 0;
  float texture_area[4] = {};
  uint8_t cur_object = 0;  // the "cur object" and "bezier sr." values
  uint8_t bezier_sr = 0;
  ShownObject shown_object = ShownObject::current;
  BezierSelection bezier;
  Profile profile;
  std::string object_name;  // what the title calls the object
};

// The change of the object under way (shell/undo.h): what a notice calls
// it (a button label, "merge", ...), and the button that fired it with its
// value before, which a refused change takes back too.
struct ObjectChange {
  const char* name = nullptr;
  int button_row = -1;  // none
  uint8_t button_value = 0;
};

struct App {
  Platform* platform = nullptr;

  SceneState scene;
  ButtonTable buttons;
  InputState input;
  DrawContext draw;

  Mesh mesh;
  ShownObject shown_object = ShownObject::current;
  // The changes of the object, for undo and redo (shell/undo.h), and the
  // one under way.
  MeshHistory<ObjectBeside> history;
  ObjectChange change;
  // The window title's name of the object: the file it came from, the
  // built-in object's name, or the file it was last saved to with Ctrl+S.
  std::string object_name;
  uint64_t saved_serial = 0;    // the history state last read or saved whole
  bool read_whole = false;      // the open change read a file as the object (N): saved once closed
  char window_title[320] = {};  // the title the window shows
  ObjectFile object_file;

  Images images;
  LightTable light_table;
  PixelLightTable pixel_light_table;
  uint16_t random_seed = 0;
  // Where fresh seeds come from (start-up, "ran. light", "rand. shd."): the
  // time-stamp counter; the reference-frame tests fix it to draw repeatably.
  uint16_t (*seed_source)() = time_stamp_seed;

  FrameBuffers buffers;
  alignas(64) uint32_t button_panel_bitmap[button_panel_width * button_panel_height] = {};
  SidePanel side_panel;
  alignas(64) uint32_t name_strip_bitmap[name_strip_width * name_strip_rows] = {};
  StripNotice strip_notice;
  alignas(64) uint32_t strip_notice_bitmap[strip_notice_chars * 8 * name_strip_rows] = {};

  Teaset teaset;
  BezierSelection bezier;
  Vec3 screen_control_points[306 + 1] = {};  // the control net in view pixels, every frame
  Profile profile;
  LongPipePath path;

  // The rotation advance of the last main-loop pass changed an angle, so
  // the next pass draws the object turned (the main loop's rest decision).
  bool last_pass_turned = true;
  // With "mot. blur" on: the last pass left the view exactly as the pass
  // before had, so the fade has settled (the main loop's rest decision).
  bool last_pass_settled = false;

  // The help's lines while it is shown over the view (ui/help_overlay.h);
  // empty while it is not.
  std::vector<std::string> help;

  // Gives up a frame that runs long once the user asks to quit; start-up
  // tells it whom to ask (the platform). Unwatched it never gives up.
  FrameStop frame_stop;
};

// The view as the frame draws it: the picture with the depth cells.
inline RasterTarget view_target(App& app) {
  return RasterTarget{app.buffers.picture, app.buffers.depth_buffer.data(), app.scene.view_width,
                      app.scene.view_height, app.buffers.pitch};
}

// Row y (0 <= y < h) of the picture: how everything that reads (or, in a
// test, prepares) the frame finds a pixel.
inline uint32_t* view_row(App& app, int32_t y) { return app.buffers.picture + row_offset(view_target(app), y); }
inline const uint32_t* view_row(const App& app, int32_t y) { return view_row(const_cast<App&>(app), y); }

// True while one of the profile objects ("cur object" "r.s.", "pipe", "r.sp")
// is what the view shows: then, and only then, the profile editor, the
// segment box and the profile drags apply. The path editor ("Long pipe"
// "edit") hides the mesh, so not while it is on.
inline bool profile_object_shown(const App& app) {
  return app.shown_object == ShownObject::current && is_profile_object(app.buttons.setting<CurObject>()) &&
         !app.buttons.is(LongPipe::edit);
}

}  // namespace brandlow
