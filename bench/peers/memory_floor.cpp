// memory_floor: the least time a frame of the view can take, writing its
// colour and depth buffers once with memset, with neither in the cache.
//   memory_floor [--size WxH] [--rounds N]
// Prints floor_ms=F, the median over the rounds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t eviction_bytes = std::size_t{256} << 20;  // larger than any last-level cache

bool parse_count(const char* text, long low, long high, long& out) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < low || value > high) return false;
  out = value;
  return true;
}

bool parse_size(const std::string& text, long& width, long& height) {
  const std::size_t x = text.find('x');
  return x != std::string::npos && parse_count(text.substr(0, x).c_str(), 1, 16384, width) &&
         parse_count(text.substr(x + 1).c_str(), 1, 16384, height);
}

}  // namespace

int main(int argc, char** argv) {
  long width = 1520, height = 980, rounds = 15;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool good = i + 1 < argc && ((arg == "--size" && parse_size(argv[i + 1], width, height)) ||
                                       (arg == "--rounds" && parse_count(argv[i + 1], 1, 1000, rounds)));
    if (!good) {
      std::fprintf(stderr, "usage: memory_floor [--size WxH] [--rounds N]\n");
      return 2;
    }
    ++i;
  }
  const std::size_t buffer_bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  // Vectors touch every page once here, so the rounds time writes, not page faults.
  std::vector<unsigned char> colour(buffer_bytes), depth(buffer_bytes), eviction(eviction_bytes);
  std::vector<double> round_ms;
  for (long round = 0; round < rounds; ++round) {
    std::memset(eviction.data(), static_cast<int>(round), eviction.size());
    const auto start = std::chrono::steady_clock::now();
    std::memset(colour.data(), 0, colour.size());
    std::memset(depth.data(), 0x13, depth.size());
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    round_ms.push_back(spent.count());
    // Keep the stores from being dropped as dead.
    if (colour[buffer_bytes / 2] != 0 || depth[buffer_bytes / 3] != 0x13) return 1;
  }
  std::sort(round_ms.begin(), round_ms.end());
  const std::size_t n = round_ms.size();
  const double median = n % 2 == 1 ? round_ms[n / 2] : (round_ms[n / 2 - 1] + round_ms[n / 2]) / 2;
  std::printf("floor_ms=%.3f\n", median);
  return 0;
}
