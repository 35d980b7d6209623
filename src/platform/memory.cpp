/*
 * Maps and unmaps anonymous pages, behind a process-wide counter that can make a chosen allocation
 * and its successors fail.
 */
#include "platform/memory.h"

#include <sys/mman.h>

#include <atomic>

namespace brandlow {
namespace {

std::atomic<uint64_t> refuse_from{0};  // 0: nothing is refused
std::atomic<uint64_t> allocations_counted{0};
// A depth, not a flag: with nested pauses, counting resumes when the outermost ends.
thread_local int pauses = 0;

}  // namespace

void refuse_allocations_from(uint64_t n) {
  allocations_counted.store(0, std::memory_order_relaxed);
  refuse_from.store(n, std::memory_order_relaxed);
}

void stop_refusing_allocations() { refuse_from.store(0, std::memory_order_relaxed); }

bool allocation_refused() {
  const uint64_t from = refuse_from.load(std::memory_order_relaxed);
  if (from == 0 || pauses > 0) return false;
  // With from = 3, the counts 1 and 2 pass and 3 onwards fail; paused calls returned earlier, so
  // they don't shift n.
  return allocations_counted.fetch_add(1, std::memory_order_relaxed) + 1 >= from;
}

AllocationRefusalPause::AllocationRefusalPause() { ++pauses; }
AllocationRefusalPause::~AllocationRefusalPause() { --pauses; }

void* allocate_pages(std::size_t bytes) {
  if (allocation_refused()) return nullptr;
  // mmap rejects a zero length; release_pages makes the same substitution.
  if (bytes == 0) bytes = 1;
  // Anonymous mappings are zero-filled and page-aligned.
  void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return memory == MAP_FAILED ? nullptr : memory;
}

void release_pages(void* memory, std::size_t bytes) {
  if (memory != nullptr) munmap(memory, bytes == 0 ? 1 : bytes);
}

}  // namespace brandlow
