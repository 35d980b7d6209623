/*
 * Gets and returns buffers as private page mappings straight from the kernel, bypassing the heap.
 */
#include "platform/memory.h"

#include <sys/mman.h>

namespace brandlow {

void* allocate_pages(std::size_t bytes) {
  // mmap rejects length zero; release_pages must make the same substitution.
  if (bytes == 0) bytes = 1;
  // Anonymous mappings are zero-filled and page-aligned.
  void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return memory == MAP_FAILED ? nullptr : memory;
}

void release_pages(void* memory, std::size_t bytes) {
  if (memory != nullptr) munmap(memory, bytes == 0 ? 1 : bytes);
}

}  // namespace brandlow
