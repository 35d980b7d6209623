// One frame of the current mesh: clear or blur, depth clear, rotation and
// view matrices, the transform of vertices, normals and Bezier control
// points, drag and centre offsets, the pre-passes, the face drawing and the
// editing overlays, in that order.
//
// Called once per main-loop pass on the main thread (edit_frame replaces it
// while "Long pipe" is "edit"). It leaves the per-frame arrays, the view
// matrices of this frame and the pixels behind for the mouse handling, the
// drop of a drag and the next frame's motion blur. Allocates nothing.
#pragma once

#include <cstdint>

#include "common/vec.h"

namespace brandlow {

struct App;
struct SceneState;

// How the faces phase runs: the model's own split over worker threads, or (for
// benchmarks) one call on the calling thread over the whole view.
enum class DispatchMode : uint8_t { workers, single_thread_whole_view };

// A frame given up half-way (app.frame_stop) ends after the faces, without
// the overlays; frame_stop.was_given_up() then says so.
void render_frame(App& app, DispatchMode mode = DispatchMode::workers);

// The displacement of the element being dragged, drawn until the drop:
// current minus start mouse position, in view pixels.
struct DragOffset {
  float dx = 0, dy = 0;
};
DragOffset drag_offset(const SceneState& scene);

// rotation_matrix from angle_x, angle_y, angle_z (sine and cosine in double,
// stored as float); view_matrix and main_view_matrix = rotation * zoom.
void build_view_matrices(SceneState& scene);

}  // namespace brandlow
