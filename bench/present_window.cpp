// Presentation of a whole client area in a real SDL window: every pass
// copies a changed 1920 x 1110 picture into the client area and presents
// it. Prints the medians of the copy and of the present, in milliseconds.
//
//   bench_present_window [PASSES]
//
// Needs a display; bench/present starts a virtual one when none is set.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/sdl/sdl_platform.h"

namespace {

constexpr int client_width = 1920;
constexpr int client_height = 1110;

double median_ms(std::vector<uint64_t> ns) {
  if (ns.empty()) return 0;
  std::sort(ns.begin(), ns.end());
  const std::size_t n = ns.size();
  const double middle = static_cast<double>(ns[n / 2]);
  return (n % 2 == 1 ? middle : (static_cast<double>(ns[n / 2 - 1]) + middle) / 2) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  const int passes = argc > 1 ? std::atoi(argv[1]) : 300;
  brandlow::SdlPlatform platform;
  if (!platform.ready()) {
    std::fprintf(stderr, "bench_present_window: no display available\n");
    return 1;
  }
  if (!platform.create_window(client_width, client_height, "Brandlow present bench")) {
    std::fprintf(stderr, "bench_present_window: no window\n");
    return 1;
  }
  // Two pictures that differ in every pixel, so every pass changes all of it.
  const std::size_t count = std::size_t{client_width} * client_height;
  std::vector<uint32_t> pictures[2] = {std::vector<uint32_t>(count), std::vector<uint32_t>(count)};
  for (std::size_t i = 0; i < count; ++i) {
    pictures[0][i] = static_cast<uint32_t>(i * 2654435761u) & 0x00FFFFFFu;
    pictures[1][i] = ~pictures[0][i] & 0x00FFFFFFu;
  }
  std::vector<uint64_t> copy_ns, present_ns;
  for (int pass = 0; pass < passes + 10; ++pass) {
    while (platform.peek_message()) platform.get_message();
    const uint64_t start = platform.clock_ns();
    platform.copy_bitmap(0, 0, client_width, client_height, pictures[pass & 1].data(), client_width);
    const uint64_t copied = platform.clock_ns();
    platform.present();
    const uint64_t presented = platform.clock_ns();
    if (pass < 10) continue;  // the first presents map the window
    copy_ns.push_back(copied - start);
    present_ns.push_back(presented - copied);
  }
  std::printf("client=%dx%d passes=%d copy_median_ms=%.3f present_median_ms=%.3f\n", client_width,
              client_height, passes, median_ms(copy_ns), median_ms(present_ns));
  return 0;
}
