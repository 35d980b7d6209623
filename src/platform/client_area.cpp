/*
 * Clips callers' rectangles to a buffer of 32-bit pixels and copies or fills row by row, reporting
 * the span of rows whose pixels really changed. One helper turns a position and size into
 * half-open bounds for copying, filling and plain clipping alike. Callers can merge the reported
 * rectangles into a single region to show. Resizing reuses the copy to carry the old picture into
 * fresh memory before the old memory is replaced.
 */
#include "platform/client_area.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace brandlow {
namespace {

// The rectangle clipped to the client area, in client coordinates, with
// the offset of its first pixel inside the source rectangle.
struct Clip {
  int x0, y0, x1, y1;
  int skip_x, skip_y;
};

// In a client of 100x80, a 50x20 rectangle at (-10, 70) gives x 0 to 40 and y 70 to 80, with
// skip_x 10 and skip_y 0: a copy then takes 40 pixels from source column 10 on, for source rows 0
// to 9.
Clip clip_to(const ClientArea& client, int x, int y, int width, int height) {
  // 64-bit sums: positions and sizes come from callers and may be extreme.
  const int64_t right = std::min<int64_t>(int64_t{x} + width, client.width);
  const int64_t bottom = std::min<int64_t>(int64_t{y} + height, client.height);
  Clip c{std::max(x, 0), std::max(y, 0), static_cast<int>(std::max<int64_t>(right, 0)),
         static_cast<int>(std::max<int64_t>(bottom, 0)), 0, 0};
  c.skip_x = c.x0 - x;
  c.skip_y = c.y0 - y;
  return c;
}

// Grows the changed rows first..last by one row.
struct RowSpan {
  int first = -1;
  int last = -1;

  // Relies on rows arriving in ascending order. Changed rows 3 and 7 give y 3 and height 5, so the
  // unchanged rows between them are included.
  void add(int row) {
    if (first < 0) first = row;
    last = row;
  }
  ClientRect rect(const Clip& c) const {
    if (first < 0) return {};
    return {c.x0, first, c.x1 - c.x0, last - first + 1};
  }
};

}  // namespace

ClientRect copy_to_client(const ClientArea& client, int x, int y, int width, int height,
                          const uint32_t* source, int pitch) {
  if (client.pixels == nullptr || source == nullptr || pitch < width) return {};
  const Clip c = clip_to(client, x, y, width, height);
  if (c.x0 >= c.x1 || c.y0 >= c.y1) return {};
  const std::size_t bytes = static_cast<std::size_t>(c.x1 - c.x0) * sizeof(uint32_t);
  RowSpan changed;
  for (int row = c.y0; row < c.y1; ++row) {
    const uint32_t* from =
        source + static_cast<std::size_t>(row - c.y0 + c.skip_y) * static_cast<std::size_t>(pitch) +
        static_cast<std::size_t>(c.skip_x);
    uint32_t* to = client.pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(client.width) +
                   static_cast<std::size_t>(c.x0);
    // A row that is already there costs a read and no upload later.
    if (std::memcmp(to, from, bytes) == 0) continue;
    std::memcpy(to, from, bytes);
    changed.add(row);
  }
  return changed.rect(c);
}

ClientRect fill_client(const ClientArea& client, int x, int y, int width, int height, uint32_t colour) {
  if (client.pixels == nullptr) return {};
  const Clip c = clip_to(client, x, y, width, height);
  RowSpan changed;
  for (int row = c.y0; row < c.y1; ++row) {
    uint32_t* line = client.pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(client.width);
    // A row already wholly in this colour is not written and does not widen the reported span.
    if (std::all_of(line + c.x0, line + c.x1, [colour](uint32_t p) { return p == colour; })) continue;
    std::fill(line + c.x0, line + c.x1, colour);
    changed.add(row);
  }
  return changed.rect(c);
}

ClientRect clip_rect(const ClientArea& client, int x, int y, int width, int height) {
  const Clip c = clip_to(client, x, y, width, height);
  if (c.x0 >= c.x1 || c.y0 >= c.y1) return {};
  return {c.x0, c.y0, c.x1 - c.x0, c.y1 - c.y0};
}

ClientRect merge_rects(const ClientRect& a, const ClientRect& b) {
  // An empty rectangle must not take part in the minimum, or its default corner (0, 0) would
  // stretch the result. For two real ones, 20x5 at (10, 10) and 10x40 at (50, 0) give 50x40 at
  // (10, 0).
  if (a.empty()) return b;
  if (b.empty()) return a;
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

bool resize_client_area(PageArray<uint32_t>& memory, ClientArea& client, int width, int height) {
  if (width <= 0 || height <= 0) return false;
  PageArray<uint32_t> resized;
  if (!resized.allocate(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                        sizeof(uint32_t))) {
    return false;
  }
  const ClientArea next{resized.data(), width, height};
  if (client.pixels != nullptr)
    copy_to_client(next, 0, 0, client.width, client.height, client.pixels, client.width);
  // The copy above has to come first, as it reads the pixels this assignment replaces. Until here
  // neither memory nor client has been touched, which is what lets a refused allocation leave both
  // as they were.
  memory = std::move(resized);
  client = next;
  return true;
}

}  // namespace brandlow
