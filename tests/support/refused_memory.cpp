// The test programs' operator new asks the memory hook (platform/memory.h)
// first, so that a test can refuse the n-th heap allocation as it refuses
// the n-th page allocation.
#include <cstdlib>
#include <new>

#include "platform/memory.h"

namespace {

// The hook is asked before malloc, so a refused request throws without touching the heap. A
// zero-byte request is raised to one byte, because malloc(0) may return null, which would be taken
// here for a lack of memory.
void* allocate(std::size_t size) {
  if (brandlow::allocation_refused()) throw std::bad_alloc();
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

void* allocate_aligned(std::size_t size, std::align_val_t alignment) {
  if (brandlow::allocation_refused()) throw std::bad_alloc();
  const std::size_t align = static_cast<std::size_t>(alignment);
  // Rounds the size up to a multiple of the alignment, as aligned_alloc is specified to take: 20
  // bytes at alignment 16 become (20 + 15) / 16 * 16 = 32. Zero stays zero here, so the next line
  // asks for one alignment unit instead.
  const std::size_t rounded = (size + align - 1) / align * align;
  if (void* memory = std::aligned_alloc(align, rounded == 0 ? align : rounded)) return memory;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) { return allocate_aligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return allocate_aligned(size, alignment);
}
// The nothrow forms share allocate with the throwing ones, so a refusal reaches them too and comes
// back as null.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Memory from malloc and from aligned_alloc is released alike by free, so the size and alignment
// arguments can be ignored.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
