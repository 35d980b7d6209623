/*
 * Checks the generated textures, the scrolling of a texture, and the bump heights with their
 * smoothing, all on the 512 x 512 maps of one Images object. Texture tests write a known pattern,
 * run one operation and compare texels with a rule restated here. Bump tests derive heights from a
 * texture or from a caller-held seed. Scrolling and smoothing work in place, so their input has to
 * be set up again before each run.
 */
#include "io/textures.h"

#include <gtest/gtest.h>

#include <memory>

#include "io/images.h"

namespace brandlow {
namespace {

struct Textures : ::testing::Test {
  std::unique_ptr<Images> images = std::make_unique<Images>();
  uint32_t* texture = images->texture_map;
  uint8_t* bumps = images->bump_map;
  // Maps are stored row by row, so v picks the row and u the column.
  uint32_t texel(int u, int v) const { return texture[v * image_size + u]; }
};

TEST_F(Textures, Generators) {
  make_stripe_texture(texture);
  for (int v : {0, 17, 511}) {
    EXPECT_EQ(texel(0, v), 0xFFFFFFFFu);
    EXPECT_EQ(texel(15, v), 0xFFFFFFFFu);
    EXPECT_EQ(texel(16, v), 0x00FF0000u);
    EXPECT_EQ(texel(31, v), 0x00FF0000u);
    EXPECT_EQ(texel(32, v), 0xFFFFFFFFu);
    EXPECT_EQ(texel(511, v), 0x00FF0000u);
  }
  make_xor_texture(texture);
  EXPECT_EQ(texel(3, 5), 6u * 0x010101u);
  // 300 ^ 44 = 256, whose low byte is 0: only the low eight bits of the XOR become the grey level.
  EXPECT_EQ(texel(300, 44), static_cast<uint32_t>((300 ^ 44) & 0xFF) * 0x010101u);
  EXPECT_EQ(texel(256, 0), 0u);  // repeats every 256 texels
  make_white_texture(texture);
  for (int i = 0; i < image_texels; ++i) ASSERT_EQ(texture[i], 0xFFFFFFFFu);
}

// The source index along one axis after a shift by d: the strip that no
// texel moves into keeps its own texels.
int source_of(int i, int d) {
  // For d = 5, indices 0 to 506 read from i + 5 and 507 to 511 keep their own. A shift of 512 or
  // more moves nothing on this axis.
  if (d > 0 && d < image_size && i < image_size - d) return i + d;
  // For d = -1, index 1 reads from 0 and index 0 keeps its own texel.
  if (d < 0 && d > -image_size && i >= -d) return i + d;
  return i;
}

TEST_F(Textures, ScrollMovesTowardsThePointerAndSmearsTheTrailingEdge) {
  struct Shift {
    int dx, dy;
  };
  const Shift shifts[] = {{1, 0},      {-1, 0},  {0, 1},   {0, -1},   {5, -7},
                          {-300, 200}, {511, 0}, {512, 0}, {0, -512}, {-9000, 3}};
  std::vector<uint32_t> before(image_texels);
  // Each texel holds its own index, so a wrong value in a failure tells where it was taken from.
  for (int i = 0; i < image_texels; ++i) before[i] = static_cast<uint32_t>(i);
  for (const Shift& s : shifts) {
    std::copy(before.begin(), before.end(), texture);
    scroll_texture(texture, s.dx, s.dy);
    for (int v = 0; v < image_size; ++v) {
      for (int u = 0; u < image_size; ++u) {
        // The axes are independent: for the shift (5, -7), texel (0, 10) comes from column 5 of
        // row 3, value 3 * 512 + 5 = 1541.
        const uint32_t expected = before[source_of(v, s.dy) * image_size + source_of(u, s.dx)];
        ASSERT_EQ(texel(u, v), expected) << s.dx << "," << s.dy << " at " << u << "," << v;
      }
    }
  }
}

TEST_F(Textures, ScrollOneLeftKeepsLastColumn) {
  for (int i = 0; i < image_texels; ++i) texture[i] = static_cast<uint32_t>(i);
  scroll_texture(texture, 1, 0);
  EXPECT_EQ(texel(0, 7), static_cast<uint32_t>(7 * 512 + 1));
  EXPECT_EQ(texel(510, 7), static_cast<uint32_t>(7 * 512 + 511));
  EXPECT_EQ(texel(511, 7), static_cast<uint32_t>(7 * 512 + 511));
}

TEST_F(Textures, TextureHeights) {
  uint16_t seed = 99;
  make_white_texture(texture);
  build_bump_map(BumpSource::texture, texture, bumps, seed);
  for (int i = 0; i < image_texels; ++i) ASSERT_EQ(bumps[i], 255) << i;  // and stays 255
  EXPECT_EQ(seed, 99);                                                   // texture heights draw nothing

  make_stripe_texture(texture);
  // Heights are taken here without smoothing, which would blur the sharp stripe edges expected
  // below.
  make_bump_heights(BumpSource::texture, texture, bumps, seed);
  for (int v : {0, 300}) {
    for (int u = 0; u < image_size; ++u) {
      // White gives 255 and pure red gives 85, in line with the mean of three channels: (255 + 0 +
      // 0) / 3.
      ASSERT_EQ(bumps[v * image_size + u], (u / 16) % 2 == 0 ? 255 : 85) << u;
    }
  }
}

TEST_F(Textures, RandomHeightsFollowTheSeed) {
  uint16_t seed = 7, replay = 7;
  make_bump_heights(BumpSource::random, texture, bumps, seed);
  for (int i = 0; i < 1000; ++i) {
    // Replays the generator by hand: 7 + 0x9248 = 0x924F, rotated right by 3 = 0xF249, and (255 *
    // 0xF249) >> 16 = 241 is the first height.
    replay = static_cast<uint16_t>(replay + 0x9248u);
    replay = static_cast<uint16_t>((replay >> 3) | (replay << 13));
    ASSERT_EQ(bumps[i], (255u * replay) >> 16) << i;
  }
  for (int i = 0; i < image_texels; ++i) ASSERT_LE(bumps[i], 254);
}

TEST_F(Textures, SmoothingWrapsInIndexOrderInPlace) {
  std::fill(bumps, bumps + image_texels, uint8_t{0});
  // A single peak at the very end of the map makes every non-zero height elsewhere a result of
  // smoothing, and those near texel 0 a result of wrapping.
  bumps[image_texels - 1] = 255;  // the last texel
  smooth_bump_map(bumps);
  // Its right neighbour in index order is texel 0 and the row below wraps to
  // row 0 (texel 511). In place, each pass already carries the new values
  // on to the following texels.
  const int expected[][2] = {{0, 17},
                             {1, 10},
                             {2, 4},
                             {3, 1},
                             {4, 0},
                             {511, 17},
                             {1023, 10},
                             {image_texels - 2, 17},
                             {256 * image_size + 256, 0}};
  // Each pair is a texel index and its height. The peak fades over texels 0 to 4 as 17, 10, 4, 1,
  // 0, and the middle of the map stays 0.
  for (const auto& e : expected) EXPECT_EQ(bumps[e[0]], e[1]) << e[0];
}

}  // namespace
}  // namespace brandlow
