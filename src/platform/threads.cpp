#include "platform/threads.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace brandlow {

namespace {

constexpr int highest_nice = -20;

void restrict_to_processors(uint32_t affinity_mask) {
  cpu_set_t current;
  CPU_ZERO(&current);
  if (sched_getaffinity(0, sizeof current, &current) != 0) return;
  cpu_set_t wanted;
  CPU_ZERO(&wanted);
  for (int cpu = 0; cpu < 32; ++cpu) {
    if ((affinity_mask >> cpu) & 1u && CPU_ISSET(cpu, &current)) CPU_SET(cpu, &wanted);
  }
  // None of the mask's processors is available: stay where we are.
  if (CPU_COUNT(&wanted) == 0) return;
  sched_setaffinity(0, sizeof wanted, &wanted);
}

// On Linux the nice value belongs to the thread id, so this raises only the
// calling worker. Without the privilege to reach -20 the resource limit
// says how far an unprivileged thread may go.
void raise_priority() {
  const id_t thread = static_cast<id_t>(gettid());
  if (setpriority(PRIO_PROCESS, thread, highest_nice) == 0) return;
  rlimit limit{};
  if (getrlimit(RLIMIT_NICE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return;
  const int lowest_granted = 20 - static_cast<int>(limit.rlim_cur);
  if (lowest_granted < getpriority(PRIO_PROCESS, thread)) setpriority(PRIO_PROCESS, thread, lowest_granted);
}

}  // namespace

void place_worker_thread(uint32_t affinity_mask) {
  restrict_to_processors(affinity_mask);
  raise_priority();
}

}  // namespace brandlow
