#include "frame/workers.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/threads.h"

namespace brandlow {

int chunked_bands_of(const FrameTask& task, bool one_thread, ChunkedBand bands[4]) {
  const BandSplit split = model_info(task.model).split;
  const int32_t w = task.target.width, h = task.target.height;
  const int count = one_thread ? 1 : worker_count(split);
  for (int k = 0; k < count; ++k) {
    ChunkedBand& b = bands[k];
    b.band = band_of(one_thread ? BandSplit::whole_view : split, k, w, h);
    // The last band also sets up any row below the split, so the clears
    // and the depth pre-pass cover the view whatever its height.
    b.area = b.band;
    if (k == count - 1) b.area.row_limit = h;
    b.area = band_within(task.target, b.area);
    if (task.chunk_scratch != nullptr)
      b.entries = task.chunk_scratch + static_cast<std::size_t>(k) * max_mesh_count;
  }
  return count;
}

namespace {

// The workers still drawing. The calling thread waits for them, and while
// a frame runs long it asks now and then whether the frame is given up
// (then the workers end soon: they claim nothing more).
class RunningWorkers {
 public:
  void started() {
    const std::lock_guard<std::mutex> lock(mutex_);
    ++running_;
  }
  void finished() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (--running_ == 0) done_.notify_one();
  }
  void wait(FrameStop* stop) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (running_ > 0) {
      if (stop == nullptr) {
        done_.wait(lock, [this] { return running_ == 0; });
        return;
      }
      if (done_.wait_for(lock, std::chrono::nanoseconds(FrameStop::poll_interval_ns),
                         [this] { return running_ == 0; })) {
        return;
      }
      lock.unlock();
      stop->given_up();
      lock.lock();
    }
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  int running_ = 0;
};

}  // namespace

void dispatch_faces(const FrameTask& task, DispatchMode mode) {
  prepare_corner_inputs(task);
  const bool one_thread =
      model_info(task.model).split == BandSplit::whole_view || mode == DispatchMode::single_thread_whole_view;
  ChunkedBand bands[4];
  const int count = chunked_bands_of(task, one_thread, bands);
  const bool chunked = draws_in_chunks(task);
  const auto draw = [&task, &bands, count, chunked](int k) {
    if (chunked) {
      draw_chunked_bands(task, bands, count, k, chunk_depths_of(task, k));
    } else {
      set_up_band(task, bands[k].area);
      render_band(task, bands[k].band);
    }
  };
  if (one_thread) {
    draw(0);
    return;
  }
  std::thread workers[4];
  RunningWorkers running;
  for (int k = 0; k < count; ++k) {
    try {
      running.started();
      workers[k] = start_worker_thread(worker_affinity_masks[k], [&draw, &running, k] {
        draw(k);
        running.finished();
      });
    } catch (const std::system_error&) {
      running.finished();
      draw(k);  // no thread to be had: the band is still drawn
    }
  }
  // While the workers run, the calling thread claims chunks from the same
  // counters (from band 0 on) instead of only waiting: a worker that waits
  // for a processor then holds back no chunk of its band.
  if (chunked) draw_chunked_bands(task, bands, count, 0, chunk_depths_of(task, max_drawers - 1));
  running.wait(task.stop);
  for (int k = 0; k < count; ++k) {
    if (workers[k].joinable()) workers[k].join();
  }
}

}  // namespace brandlow
