#include "platform/memory.h"

#include <gtest/gtest.h>

#include <new>

namespace brandlow {
namespace {

// The hook refuses from the n-th allocation on, pages and heap alike,
// until it is stopped; a pause lets its own allocations through.
TEST(RefusedMemory, FromTheNthAllocationOnEveryOneFailsUntilStopped) {
  void* pages[2] = {};
  refuse_allocations_from(3);
  pages[0] = allocate_pages(100);
  pages[1] = allocate_pages(100);
  // A call of operator new itself: a new-expression whose result is not
  // used may be left out by the compiler.
  const bool heap_refused = [] {
    try {
      ::operator delete(::operator new(16));
      return false;
    } catch (const std::bad_alloc&) {
      return true;
    }
  }();
  void* refused_page = allocate_pages(100);
  bool paused_fine = false;
  {
    const AllocationRefusalPause pause;
    ::operator delete(::operator new(1000));
    paused_fine = true;
  }
  void* still_refused = allocate_pages(100);
  stop_refusing_allocations();
  void* again = allocate_pages(100);
  EXPECT_NE(pages[0], nullptr);
  EXPECT_NE(pages[1], nullptr);
  EXPECT_TRUE(heap_refused) << "the third allocation";
  EXPECT_EQ(refused_page, nullptr);
  EXPECT_TRUE(paused_fine);
  EXPECT_EQ(still_refused, nullptr) << "the pause did not end the refusal";
  EXPECT_NE(again, nullptr);
  for (void* p : {pages[0], pages[1], again}) release_pages(p, 100);

  // A new count starts with each call.
  refuse_allocations_from(1);
  EXPECT_EQ(allocate_pages(10), nullptr);
  stop_refusing_allocations();
}

}  // namespace
}  // namespace brandlow
