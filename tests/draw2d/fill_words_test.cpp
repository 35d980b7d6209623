#include "draw2d/fill_words.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/memory.h"

namespace brandlow {
namespace {

// Both paths, every alignment and count around the 4-word stores; the words
// around the run stay untouched.
TEST(FillWords, MatchesTheScalarFillAndStaysInsideTheRun) {
  alignas(16) uint32_t fast[32];
  alignas(16) uint32_t slow[32];
  for (size_t offset = 0; offset < 4; ++offset) {
    for (size_t count = 0; count <= 17; ++count) {
      for (size_t i = 0; i < 32; ++i) fast[i] = slow[i] = 0xA5A5A5A5u;
      fill_words(fast + 4 + offset, count, 0x00FF00FFu);
      fill_words_scalar(slow + 4 + offset, count, 0x00FF00FFu);
      for (size_t i = 0; i < 32; ++i) {
        const bool inside = i >= 4 + offset && i < 4 + offset + count;
        ASSERT_EQ(fast[i], inside ? 0x00FF00FFu : 0xA5A5A5A5u) << offset << " " << count << " " << i;
        ASSERT_EQ(fast[i], slow[i]);
      }
    }
  }
}

// A run past the streaming size, as the frame and depth clears are: every
// word written, the words after it untouched.
TEST(FillWords, LongRunsFillExactlyTheRun) {
  const size_t count = streaming_fill_bytes / sizeof(uint32_t) + 8;
  PageArray<uint32_t> buffer;
  ASSERT_TRUE(buffer.allocate((count + 4) * sizeof(uint32_t)));
  uint32_t* words = buffer.data();
  for (size_t i = 0; i < count + 4; ++i) words[i] = 0xA5A5A5A5u;
  fill_words(words, count, 0x12345678u);
  for (size_t i = 0; i < count + 4; ++i) ASSERT_EQ(words[i], i < count ? 0x12345678u : 0xA5A5A5A5u) << i;
}

}  // namespace
}  // namespace brandlow
