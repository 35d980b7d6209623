// Worker threads of one frame: a std::thread that first places itself on
// the processors of its affinity mask and raises its priority as far as
// the normal (time-sharing) scheduling class allows, then runs its work.
//
// Placement failures are ignored: a worker whose processors do not exist,
// or whose priority the system refuses, still runs where it was started.
// No real-time policy is ever asked for. The caller joins the thread.
#pragma once

#include <cstdint>
#include <thread>
#include <utility>

namespace brandlow {

// Bit i of affinity_mask is processor i. Restricts the calling thread to
// the processors of the mask that exist, and lowers its nice value to the
// lowest the system grants.
void place_worker_thread(uint32_t affinity_mask);

template <class Work>
std::thread start_worker_thread(uint32_t affinity_mask, Work&& work) {
  return std::thread([affinity_mask, work = std::forward<Work>(work)]() mutable {
    place_worker_thread(affinity_mask);
    work();
  });
}

}  // namespace brandlow
