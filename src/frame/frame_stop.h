// Giving up a frame that runs too long. A pass over a hostile object (tens
// of thousands of large overlapping faces) can take many seconds, and
// Escape or closing the window must not wait for it: once a frame has run
// for its patience, the thread that started it asks the window system, at
// most every poll_interval_ns, whether the user asked to end the program.
// If so the frame is given up: every drawer stops claiming row chunks and
// walking faces, and the caller never shows the half-drawn picture.
//
// Only the starting thread asks (the window system is not to be called from
// the workers); the workers only read the flag.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace brandlow {

class FrameStop {
 public:
  // True when the user has asked to end the program (the window system's
  // waiting messages hold a quit); asked on the starting thread only.
  using Poll = bool (*)(void* context);

  static constexpr uint64_t default_patience_ns = 1'000'000'000;
  static constexpr uint64_t poll_interval_ns = 50'000'000;

  // Whom to ask, and after how long a frame.
  void watch(Poll poll, void* context, uint64_t patience_ns = default_patience_ns) {
    poll_ = poll;
    context_ = context;
    patience_ns_ = patience_ns;
  }

  // A new frame starts on the calling thread, not given up.
  void start();

  // True once the frame is given up. On the starting thread, once the frame
  // has run its patience, it also asks the poll when one is due.
  bool given_up();

  // Whether the frame that last started was given up (no poll).
  bool was_given_up() const { return requested_.load(std::memory_order_relaxed); }

 private:
  static uint64_t now_ns();

  Poll poll_ = nullptr;
  void* context_ = nullptr;
  uint64_t patience_ns_ = default_patience_ns;
  std::thread::id starter_;
  uint64_t next_poll_ns_ = 0;
  std::atomic<bool> requested_{false};
};

}  // namespace brandlow
