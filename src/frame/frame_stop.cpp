/*
 * Keeps a frame's deadline and stop flag: start arms both, and given_up turns a yes from the poll
 * into a flag that stays set until the next start.
 */
#include "frame/frame_stop.h"

namespace brandlow {

uint64_t FrameStop::now_ns() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

void FrameStop::start() {
  requested_.store(false, std::memory_order_relaxed);
  starter_ = std::this_thread::get_id();
  next_poll_ns_ = now_ns() + patience_ns_;
}

bool FrameStop::given_up() {
  if (requested_.load(std::memory_order_relaxed)) return true;
  if (poll_ == nullptr || std::this_thread::get_id() != starter_) return false;
  const uint64_t now = now_ns();
  if (now < next_poll_ns_) return false;
  // Counted from now, not from the missed deadline, so a late caller polls once.
  next_poll_ns_ = now + poll_interval_ns;
  if (!poll_(context_)) return false;
  requested_.store(true, std::memory_order_relaxed);
  return true;
}

}  // namespace brandlow
