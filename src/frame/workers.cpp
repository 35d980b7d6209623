#include "frame/workers.h"

#include <system_error>
#include <thread>

#include "platform/threads.h"

namespace brandlow {

void dispatch_faces(const FrameTask& task, DispatchMode mode) {
  const BandSplit split = model_info(task.model).split;
  const int32_t w = task.target.width, h = task.target.height;
  if (split == BandSplit::whole_view || mode == DispatchMode::single_thread_whole_view) {
    render_band(task, band_of(BandSplit::whole_view, 1, w, h));
    return;
  }
  const int count = worker_count(split);
  std::thread workers[4];
  for (int k = 0; k < count; ++k) {
    const Band band = band_of(split, k, w, h);
    try {
      workers[k] = start_worker_thread(worker_affinity_masks[k], [&task, band] { render_band(task, band); });
    } catch (const std::system_error&) {
      render_band(task, band);  // no thread to be had: the band is still drawn
    }
  }
  for (int k = 0; k < count; ++k) {
    if (workers[k].joinable()) workers[k].join();
  }
}

}  // namespace brandlow
