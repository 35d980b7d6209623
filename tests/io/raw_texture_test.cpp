/*
 * Tests the decoding of a raw texture of 512 x 512 pixels into 32-bit texels, from bytes in memory
 * and from a file, as well as the fast pixel loop and the texts of the file dialog. The fixture
 * fills the texture with a marker word before a test, and a refused input must leave that marker
 * everywhere. The loops over cases call SetUp again, since a case would otherwise find the texels
 * of the one before it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "io/images.h"
#include "io/raw_texture.h"

namespace brandlow {
namespace {

// Pixel k gets the bytes 22k, 22k + 7 and 22k + 14 modulo 256, so swapped channels or a slip by
// one pixel change the texel.
std::vector<uint8_t> raw_bytes(std::size_t size) {
  std::vector<uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 3);
  return bytes;
}

struct RawTexture : ::testing::Test {
  std::unique_ptr<Images> images = std::make_unique<Images>();
  // Members are initialised in the order of their declaration, so images has to stand before this
  // pointer into it.
  uint32_t* texture = images->texture_map;
  void SetUp() override { std::fill(texture, texture + image_texels, 0xDEADBEEFu); }
  // A decoded texel has a zero fourth byte and the marker has 0xDE there, so no decoded pixel can
  // pass for an untouched one.
  bool untouched() const {
    return std::all_of(texture, texture + image_texels, [](uint32_t t) { return t == 0xDEADBEEFu; });
  }
  std::string temp_path(const char* name) const {
    return std::string(BRANDLOW_BINARY_DIR) + "/images_raw_test_" + name + ".raw";
  }
};

TEST_F(RawTexture, DecodesBlueGreenRedAndClearsFourthByte) {
  struct Case {
    std::size_t size;
    bool accepted;
  };
  // 512 * 512 * 3 = 786432 bytes are needed. One byte fewer is refused before a texel is written,
  // and bytes beyond that number are ignored.
  const Case cases[] = {{786432, true}, {786431, false}, {786432 + 1000, true}, {0, false}};
  for (const Case& c : cases) {
    SetUp();
    const std::vector<uint8_t> file = raw_bytes(c.size);
    ASSERT_EQ(load_raw_texture(file, texture), c.accepted) << c.size;
    if (!c.accepted) {
      EXPECT_TRUE(untouched()) << c.size;
      continue;
    }
    // Covers the first texels, the step from the first row to the second at 511 and 512, and the
    // last two of the 262144.
    for (int i : {0, 1, 2, 3, 510, 511, 512, 262142, 262143}) {
      // The first byte goes lowest: pixel 1 has the bytes 22, 29 and 36, which give 0x00241D16.
      const uint32_t expected = file[3 * i] | file[3 * i + 1] << 8 | file[3 * i + 2] << 16;
      EXPECT_EQ(texture[i], expected) << i;
    }
  }
}

TEST_F(RawTexture, ReadsFilesByPath) {
  struct Case {
    const char* name;
    std::size_t size;
    bool accepted;
  };
  const Case cases[] = {
      {"exact", 786432, true}, {"short", 786431, false}, {"long", 800000, true}, {"empty", 0, false}};
  for (const Case& c : cases) {
    SetUp();
    const std::string path = temp_path(c.name);
    const std::vector<uint8_t> file = raw_bytes(c.size);
    // The unnamed stream closes at the end of the statement, so the whole file is on disk before
    // it is loaded.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    const FileResult loaded = load_raw_texture_file(path, texture);
    EXPECT_EQ(static_cast<bool>(loaded), c.accepted) << c.name;
    if (!c.accepted) {
      EXPECT_STREQ(loaded.reason, "shorter than 786432 bytes (512 x 512 pixels of three bytes)");
    }
    EXPECT_EQ(untouched(), !c.accepted) << c.name;
    if (c.accepted) {
      EXPECT_EQ(texture[262143] & 0xFFu, file[3 * 262143]);
    }
    std::remove(path.c_str());
  }
  SetUp();
  // Each refusal says why, in the system's words where it has them.
  EXPECT_STREQ(load_raw_texture_file(temp_path("missing"), texture).reason, "No such file or directory");
  EXPECT_STREQ(load_raw_texture_file(std::string(BRANDLOW_BINARY_DIR), texture).reason, "Is a directory");
  EXPECT_STREQ(load_raw_texture_file("/dev/null", texture).reason, "not a regular file");
  EXPECT_TRUE(untouched());
}

// The 16-pixel path against the scalar one, for every alignment of the
// bytes and the texels: the same texels, and the words around the run
// untouched. The bytes end where the vector ends, so that a load past them
// is caught under AddressSanitizer.
TEST(RawPixels, SixteenAtATimeMatchTheScalarDecodeAndStayInsideTheRun) {
  for (std::size_t byte_offset = 0; byte_offset < 4; ++byte_offset) {
    for (std::size_t texel_offset = 0; texel_offset < 4; ++texel_offset) {
      for (std::size_t count : {16u, 32u, 64u, 528u}) {
        std::vector<uint8_t> bytes(byte_offset + 3 * count);
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 151 + (i >> 3) * 29 + 0x5A);
        // The eight spare words surround the run. With 16 texels at offset 3, words 0 to 2 and 19
        // to 23 must keep the marker.
        std::vector<uint32_t> fast(count + 8, 0xA5C3E1F7u), slow(count + 8, 0xA5C3E1F7u);
        decode_raw_pixels(bytes.data() + byte_offset, fast.data() + texel_offset, count);
        decode_raw_pixels_scalar(bytes.data() + byte_offset, slow.data() + texel_offset, count);
        for (std::size_t i = 0; i < fast.size(); ++i) {
          const bool inside = i >= texel_offset && i < texel_offset + count;
          ASSERT_EQ(fast[i], slow[i]) << byte_offset << " " << texel_offset << " " << count << " " << i;
          // Equality alone would also hold if both decoders ran over in the same way, so the outer
          // words are checked against the marker itself.
          if (!inside) {
            ASSERT_EQ(fast[i], 0xA5C3E1F7u) << i;
          }
        }
      }
    }
  }
}

TEST(RawTextureDialog, FiltersAndMessage) {
  // An ASSERT, because the checks below index both entries.
  ASSERT_EQ(raw_texture_filters.size(), 2u);
  EXPECT_STREQ(raw_texture_filters[0].description, "raw file 512X512 (*.raw)");
  EXPECT_STREQ(raw_texture_filters[0].pattern, "*.raw");
  EXPECT_STREQ(raw_texture_filters[1].description, "All files (*.*)");
  EXPECT_STREQ(raw_texture_filters[1].pattern, "*.*");
  EXPECT_STREQ(raw_texture_error_message, "Not an RAW 512X512 file or read error.");
}

}  // namespace
}  // namespace brandlow
