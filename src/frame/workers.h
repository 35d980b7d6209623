// The faces phase of a frame: the faces of the task drawn by the threads of the
// model's split (2 halves or 4 quadrants, worker k on the processors of
// mask 1, 2, 3 or 4), or by the calling thread for the line and node
// models. Every worker is joined before this returns, so all writes are
// done when the overlays follow.
#pragma once

#include "frame/frame_driver.h"
#include "frame/render_band.h"

namespace brandlow {

inline constexpr uint32_t worker_affinity_masks[4] = {1, 2, 3, 4};

// single_thread_whole_view draws a worker model with one render_band call
// over the whole view on the calling thread (benchmarks).
void dispatch_faces(const FrameTask& task, DispatchMode mode = DispatchMode::workers);

}  // namespace brandlow
