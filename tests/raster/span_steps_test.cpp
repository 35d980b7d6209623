// The per-pixel steps of every fixed-point span family, seen through its
// pixels and depth cells: which quantities truncate and which round, and the
// values at the first pixel after the left clip. A whole frame cannot show
// these: a step off by one 256th changes a pixel only on some spans.
#include <gtest/gtest.h>

#include <bit>
#include <functional>

#include "raster/bump.h"
#include "raster/flat_gouraud.h"
#include "raster/mapped.h"
#include "setup_fixture.h"

namespace brandlow {
namespace {

using test::raw7;
using test::raw8;
using test::TestTarget;

// Each byte of a times the matching byte of b, shifted right by 8.
uint32_t byte_product(uint32_t a, uint32_t b) {
  uint32_t out = 0;
  for (int s = 0; s < 32; s += 8) out |= ((((a >> s) & 0xff) * ((b >> s) & 0xff)) >> 8) << s;
  return out;
}

struct Images {
  std::vector<uint32_t> environment = test::index_image(1);
  std::vector<uint32_t> texture = test::index_image(2);
  std::vector<uint8_t> flat_bump = std::vector<uint8_t>(512 * 512, 0);
  uint32_t env(int row, int column) const { return environment[row * 512 + column]; }
  uint32_t tex(int row, int column) const { return texture[row * 512 + column]; }
};

struct PixelCase {
  const char* what;
  std::function<void(TestTarget&, const Images&)> draw;  // one span on row 0
  int x;
  int32_t cell;  // the depth cell at x
  std::function<uint32_t(const Images&)> pixel;
};

void check(const PixelCase& c, const Images& im) {
  SCOPED_TRACE(c.what);
  TestTarget t(16, 1);
  c.draw(t, im);
  EXPECT_EQ(int32_t(t.cell(c.x, 0)), c.cell);
  EXPECT_EQ(t.pixel(c.x, 0), c.pixel(im));
}

// Spans from column 0 to 4 (R - L = 4). Every quantity goes up by 1023
// (3.996 in 8.8) or down by it, and the depth by 7 or -7:
//   truncated: 1023 / 4 = 255.75 -> 255, -255; 7 / 4 = 1.75 -> 1, -1
//   rounded:                    -> 256, -256;            -> 2, -2
// so at x = 1 a coordinate rising from 0 reads texel 0 (truncated) or 1
// (rounded), one falling from 1023 reads texel 2 (768 >> 8 = 3 truncated,
// 767 >> 8 = 2 rounded).
TEST(SpanSteps, EachFamilyTruncatesOrRoundsItsSteps) {
  const Images im;
  const Band band{0, 1, 0, 16};
  const Fixed24_8 white_colour = from_int<Fixed24_8>(255);  // channel 255 at both ends
  const PixelCase cases[] = {
      // Models 3 and 5: u, v and depth truncate.
      {"mapped",
       [&](TestTarget& t, const Images& i) {
         draw_mapped_span(t.target(), band, 0, {0, raw8(0), raw8(1023), raw8(0)},
                          {4, raw8(1023), raw8(0), raw8(7)}, i.environment.data());
       },
       1, 1, [](const Images& i) { return i.env(3, 0); }},
      // Model 6: channels, u, v and depth (x 128) truncate.
      {"gouraud textured",
       [&](TestTarget& t, const Images& i) {
         draw_gouraud_textured_span(
             t.target(), band, 0, {0, white_colour, white_colour, white_colour, raw8(0), raw8(1023), raw7(0)},
             {4, white_colour, white_colour, white_colour, raw8(1023), raw8(0), raw7(-7)}, i.texture.data());
       },
       1, -1, [](const Images& i) { return byte_product(i.tex(3, 0), 0x00ffffff); }},
      // The channels alone: 51199 / 4 = 12799.75 truncates to 12799, so x = 1
      // holds channel 49 (12799 >> 8), not 50; times a white texel: 48.
      {"gouraud textured channel",
       [&](TestTarget& t, const Images&) {
         const std::vector<uint32_t> white(512 * 512, 0xffffffff);
         draw_gouraud_textured_span(
             t.target(), band, 0, {0, raw8(0), raw8(0), raw8(0), raw8(0), raw8(0), raw7(0)},
             {4, raw8(51199), raw8(0), raw8(0), raw8(0), raw8(0), raw7(0)}, white.data());
       },
       1, 0, [](const Images&) { return 48u; }},
      // Model 7: the four map coordinates round, the depth truncates.
      {"double mapped",
       [&](TestTarget& t, const Images& i) {
         draw_double_mapped_span(t.target(), band, 0, {0, raw8(0), raw8(0), raw8(1023), raw8(0), raw8(1023)},
                                 {4, raw8(7), raw8(1023), raw8(0), raw8(1023), raw8(0)}, i.environment.data(),
                                 i.texture.data());
       },
       1, 1, [](const Images& i) { return byte_product(i.env(2, 1), i.tex(2, 1)) | 0xff000000u; }},
      // Model 4: the map coordinates round, the depth truncates; the
      // environment row comes from its u, the column from its v.
      {"bump",
       [&](TestTarget& t, const Images& i) {
         draw_bump_span(t.target(), band, 0, {0, raw8(0), raw8(0), raw8(0), raw8(0), raw8(1023)},
                        {4, raw8(-7), raw8(0), raw8(0), raw8(1023), raw8(0)}, i.environment.data(),
                        i.flat_bump.data());
       },
       1, -1, [](const Images& i) { return i.env(1, 2); }},
      // Model 8: everything rounds, the depth too.
      {"bump textured",
       [&](TestTarget& t, const Images& i) {
         draw_bump_textured_span(t.target(), band, 0,
                                 {0, raw8(0), raw8(0), raw8(0), raw8(0), raw8(1023), raw8(0), raw8(1023)},
                                 {4, raw8(7), raw8(0), raw8(0), raw8(1023), raw8(0), raw8(1023), raw8(0)},
                                 i.environment.data(), i.flat_bump.data(), i.texture.data());
       },
       1, 2, [](const Images& i) { return byte_product(i.env(1, 2), i.tex(2, 1)); }},
      // Model 1: the depth truncates toward zero.
      {"flat",
       [&](TestTarget& t, const Images&) {
         draw_flat_span(t.target(), band, 0, {0, raw8(0)}, {4, raw8(-7)}, 0x123456);
       },
       1, -1, [](const Images&) { return 0xff123456u; }},
      // Models 0 and 2: the depth steps by (-7 x trunc(32768 / 4)) >> 15,
      // an arithmetic shift: -2; blue by (255 x 8192) >> 7 = 16320, 63 at x = 1.
      {"gouraud",
       [&](TestTarget& t, const Images&) {
         draw_gouraud_span(t.target(), band, 0, {0, 0, 0, 0, raw8(0)}, {4, 255, 0, 0, raw8(-7)});
       },
       1, -2, [](const Images&) { return 63u; }},
  };
  for (const PixelCase& c : cases) check(c, im);
}

// Spans from column -3 to 5, clipped at the band's first column 0: the first
// visible pixel carries each quantity advanced by its step times 3.
TEST(SpanSteps, LeftClipAdvancesEachFamilyByItsStep) {
  const Images im;
  const Band band{0, 1, 0, 16};
  const PixelCase cases[] = {
      // Gouraud: r = 32768 / 8 = 4096, blue step (255 x 4096) >> 7 = 8160.
      // The clip advances the integer channel by (8160 x 3) >> 8 = 95 and
      // only then makes it 8.8 (24320), so x = 1 shows (24320 + 8160) >> 8 =
      // 126, where stepping the unclipped 8.8 value would show 127. Depth:
      // (800 x 4096) >> 15 = 100 per pixel, 300 at x = 0, 400 at x = 1.
      {"gouraud at 0",
       [&](TestTarget& t, const Images&) {
         draw_gouraud_span(t.target(), band, 0, {-3, 0, 0, 0, raw8(0)}, {5, 255, 0, 0, raw8(800)});
       },
       0, 300, [](const Images&) { return 95u; }},
      {"gouraud at 1",
       [&](TestTarget& t, const Images&) {
         draw_gouraud_span(t.target(), band, 0, {-3, 0, 0, 0, raw8(0)}, {5, 255, 0, 0, raw8(800)});
       },
       1, 400, [](const Images&) { return 126u; }},
      {"gouraud at 2",
       [&](TestTarget& t, const Images&) {
         draw_gouraud_span(t.target(), band, 0, {-3, 0, 0, 0, raw8(0)}, {5, 255, 0, 0, raw8(800)});
       },
       2, 500, [](const Images&) { return 158u; }},
      // Mapped: u 0 -> 2047 steps by 255 (truncated), 765 at x = 0: column 2.
      // Depth 0 -> 85: 10 per pixel, 30 at x = 0.
      {"mapped",
       [&](TestTarget& t, const Images& i) {
         draw_mapped_span(t.target(), band, 0, {-3, raw8(0), raw8(0), raw8(0)},
                          {5, raw8(2047), raw8(0), raw8(85)}, i.environment.data());
       },
       0, 30, [](const Images& i) { return i.env(0, 2); }},
      {"gouraud textured",
       [&](TestTarget& t, const Images& i) {
         draw_gouraud_textured_span(
             t.target(), band, 0, {-3, raw8(65280), raw8(65280), raw8(65280), raw8(0), raw8(0), raw7(0)},
             {5, raw8(65280), raw8(65280), raw8(65280), raw8(2047), raw8(0), raw7(85)}, i.texture.data());
       },
       0, 30, [](const Images& i) { return byte_product(i.tex(0, 2), 0x00ffffff); }},
      // Rounded map steps: 2047 / 8 = 255.875 -> 256, 768 at x = 0: texel 3.
      {"double mapped",
       [&](TestTarget& t, const Images& i) {
         draw_double_mapped_span(t.target(), band, 0, {-3, raw8(0), raw8(0), raw8(0), raw8(0), raw8(0)},
                                 {5, raw8(85), raw8(2047), raw8(0), raw8(2047), raw8(0)},
                                 i.environment.data(), i.texture.data());
       },
       0, 30, [](const Images& i) { return byte_product(i.env(0, 3), i.tex(0, 3)) | 0xff000000u; }},
      {"bump",
       [&](TestTarget& t, const Images& i) {
         draw_bump_span(t.target(), band, 0, {-3, raw8(0), raw8(0), raw8(0), raw8(0), raw8(0)},
                        {5, raw8(85), raw8(0), raw8(0), raw8(2047), raw8(0)}, i.environment.data(),
                        i.flat_bump.data());
       },
       0, 30, [](const Images& i) { return i.env(3, 0); }},
      // Rounded depth step: 85 / 8 = 10.625 -> 11, 33 at x = 0.
      {"bump textured",
       [&](TestTarget& t, const Images& i) {
         draw_bump_textured_span(t.target(), band, 0,
                                 {-3, raw8(0), raw8(0), raw8(0), raw8(0), raw8(0), raw8(0), raw8(0)},
                                 {5, raw8(85), raw8(0), raw8(0), raw8(2047), raw8(0), raw8(2047), raw8(0)},
                                 i.environment.data(), i.flat_bump.data(), i.texture.data());
       },
       0, 33, [](const Images& i) { return byte_product(i.env(3, 0), i.tex(0, 3)); }},
      {"flat",
       [&](TestTarget& t, const Images&) {
         draw_flat_span(t.target(), band, 0, {-3, raw8(0)}, {5, raw8(85)}, 0x123456);
       },
       0, 30, [](const Images&) { return 0xff123456u; }},
  };
  for (const PixelCase& c : cases) check(c, im);

  // The float flat span: depth 0 -> 8.0 is 1.0 per pixel, 3.0 at x = 0.
  TestTarget t(16, 1, std::bit_cast<uint32_t>(depth_clear_float));
  draw_flat_span_float(t.target(), 0, {-3, 0.0f}, {5, 8.0f}, 0x123456);
  EXPECT_EQ(std::bit_cast<float>(t.cell(0, 0)), 3.0f);
  EXPECT_EQ(std::bit_cast<float>(t.cell(4, 0)), 7.0f);
  EXPECT_EQ(t.cell(5, 0), std::bit_cast<uint32_t>(depth_clear_float));
}

}  // namespace
}  // namespace brandlow
