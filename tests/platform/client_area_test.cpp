// The rectangles a copy or a fill reports as changed: the SDL backend
// uploads exactly these, so a changed pixel left out would stay stale on
// the screen and an unchanged row reported would cost an upload.
#include "platform/client_area.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace brandlow {
namespace {

// The area is small enough for a 4 x 4 source to hang over its edges.
constexpr int width = 8;
constexpr int height = 6;

struct Rect {
  int x, y, w, h;
};

void expect_rect(const ClientRect& got, const Rect& want) {
  EXPECT_EQ(got.x, want.x);
  EXPECT_EQ(got.y, want.y);
  EXPECT_EQ(got.width, want.w);
  EXPECT_EQ(got.height, want.h);
}

TEST(ChangedRows, CopyReportsTheRowsWhosePixelsChangedAcrossTheClippedWidth) {
  std::vector<uint32_t> pixels(width * height, 5);
  // The client area points into the vector, so the cases refill the vector in place and do not
  // resize it.
  const ClientArea client{pixels.data(), width, height};
  std::vector<uint32_t> source(4 * 4, 5);  // equal to the client area everywhere
  struct Case {
    const char* name;
    int x, y;
    std::vector<int> changed_source_rows;
    Rect want;  // w = 0: nothing changed
  };
  // With the source at (-2, -1), its rows 1 and 2 land on client rows 0 and 1, and two of its four
  // columns remain: {0, 0, 2, 2}. At (6, 4) source row 3 would fall on client row 7, below the
  // area, so its change is not reported and just row 4 is.
  const Case cases[] = {
      {"same pixels", 1, 1, {}, {0, 0, 0, 0}},
      {"one row", 1, 1, {2}, {1, 3, 4, 1}},
      {"rows 0 and 3: the span between", 2, 0, {0, 3}, {2, 0, 4, 4}},
      {"clipped on the left and top", -2, -1, {1, 2}, {0, 0, 2, 2}},
      {"clipped on the right and bottom", 6, 4, {0, 3}, {6, 4, 2, 1}},
      {"outside", 9, 0, {0}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both sides go back to equal pixels, because the case before left its nines in the client
    // area.
    std::fill(pixels.begin(), pixels.end(), 5);
    std::fill(source.begin(), source.end(), 5);
    for (int row : c.changed_source_rows) {
      std::fill_n(source.begin() + static_cast<std::ptrdiff_t>(row) * 4, 4, 9);
    }
    const ClientRect got = copy_to_client(client, c.x, c.y, 4, 4, source.data(), 4);
    // For an unchanged area only emptiness is required; the position such a rectangle carries is
    // left open.
    if (c.want.w == 0) {
      EXPECT_TRUE(got.empty());
    } else {
      expect_rect(got, c.want);
    }
    // The same copy again changes nothing.
    EXPECT_TRUE(copy_to_client(client, c.x, c.y, 4, 4, source.data(), 4).empty());
  }
}

TEST(ChangedRows, FillReportsOnlyRowsNotAlreadyInTheColour) {
  std::vector<uint32_t> pixels(width * height, 0);
  const ClientArea client{pixels.data(), width, height};
  pixels[3 * width + 7] = 1;  // row 3 differs only in its last pixel
  expect_rect(fill_client(client, 0, 1, 8, 4, 1), {0, 1, 8, 4});
  EXPECT_TRUE(fill_client(client, 0, 1, 8, 4, 1).empty());
  // Columns -3 to 16 are cut to 0 to 7 and rows 4 to 12 to 4 and 5, which leaves 8 x 2.
  expect_rect(fill_client(client, -3, 4, 20, 9, 2), {0, 4, 8, 2});
}

TEST(ChangedRows, MergeHoldsBothAndIgnoresAnEmptyOne) {
  const ClientRect a{1, 2, 3, 4}, b{6, 0, 2, 1}, none{};
  // Across, 1 to 4 and 6 to 8 span 1 to 8, a width of 7; down, 2 to 6 and 0 to 1 span 0 to 6, a
  // height of 6. The gap between the two is included.
  expect_rect(merge_rects(a, b), {1, 0, 7, 6});
  expect_rect(merge_rects(b, a), {1, 0, 7, 6});
  // Taken as a point at the origin, the empty rectangle would stretch the result to {0, 0, 4, 6}.
  expect_rect(merge_rects(a, none), {1, 2, 3, 4});
  expect_rect(merge_rects(none, b), {6, 0, 2, 1});
  EXPECT_TRUE(merge_rects(none, none).empty());
}

TEST(ClientArea, AResizeKeepsThePictureAtTheTopLeftAndBlackElsewhere) {
  PageArray<uint32_t> memory;
  // The size is given in bytes, not in elements.
  ASSERT_TRUE(memory.allocate(4 * 3 * sizeof(uint32_t)));
  ClientArea client{memory.data(), 4, 3};
  // The values start at 1, so no pixel of the picture can be mistaken for the black of new space.
  for (int i = 0; i < 12; ++i) memory[i] = static_cast<uint32_t>(i + 1);
  // The row length changes from 4 to 5, so the second row has to move from index 4 to index 5 and
  // not just stay in place.
  ASSERT_TRUE(resize_client_area(memory, client, 5, 2));  // wider, shorter
  // The resize may use other memory, so the client area has to follow the array.
  EXPECT_EQ(client.pixels, memory.data());
  EXPECT_EQ((std::vector<uint32_t>(client.pixels, client.pixels + 10)),
            (std::vector<uint32_t>{1, 2, 3, 4, 0, 5, 6, 7, 8, 0}));
  // The third row comes out black: the values 9 to 12 were cut off by the first resize and do not
  // return.
  ASSERT_TRUE(resize_client_area(memory, client, 2, 3));  // narrower, taller
  EXPECT_EQ((std::vector<uint32_t>(client.pixels, client.pixels + 6)),
            (std::vector<uint32_t>{1, 2, 5, 6, 0, 0}));
  // A zero or negative side is refused, and the area keeps the 2 x 3 of the last successful
  // resize.
  for (const auto& [w, h] : {std::pair{0, 3}, std::pair{3, -1}}) {
    EXPECT_FALSE(resize_client_area(memory, client, w, h));
    EXPECT_EQ(client.width, 2);
    EXPECT_EQ(client.height, 3);
  }
}

}  // namespace
}  // namespace brandlow
