// A long run of a whole program on the headless platform: a seeded random
// mix of what a user does (keys, button clicks, drags on the view, the
// handles and the side panel, file dialogs answered or cancelled), one
// message per main-loop pass, with checks after every pass.
//
// Use: construct (starts the program in a fresh temporary folder), call
// run(passes), then read the findings. The seed comes from
// BRANDLOW_SOAK_SEED when set, so a failing run replays.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "frame/app.h"
#include "frame/drawing_models.h"
#include "platform/headless_platform.h"

namespace brandlow::soak {

// Seed, pass count and screen (BRANDLOW_SOAK_SCREEN=WxH): the
// environment's when given, else 20261222, 4000 and 1000 x 800.
uint32_t soak_seed();
int soak_passes();
ScreenSize soak_screen();

// Edits that multiply the mesh (subdivision, merges) stop here, so that a
// pass stays quick under the sanitizers; the size limits themselves are
// unit-tested.
inline constexpr uint16_t growth_face_limit = 4000;

// The object-space positions of the mesh's vertices.
std::vector<Vec3> vertices_of(const Mesh& mesh);

// What every pass checked, gathered for the test to judge.
struct Findings {
  std::vector<std::string> faults;  // the first few broken promises, with their pass
  std::size_t fault_count = 0;
  uint64_t frame_checksum = 0;            // over every frame's pixels; equal runs give equal sums
  int shown[drawing_model_count] = {};    // frames with an object shown, by model
  int uniform[drawing_model_count] = {};  // of those, frames of one colour only
  bool object_source_seen[6] = {};
  bool bezier_set_seen[4] = {};
  bool long_pipe_seen[3] = {};
  bool blur_seen[2] = {};
  bool edit_mode_seen[4] = {};
  bool zoom_floor_reached = false;
  bool zoom_ceiling_reached = false;
  int awkward_objects = 0;  // huge, denormal and degenerate objects read and drawn
  int limit_meshes = 0;     // meshes grown past the subdivision limit
  int reloads = 0;          // saved objects read back with key N
  int refused_files = 0;    // bad object or texture files offered
  int cancelled_dialogs = 0;
  int handle_drags = 0;         // drags that started on a vertex, face, path point or area handle
  int side_panel_drags = 0;     // drags that started on a side-panel item
  long resident_kib_early = 0;  // peak over the second thousand passes
  long resident_kib_late = 0;   // peak over the last thousand passes

  // The editing sequences (soak_editing.cpp).
  int view_drags_unedited = 0;  // drags in the view with "set t.area" on and no edit
  int area_drags_editing = 0;   // corner drags while the mesh's handles are drawn too
  int element_drags = 0;        // element drags checked vertex by vertex
  int still_clicks = 0;         // clicks on a handle without motion
  int path_drags_editing = 0;   // path-point drags with "edit mesh." on
  int saves_compared = 0;       // saved files read back and compared with the frame
  int moved_merges = 0;         // merged objects moved aside, then replaced
  int profiles_after_pot = 0;   // profile objects built and turned after the teapot

  // Undo and redo.
  int undos = 0;                    // Ctrl+Z presses that took a step back
  int redos = 0;                    // Ctrl+Shift+Z or Ctrl+Y presses that took one forward
  int history_states_compared = 0;  // passes whose state was compared with the one recorded for its step
};

class SoakRun {
 public:
  SoakRun(uint32_t seed, ScreenSize screen);
  ~SoakRun();
  SoakRun(const SoakRun&) = delete;
  SoakRun& operator=(const SoakRun&) = delete;

  bool started() const { return started_; }
  void run(int passes);
  const Findings& findings() const { return findings_; }
  int passes_done() const { return passes_done_; }

 private:
  struct Action;
  static const Action actions[];

  // One main-loop pass handling `message` (none: a plain pass), then the checks.
  void pass(const std::optional<Message>& message);
  void key(uint32_t code) { pass(key_message(code)); }
  void mouse(uint32_t id, int x, int y) { pass(mouse_message(id, x, y)); }
  void fault(const std::string& what);
  void check_pass();
  void check_history();
  void sample_memory(int total_passes);

  // The actions, each one or more passes.
  void next_model();
  void toggle_blur();
  void zoom_to_limit();
  void random_light();
  void random_shadow();
  void next_object();
  void next_bezier_set();
  void next_long_pipe();
  void mesh_edit();
  void grow_to_limit();
  void widen_texture_area();
  void save_and_reload();
  void offer_bad_object();
  void hostile_object();
  void load_texture();
  void next_edit_mode();
  void drag_handle();
  void click_button();
  void drag_side_panel();
  void drag_area_handle();
  void wild_mouse();
  void idle();
  void undo_steps();
  void redo_steps();
  void undo(int count);  // Ctrl+Z
  void redo(int count);  // Ctrl+Shift+Z or Ctrl+Y

  // The editing sequences (soak_editing.cpp) and their checks.
  void area_drags_unedited();
  void area_with_edit_mesh();
  void area_or_element_step();
  void path_edit_with_edit_mesh();
  void path_point_step();
  void merge_then_replace();
  void profile_after_teapot();
  void move_merged_object();
  // Presses its key until the button's value is one `wanted` accepts.
  void set_button(uint32_t code, bool (*wanted)(const ButtonTable&));
  bool rebuilding_profile() const;
  // Faults when a vertex other than `dragged` differs from `before`.
  void check_unmoved(const std::vector<Vec3>& before, const std::vector<uint32_t>& dragged, const char* what);
  void check_saved_equals_shown(uint32_t merged_tail);
  void check_overlay_plane();

  uint32_t random_below(uint32_t limit) { return limit == 0 ? 0 : random_() % limit; }
  int random_between(int low, int high) {
    return low + static_cast<int>(random_below(static_cast<uint32_t>(high - low + 1)));
  }
  void drag(int x0, int y0, int x1, int y1);
  std::optional<std::pair<int, int>> client_point_of_pick_id(uint16_t id) const;
  std::pair<int, int> side_panel_origin() const;  // the client point of side-panel point (0, 0)
  std::string write_file(const std::string& name, const std::vector<uint8_t>& bytes);

  std::mt19937 random_;
  std::filesystem::path folder_;
  std::filesystem::path previous_folder_;
  std::unique_ptr<HeadlessPlatform> platform_;
  std::unique_ptr<App> app_;
  bool started_ = false;
  bool quit_ = false;
  int passes_done_ = 0;
  int pass_target_ = 0;
  const char* current_action_ = "start";
  std::size_t expected_boxes_ = 0;  // message boxes the run has asked for so far
  // The object as it was first seen at each point of the history, by the
  // serial of the history's state there.
  std::map<uint64_t, std::vector<uint8_t>> recorded_states_;
  Findings findings_;
};

}  // namespace brandlow::soak
