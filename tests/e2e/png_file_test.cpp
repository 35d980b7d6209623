// The program's PNG pictures read back by a reader of its own: every pixel,
// channel order, rows and sizes, with and without alpha.
#include "shell/png_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "e2e_fixture.h"
#include "png_reader.h"

namespace brandlow::e2e {
namespace {

// Red, green, blue and alpha all differ from each other and from pixel to
// pixel, so a swapped channel, a shifted row or a lost column shows.
std::vector<uint32_t> pattern(int width, int height) {
  std::vector<uint32_t> pixels(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t a = (x * 53 + y * 29 + 3) & 255, r = (x * 37 + y * 11 + 200) & 255;
      const uint32_t g = (x * 5 + y * 101 + 7) & 255, b = (x * 71 + y * 3 + 90) & 255;
      pixels[static_cast<std::size_t>(y) * width + x] = a << 24 | r << 16 | g << 8 | b;
    }
  }
  return pixels;
}

std::vector<uint8_t> file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(E2e, PngPicturesReadBackPixelForPixel) {
  struct Size {
    int width, height;
  };
  const Size sizes[] = {{1, 1}, {3, 2}, {2, 5}, {7, 7}, {33, 17}, {255, 3}};
  for (const PngChannels channels : {PngChannels::rgb, PngChannels::rgba}) {
    for (const PngCompression compression : {PngCompression::usual, PngCompression::fastest}) {
      for (const Size size : sizes) {
        const std::vector<uint32_t> pixels = pattern(size.width, size.height);
        const std::filesystem::path path = folder_ / "picture.png";
        const bool rgba = channels == PngChannels::rgba;
        const std::string what = std::string(rgba ? "RGBA " : "RGB ") +
                                 (compression == PngCompression::usual ? "usual " : "fastest ") +
                                 std::to_string(size.width) + "x" + std::to_string(size.height);
        ASSERT_TRUE(write_png(path.string(), pixels.data(), size.width, size.height, channels, compression))
            << what;
        // The same bytes in memory as in the file.
        EXPECT_EQ(encode_png(pixels.data(), size.width, size.height, channels, compression), file_bytes(path))
            << what;
        const std::optional<PngPicture> read = read_png(path.string(), PngAlpha::keep);
        ASSERT_TRUE(read) << what;
        EXPECT_EQ(read->width, size.width) << what;
        EXPECT_EQ(read->height, size.height) << what;
        // RGB ignores the top byte and is opaque; RGBA keeps it as alpha.
        std::vector<uint32_t> expected = pixels;
        if (!rgba) {
          for (uint32_t& p : expected) p = (p & 0x00FFFFFF) | 0xFF000000;
        }
        ASSERT_EQ(read->pixels.size(), expected.size()) << what;
        int differing = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
          if (read->pixels[i] != expected[i] && differing++ == 0) {
            ADD_FAILURE() << what << ": pixel " << i << " reads 0x" << std::hex << read->pixels[i]
                          << ", not 0x" << expected[i];
          }
        }
        EXPECT_EQ(differing, 0) << what;
      }
    }
  }
}

TEST_F(E2e, PngThatCannotBeWrittenIsRefusedAndLeavesNothing) {
  const std::vector<uint32_t> pixels = pattern(3, 3);
  const std::filesystem::path missing = folder_ / "no-folder" / "picture.png";
  EXPECT_FALSE(write_png(missing.string(), pixels.data(), 3, 3));
  EXPECT_FALSE(std::filesystem::exists(missing));
  EXPECT_FALSE(write_png((folder_ / "empty.png").string(), pixels.data(), 0, 3));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "empty.png"));
  EXPECT_TRUE(encode_png(pixels.data(), 3, 0).empty());
  EXPECT_TRUE(std::filesystem::is_empty(folder_));  // no temporary file left behind
}

}  // namespace
}  // namespace brandlow::e2e
