// Page-allocated, zero-filled buffers: every long-lived buffer and mesh array
// comes from here. Page alignment gives the 16-byte alignment that the
// aligned vector loads and stores need; callers ask for the trailing slack
// that 16-byte loads of 12-byte records read past the last record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace brandlow {

// Returns zeroed, page-aligned memory of at least `bytes` bytes, or nullptr
// (the system refused, or a test refuses it through the hook below).
void* allocate_pages(std::size_t bytes);
void release_pages(void* memory, std::size_t bytes);

// Memory refused on purpose, for tests of what a refusal leaves: after
// refuse_allocations_from(n) the n-th allocation from then on (1: the next
// one) and every later one fail, until stop_refusing_allocations().
// allocate_pages asks the hook, and so does the operator new of a program
// that routes its own through allocation_refused() (the test programs do;
// the programs themselves never arm it). It is the one process-wide state
// of the program, since operator new is. Allocations on a thread while an
// AllocationRefusalPause lives on it are neither counted nor refused: a
// test platform's records of what the program showed.
void refuse_allocations_from(uint64_t n);
void stop_refusing_allocations();
// Counts one allocation; true when it is to fail.
bool allocation_refused();

class AllocationRefusalPause {
 public:
  AllocationRefusalPause();
  ~AllocationRefusalPause();
  AllocationRefusalPause(const AllocationRefusalPause&) = delete;
  AllocationRefusalPause& operator=(const AllocationRefusalPause&) = delete;
};

// Owning handle for one page allocation, viewed as an array of T.
template <class T>
class PageArray {
 public:
  PageArray() = default;
  PageArray(const PageArray&) = delete;
  PageArray& operator=(const PageArray&) = delete;
  PageArray(PageArray&& other) noexcept { swap(other); }
  PageArray& operator=(PageArray&& other) noexcept {
    PageArray moved(std::move(other));
    swap(moved);
    return *this;
  }
  ~PageArray() { release(); }

  // Replaces the current allocation by a zeroed one of `bytes` bytes.
  // Returns false (and holds nothing) when the system refuses.
  bool allocate(std::size_t bytes) {
    release();
    void* memory = allocate_pages(bytes);
    if (memory == nullptr) return false;
    data_ = static_cast<T*>(memory);
    bytes_ = bytes;
    return true;
  }

  void release() {
    if (data_ != nullptr) release_pages(data_, bytes_);
    data_ = nullptr;
    bytes_ = 0;
  }

  T* data() { return data_; }
  const T* data() const { return data_; }
  std::size_t bytes() const { return bytes_; }
  bool empty() const { return data_ == nullptr; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }

  void swap(PageArray& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(bytes_, other.bytes_);
  }

 private:
  T* data_ = nullptr;
  std::size_t bytes_ = 0;
};

}  // namespace brandlow
