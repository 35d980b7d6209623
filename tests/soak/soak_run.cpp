#include "soak/soak_run.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "geometry/interactive_edit.h"
#include "geometry/mesh.h"
#include "geometry/mesh_history.h"
#include "io/file_3ds.h"
#include "io/file_replace.h"
#include "io/raw_texture.h"
#include "shell/commands.h"
#include "shell/main_loop.h"
#include "shell/startup.h"
#include "shell/view_geometry.h"
#include "ui/side_panel.h"

namespace brandlow::soak {
namespace {

constexpr uint32_t default_seed = 20261222;
constexpr int default_passes = 4000;
constexpr std::size_t faults_kept = 20;
constexpr int mouse_margin = 7;  // the default texture area's inset, one more than the clamp's

// The fallback also covers an empty value and one with trailing characters: "4000x" stops the
// parse at the x, so it is not read as 4000.
long env_number(const char* name, long fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return *end == '\0' ? value : fallback;
}

// The second field of statm counts resident pages, so with 4096-byte pages each one adds 4 KiB. If
// the file can't be read the result is 0.
long resident_kib() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The object the program starts on: the torus sample, else a tetrahedron.
std::vector<uint8_t> start_object() {
  std::vector<uint8_t> bytes;
  if (read_whole_file(std::string(BRANDLOW_SOURCE_DIR) + "/samples/torus.3ds", bytes)) return bytes;
  const Vec3 v[4] = {{1, 1, 1}, {-1, -1, 1}, {-1, 1, -1}, {1, -1, -1}};
  const Face f[4] = {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}};
  return build_3ds(v, 4, f, 4);
}

// What an undo step must bring back exactly, as bytes: the counts, the
// positions, faces and edges, and what is shown with them.
std::vector<uint8_t> object_state_of(const App& app) {
  const Mesh& m = app.mesh;
  std::vector<uint8_t> bytes;
  const auto add = [&](const void* data, std::size_t size) {
    const auto* first = static_cast<const uint8_t*>(data);
    if (size > 0) bytes.insert(bytes.end(), first, first + size);
  };
  const uint32_t counts[3] = {m.vertex_count, m.face_count, m.edge_count};
  add(counts, sizeof counts);
  add(m.vertex_array.data(), std::size_t{m.vertex_count} * sizeof(Vec3));
  add(m.face_array.data(), std::size_t{m.face_count} * sizeof(Face));
  add(m.edge_list.data(), std::size_t{m.edge_count} * sizeof(Edge));
  const uint16_t beside[5] = {app.scene.merged_vertex_count, app.scene.merged_face_count,
                              app.buttons.value(Button::cur_object), app.buttons.value(Button::bezier_sr),
                              static_cast<uint16_t>(app.shown_object)};
  add(beside, sizeof beside);
  return bytes;
}

// Notes a button's value as seen; the array has one entry per value.
template <ButtonValue V, std::size_t N>
void mark_seen(bool (&seen)[N], V value) {
  if (value_number(value) < N) seen[value_number(value)] = true;
}

}  // namespace

// Copies just the vertices in use, so a caller can compare them bit for bit after the mesh has
// changed.
std::vector<Vec3> vertices_of(const Mesh& mesh) {
  return {mesh.vertex_array.data(), mesh.vertex_array.data() + mesh.vertex_count};
}

uint32_t soak_seed() { return static_cast<uint32_t>(env_number("BRANDLOW_SOAK_SEED", default_seed)); }
ScreenSize soak_screen() {
  ScreenSize screen{1000, 800};
  const char* text = std::getenv("BRANDLOW_SOAK_SCREEN");
  // Both numbers must parse. "640" alone would already have overwritten the width, so the whole
  // default size is put back.
  if (text != nullptr && std::sscanf(text, "%dx%d", &screen.width, &screen.height) != 2) screen = {1000, 800};
  return screen;
}

int soak_passes() {
  // With fewer than 3000 passes the two memory windows would overlap. At 3000 they are passes 1001
  // to 2000 and 2001 to 3000.
  return static_cast<int>(std::max(3000L, env_number("BRANDLOW_SOAK_PASSES", default_passes)));
}

struct SoakRun::Action {
  const char* name;
  uint32_t weight;
  void (SoakRun::*run)();
};

const SoakRun::Action SoakRun::actions[] = {
    {"next model", 12, &SoakRun::next_model},
    {"motion blur", 4, &SoakRun::toggle_blur},
    {"zoom to a limit", 3, &SoakRun::zoom_to_limit},
    {"random light", 4, &SoakRun::random_light},
    {"random shadow", 4, &SoakRun::random_shadow},
    {"next object", 6, &SoakRun::next_object},
    {"next Bezier set", 4, &SoakRun::next_bezier_set},
    {"next Long pipe step", 4, &SoakRun::next_long_pipe},
    {"whole-mesh edit", 4, &SoakRun::mesh_edit},
    {"grow to the limit", 1, &SoakRun::grow_to_limit},
    {"save and reload", 2, &SoakRun::save_and_reload},
    {"bad object file", 3, &SoakRun::offer_bad_object},
    {"awkward object", 1, &SoakRun::hostile_object},
    {"texture file", 2, &SoakRun::load_texture},
    {"next edit mode", 5, &SoakRun::next_edit_mode},
    {"handle drag", 8, &SoakRun::drag_handle},
    {"button click", 10, &SoakRun::click_button},
    {"side panel drag", 6, &SoakRun::drag_side_panel},
    {"area handle drag", 3, &SoakRun::drag_area_handle},
    {"wild mouse", 6, &SoakRun::wild_mouse},
    {"idle", 5, &SoakRun::idle},
    {"undo", 6, &SoakRun::undo_steps},
    {"redo", 4, &SoakRun::redo_steps},
    // The editing sequences (soak_editing.cpp).
    {"set t.area drags", 3, &SoakRun::area_drags_unedited},
    {"edit mesh. with the texture area", 5, &SoakRun::area_with_edit_mesh},
    {"Long pipe edit with edit mesh.", 2, &SoakRun::path_edit_with_edit_mesh},
    {"merge, then replace", 3, &SoakRun::merge_then_replace},
    {"profile object after the teapot", 2, &SoakRun::profile_after_teapot},
};

SoakRun::SoakRun(uint32_t seed, ScreenSize screen) : random_(seed) {
  // The process id keeps runs going on at the same time apart, and leftovers under the same id are
  // cleared before use.
  folder_ = std::filesystem::temp_directory_path() / ("brandlow_soak_" + std::to_string(getpid()));
  std::filesystem::remove_all(folder_);
  std::filesystem::create_directories(folder_);
  previous_folder_ = std::filesystem::current_path();
  // Saves land in the current folder.
  std::filesystem::current_path(folder_);
  platform_ = std::make_unique<HeadlessPlatform>(screen);
  app_ = std::make_unique<App>();
  // The application gets a plain pointer, so the platform must outlive it.
  app_->platform = platform_.get();
  started_ = start_up(*app_, write_file("start.3ds", start_object())) == StartupResult::running;
  // Start-up seeds from the clock; the lights and bumps follow the run's seed.
  app_->random_seed = static_cast<uint16_t>(seed);
}

SoakRun::~SoakRun() {
  // Shut down while the platform still exists, then leave the folder before deleting it.
  shut_down(*app_);
  std::filesystem::current_path(previous_folder_);
  std::filesystem::remove_all(folder_);
}

// The pass count is tested between actions, and one action can take many passes, so a run may end
// somewhat above the target.
void SoakRun::run(int passes) {
  pass_target_ = passes;
  uint32_t total_weight = 0;
  for (const Action& a : actions) total_weight += a.weight;
  while (passes_done_ < passes && !quit_) {
    // Walks the table, taking off each weight passed over. A pick of 14 is not below 12, becomes
    // 2, and 2 is below 4, so "motion blur" runs.
    uint32_t pick = random_below(total_weight);
    const Action* chosen = &actions[0];
    for (const Action& a : actions) {
      if (pick < a.weight) {
        chosen = &a;
        break;
      }
      pick -= a.weight;
    }
    current_action_ = chosen->name;
    (this->*chosen->run)();
  }
}

// Returns the path even when the write failed; the failure is recorded as a fault.
std::string SoakRun::write_file(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = (folder_ / name).string();
  if (!write_file_replacing(path, bytes)) fault("could not write " + path);
  return path;
}

void SoakRun::fault(const std::string& what) {
  ++findings_.fault_count;
  // Later faults are still counted, but only the first 20 texts are kept.
  if (findings_.faults.size() < faults_kept)
    findings_.faults.push_back("pass " + std::to_string(passes_done_) + " (" + current_action_ +
                               "): " + what);
}

void SoakRun::pass(const std::optional<Message>& message) {
  // After a quit the rest of the current action falls through here without touching the closed
  // program.
  if (quit_) return;
  if (message) platform_->push_message(*message);
  // Drawing comes first, so a press is resolved against the handles of the frame just drawn, and
  // the effect of a message shows in the next frame.
  draw_and_present(*app_);
  if (handle_one_message(*app_)) {
    quit_ = true;
    fault("the program quit");
  }
  ++passes_done_;
  check_pass();
  sample_memory(pass_target_);
}

void SoakRun::check_pass() {
  const App& app = *app_;
  const SceneState& scene = app.scene;
  const int w = scene.view_width;
  const int h = scene.view_height;

  // Every pixel of the frame is read, so an undefined one is found by the
  // sanitizers that track them.
  uint64_t sum = findings_.frame_checksum;
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = view_row(app, y);
    for (int x = 0; x < w; ++x) sum = (sum ^ row[x]) * 1099511628211ull;
  }
  findings_.frame_checksum = sum;

  const ClientArea& client = platform_->client();
  const uint32_t first = client.pixels[std::size_t(view_top) * client.width] & 0x00FFFFFF;
  bool uniform = true;
  for (int y = view_top; y < view_top + h && uniform; ++y) {
    const uint32_t* row = client.pixels + std::size_t(y) * client.width;
    for (int x = 0; x < w; ++x) {
      if ((row[x] & 0x00FFFFFF) != first) {
        uniform = false;
        break;
      }
    }
  }
  const uint8_t model = app.buttons.value(Button::dr_model);
  if (model >= drawing_model_count) {
    fault("drawing model " + std::to_string(model) + " out of range");
  } else if (app.mesh.face_count > 0 && !app.buttons.is(LongPipe::edit)) {
    ++findings_.shown[model];
    if (uniform) ++findings_.uniform[model];
  }

  const float start = static_cast<float>(h / 2);
  if (!(scene.zoom_scale >= start * zoom_floor_factor && scene.zoom_scale <= start * zoom_ceiling_factor))
    fault("zoom " + std::to_string(scene.zoom_scale) + " outside its limits");
  if (!faces_in_range(app.mesh.face_array.data(), app.mesh.face_count, app.mesh.vertex_count))
    fault("a face indexes past the " + std::to_string(app.mesh.vertex_count) + " vertices");
  // A view narrower than the mouse clamp's margins starts with its texture
  // area outside already; only larger views promise to keep it inside.
  for (int i = 0; i < 4 && w > 2 * mouse_margin && h > 2 * mouse_margin; ++i) {
    const float limit = static_cast<float>(i % 2 == 0 ? w : h);
    if (!(scene.texture_area[i] >= 0 && scene.texture_area[i] <= limit))
      fault("texture area corner " + std::to_string(scene.texture_area[i]) + " outside the view");
  }

  const auto& boxes = platform_->message_boxes();
  if (boxes.size() != expected_boxes_) {
    fault("message box \"" + (boxes.empty() ? std::string() : boxes.back().text) + "\" (" +
          std::to_string(boxes.size()) + " shown, " + std::to_string(expected_boxes_) + " expected)");
    expected_boxes_ = boxes.size();
  }

  check_history();

  mark_seen(findings_.object_source_seen, app.buttons.setting<CurObject>());
  mark_seen(findings_.bezier_set_seen, app.buttons.setting<BezierSr>());
  mark_seen(findings_.long_pipe_seen, app.buttons.setting<LongPipe>());
  mark_seen(findings_.blur_seen, app.buttons.setting<MotBlur>());
  mark_seen(findings_.edit_mode_seen, app.buttons.setting<EditMode>());
}

void SoakRun::check_history() {
  // Between steps (no drag of the object open), the object is the one
  // first seen at this point of the history: a change that made no step,
  // or an undo or redo that did not bring the state back, differs.
  const MeshHistory<ObjectBeside>& history = app_->history;
  if (history.is_open()) return;
  std::vector<uint8_t> now = object_state_of(*app_);
  const auto [at, fresh] = recorded_states_.try_emplace(history.serial(), std::move(now));
  if (!fresh) {
    ++findings_.history_states_compared;
    if (at->second != object_state_of(*app_))
      fault("the object differs from the one recorded for history state " + std::to_string(history.serial()));
  }
  // Only the states the history still holds can come back.
  if (recorded_states_.size() > history_step_limit + 16) {
    std::map<uint64_t, std::vector<uint8_t>> kept;
    const std::size_t held = history.undo_steps() + history.redo_steps();
    for (std::size_t i = 0; i < held; ++i) {
      const auto it = recorded_states_.find(history.state(i).serial);
      if (it != recorded_states_.end()) kept.insert(std::move(*it));
    }
    kept.insert(std::move(*recorded_states_.find(history.serial())));
    recorded_states_ = std::move(kept);
  }
}

void SoakRun::sample_memory(int total_passes) {
  // The first thousand passes warm up (thread stacks, file buffers, the
  // largest objects); after that the resident size must stay flat, less
  // what the undo history holds (it fills up to its own bound as the run
  // goes on) and this run's records of its states.
  if (passes_done_ <= 1000 || (passes_done_ > 2000 && passes_done_ <= total_passes - 1000)) return;
  std::size_t held =
      app_->history.bytes() + (app_->history.is_open() ? mesh_bytes(app_->history.before().mesh) : 0);
  for (const auto& [serial, bytes] : recorded_states_) held += bytes.capacity();
  const long kib = resident_kib() - static_cast<long>(held / 1024);
  long& peak = passes_done_ <= 2000 ? findings_.resident_kib_early : findings_.resident_kib_late;
  peak = std::max(peak, kib);
}

// The step starts at 1 and multiplies before dividing, so the last move lands exactly on the end
// point: from 10 to 20 in three steps gives 13, 16 and 20.
void SoakRun::drag(int x0, int y0, int x1, int y1) {
  mouse(wm_lbuttondown, x0, y0);
  const int steps = random_between(1, 4);
  for (int i = 1; i <= steps; ++i)
    mouse(wm_mousemove, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
  mouse(wm_lbuttonup, x1, y1);
}

// Finds the first matching pixel, row by row from the top, in the plane of the last frame drawn.
// The added 1 and view_top turn a view pixel into the client point whose press reads it. Empty
// when no pixel carries the id.
std::optional<std::pair<int, int>> SoakRun::client_point_of_pick_id(uint16_t id) const {
  // Area handles are 32-bit entries of the overlay plane, as the window procedure reads them.
  const SceneState& scene = app_->scene;
  const auto* entries = reinterpret_cast<const uint32_t*>(
      app_->buffers.pick_buffer.data() + overlay_plane_offset(scene.view_width, scene.view_height));
  for (int y = 0; y < scene.view_height; ++y)
    for (int x = 0; x < scene.view_width; ++x)
      if (static_cast<uint16_t>(entries[std::size_t(y) * scene.view_width + x]) == id)
        return std::pair{x + 1, y + view_top};
  return std::nullopt;
}

std::pair<int, int> SoakRun::side_panel_origin() const {
  const SidePoint origin =
      side_panel_point(app_->side_panel, app_->scene.screen_width, app_->scene.screen_height, 0, 0);
  return {-origin.x, -origin.y};
}

}  // namespace brandlow::soak
