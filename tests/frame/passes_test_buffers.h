// Guarded view buffers for the pass tests: every buffer has sentinel
// margins before and after the view, so any write outside it shows.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "raster/raster.h"

namespace brandlow {

template <class T>
struct GuardedBuffer {
  static constexpr std::size_t margin = 4096;
  std::vector<T> cells;
  std::size_t size;
  T sentinel;
  GuardedBuffer(std::size_t n, T fill, T guard) : cells(n + 2 * margin, guard), size(n), sentinel(guard) {
    std::fill(data(), data() + n, fill);
  }
  T* data() { return cells.data() + margin; }
  bool margins_intact() const {
    return std::all_of(cells.begin(), cells.begin() + margin, [this](T c) { return c == sentinel; }) &&
           std::all_of(cells.end() - margin, cells.end(), [this](T c) { return c == sentinel; });
  }
};

}  // namespace brandlow
