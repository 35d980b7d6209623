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

}  // namespace

void copy_to_client(const ClientArea& client, int x, int y, int width, int height,
                    const uint32_t* source, int pitch) {
  if (client.pixels == nullptr || source == nullptr || pitch < width) return;
  const Clip c = clip_to(client, x, y, width, height);
  if (c.x0 >= c.x1 || c.y0 >= c.y1) return;
  const std::size_t count = static_cast<std::size_t>(c.x1 - c.x0);
  for (int row = c.y0; row < c.y1; ++row) {
    const uint32_t* from =
        source + static_cast<std::size_t>(row - c.y0 + c.skip_y) * static_cast<std::size_t>(pitch) +
        static_cast<std::size_t>(c.skip_x);
    uint32_t* to = client.pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(client.width) +
                   static_cast<std::size_t>(c.x0);
    std::memcpy(to, from, count * sizeof(uint32_t));
  }
}

void fill_client(const ClientArea& client, int x, int y, int width, int height, uint32_t colour) {
  if (client.pixels == nullptr) return;
  const Clip c = clip_to(client, x, y, width, height);
  for (int row = c.y0; row < c.y1; ++row) {
    uint32_t* line = client.pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(client.width);
    std::fill(line + c.x0, line + c.x1, colour);
  }
}

}  // namespace brandlow
