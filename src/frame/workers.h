// The faces phase of a frame: the faces of the task drawn by the threads of the
// model's split (2 halves or 4 quadrants, worker k on the processors of
// mask 1, 2, 3 or 4), or by the calling thread for the line and node
// models. Worker k starts on band k; with row chunks (draws_in_chunks) a
// worker that has finished its band draws chunks left of the others, and
// the calling thread draws chunks from band 0 on while the workers run.
// Every worker is joined before this returns, so all writes are done when
// the overlays follow.
#pragma once

#include "frame/frame_driver.h"
#include "frame/render_band.h"

namespace brandlow {

inline constexpr uint32_t worker_affinity_masks[4] = {1, 2, 3, 4};

// The bands of the task's split (one whole-view band when one_thread), each
// with its set-up area and its binning scratch; returns how many.
int chunked_bands_of(const FrameTask& task, bool one_thread, ChunkedBand bands[4]);

// single_thread_whole_view draws a worker model as one band over the whole
// view on the calling thread (benchmarks).
void dispatch_faces(const FrameTask& task, DispatchMode mode = DispatchMode::workers);

}  // namespace brandlow
