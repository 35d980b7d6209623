#include "frame/workers.h"

#include <system_error>
#include <thread>

#include "platform/threads.h"

namespace brandlow {

void dispatch_faces(const FrameTask& task, DispatchMode mode) {
  const BandSplit split = model_info(task.model).split;
  const int32_t w = task.target.width, h = task.target.height;
  prepare_corner_inputs(task);
  if (split == BandSplit::whole_view || mode == DispatchMode::single_thread_whole_view) {
    const Band view = band_of(BandSplit::whole_view, 1, w, h);
    set_up_and_render_band(task, view, view, 0);
    return;
  }
  const int count = worker_count(split);
  std::thread workers[4];
  for (int k = 0; k < count; ++k) {
    const Band band = band_of(split, k, w, h);
    // The last band also sets up any row below the split, so the clears
    // and the depth pre-pass cover the view whatever its height.
    Band area = band;
    if (k == count - 1) area.row_limit = h;
    const auto set_up_and_draw = [&task, band, area, k] { set_up_and_render_band(task, band, area, k); };
    try {
      workers[k] = start_worker_thread(worker_affinity_masks[k], set_up_and_draw);
    } catch (const std::system_error&) {
      set_up_and_draw();  // no thread to be had: the band is still drawn
    }
  }
  for (int k = 0; k < count; ++k) {
    if (workers[k].joinable()) workers[k].join();
  }
}

}  // namespace brandlow
