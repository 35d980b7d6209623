// Texture and environment mapping: the refused coordinates, the whole-image
// wrap, the texel products of models 6 and 7, and clipping.
#include "raster/mapped.h"

#include <gtest/gtest.h>

#include <random>

#include "raster/bump.h"
#include "raster/texels.h"
#include "reference_pixels.h"
#include "setup_fixture.h"

namespace brandlow {
namespace {

using test::raw7;
using test::raw8;
using test::TestTarget;

// This right triangle with legs of 8 covers 8 pixels in row 0, 7 in row 1 and so on down to 1 in
// row 7. That makes 36 in all, the count that the whole-face tests expect.
const PackedPoint square_half[3] = {pack_point(0, 0), pack_point(8, 0), pack_point(0, 8)};

TEST(Mapped, InterpolatesTheTexelAcrossTheFace) {
  const auto image = test::index_image();
  TestTarget t(16, 16);
  const int16_t depth[3] = {3, 3, 3};
  // Both coordinates run over 8 texels along an edge of 8 pixels, so one pixel step is one texel
  // step and pixel (x, y) must show texel (100 + x, 40 + y) exactly. Another ratio would bring
  // rounding into the expected value.
  const MapCoords uv[3] = {{100, 40}, {108, 40}, {100, 48}};
  draw_mapped_triangle(t.target(), t.whole(), square_half, depth, uv, image.data());
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8 - y; ++x) {
      EXPECT_EQ(t.pixel(x, y), image[(40 + y) * 512 + 100 + x]) << x << "," << y;
      // Depth is kept with 8 fraction bits, so a constant vertex depth of 3 is stored as 768.
      EXPECT_EQ(t.cell(x, y), 3u * 256u);
    }
  EXPECT_EQ(t.written_count(), 36);
}

TEST(Mapped, RefusesAFaceWithACoordinateOf512OrMore) {
  const auto image = test::index_image();
  struct Case {
    MapCoords uv[3];
    bool draws;
  };
  // The limit applies to u and v at each vertex by itself: the refused cases put one bad value in
  // the first, third and second vertex in turn. 511 is the largest coordinate that still draws.
  const Case cases[] = {
      {{{511, 511}, {0, 0}, {511, 0}}, true},
      {{{512, 0}, {0, 0}, {0, 0}}, false},
      {{{0, 0}, {0, 0}, {0, 512}}, false},
      {{{0, 0}, {0xffff, 0}, {0, 0}}, false},  // negative as a signed 16-bit value
  };
  for (const Case& c : cases) {
    TestTarget t(16, 16);
    const int16_t depth[3] = {1, 1, 1};
    draw_mapped_triangle(t.target(), t.whole(), square_half, depth, c.uv, image.data());
    // A refused face must write nothing at all, not just leave out the part near the bad vertex.
    EXPECT_EQ(t.written_count() > 0, c.draws) << c.uv[0].u << " " << c.uv[1].u << " " << c.uv[2].v;
  }
}

TEST(Mapped, TexelAddressWrapsThroughTheWholeImage) {
  struct Case {
    int32_t u, v;  // texels
    uint32_t index;
  };
  // The index is v x 512 + u taken modulo 512 x 512, so a column overrun carries into the next row
  // instead of wrapping within its own. For (512, 5) that is 2560 + 512 = 3072, the start of row
  // 6.
  const Case cases[] = {
      {512, 5, 6 * 512},            // column 0 of the next row
      {510, 255, 255 * 512 + 510},  // normal (1, 0): row 255, column 510
      {0, 512, 0},                  // past the last row: the first
      {-1, 0, 512 * 512 - 1},       // before the first texel: the last
  };
  const auto image = test::index_image();
  for (const Case& c : cases) {
    const Fixed24_8 u = from_int<Fixed24_8>(c.u), v = from_int<Fixed24_8>(c.v);
    EXPECT_EQ(texel_index(u, v), c.index);
    TestTarget t(8, 1);
    // Both ends hold the same u and v, so the step is zero and the single pixel shows the
    // addressed texel without any interpolation.
    draw_mapped_span(t.target(), t.whole(), 0, {0, u, v, raw8(0)}, {1, u, v, raw8(0)}, image.data());
    EXPECT_EQ(t.pixel(0, 0), image[c.index]);
  }
  // The largest raw v is row 8388607, and that times 512 no longer fits a signed 32-bit integer.
  // The index must still land inside the image for such extremes.
  EXPECT_LT(texel_index(raw8(INT32_MIN), raw8(INT32_MAX)), 512u * 512u);
}

TEST(DoubleMapped, WhiteTimesBlue200Gives199) {
  // Both images are uniform, so the product is the same wherever the coordinates point. The
  // environment's fourth byte is 0, which shows that the 0xff expected in the frame does not come
  // from the product.
  const std::vector<uint32_t> environment(512 * 512, 0x000000c8), texture(512 * 512, 0xffffffff);
  TestTarget t(16, 16);
  const int16_t depth[3] = {2, 2, 2};
  const MapCoords env[3] = {{10, 10}, {200, 10}, {10, 300}}, tex[3] = {{0, 0}, {511, 0}, {0, 511}};
  draw_double_mapped_triangle(t.target(), t.whole(), square_half, depth, env, tex, environment.data(),
                              texture.data());
  EXPECT_EQ(t.pixel(1, 1), 0xff0000c7u);  // (200 x 255) >> 8 = 199, fourth byte 0xff
  EXPECT_EQ(t.written_count(), 36);
}

TEST(DoubleMapped, MapStepsScaleBy255) {
  // The environment u advances 255/256 of a texel per row along the long
  // edge, so row 8 of a 16-row edge from 0 to 16 reads column 7, not 8.
  const auto environment = test::index_image();
  // A white texture lowers each nonzero environment byte by one, since (b x 255) >> 8 is b - 1 for
  // b from 1 to 255. The expected value therefore goes through modulate_bytes too.
  const std::vector<uint32_t> texture(512 * 512, 0xffffffff);
  TestTarget t(32, 32);
  const PackedPoint p[3] = {pack_point(0, 0), pack_point(16, 16), pack_point(0, 16)};
  const int16_t depth[3] = {};
  // v stays 0 at all three vertices, so the texel index equals the environment column. On rows 1
  // to 15 of the long edge, (255 x y) >> 8 is y - 1.
  const MapCoords env[3] = {{0, 0}, {0, 0}, {16, 0}}, tex[3] = {};
  draw_double_mapped_triangle(t.target(), t.whole(), p, depth, env, tex, environment.data(), texture.data());
  // The long edge AC runs down column 0; 16 x 255 x rcp(16), rounded, is about 255.
  for (int y = 1; y < 16; ++y)
    EXPECT_EQ(t.pixel(0, y), modulate_bytes(environment[(255 * y) >> 8], 0xffffffff) | 0xff000000u) << y;
}

TEST(GouraudTextured, FullColourTimesTexel128Gives127AndDepthTimes128) {
  const std::vector<uint32_t> texture(512 * 512, 0x00804020);
  TestTarget t(16, 16);
  const GouraudVertex v[3] = {{255, 255, 255, 7}, {255, 255, 255, 7}, {255, 255, 255, 7}};
  const MapCoords uv[3] = {{0, 0}, {100, 0}, {0, 100}};
  draw_gouraud_textured_triangle(t.target(), t.whole(), square_half, v, uv, texture.data());
  // Per byte, (128 x 255) >> 8 = 127, (64 x 255) >> 8 = 63 and (32 x 255) >> 8 = 31, which are 7f,
  // 3f and 1f. The fourth byte is 0 here, unlike in the double mapped family.
  EXPECT_EQ(t.pixel(2, 3), 0x007f3f1fu);
  // This family stores depth with 7 fraction bits, so its cells are half those of a plain mapped
  // face of equal depth.
  EXPECT_EQ(t.cell(2, 3), 7u * 128u);
}

// A span that starts left of the view shows at each visible pixel what the
// unclipped span shows there.
TEST(MappedSpans, LeftClipKeepsInterpolatedValues) {
  const auto image = test::index_image(1), other = test::index_image(2);
  std::mt19937 rng(11);
  const auto bump = test::random_bump(rng);
  using Draw = void (*)(TestTarget&, int32_t, int32_t, const std::vector<uint32_t>&,
                        const std::vector<uint32_t>&, const std::vector<uint8_t>&);
  // The lambdas capture nothing, so they convert to plain function pointers of one signature. Each
  // fixes its end values and leaves the two end columns open, so that the same span can be drawn
  // shifted.
  const Draw draws[] = {
      [](TestTarget& t, int32_t l, int32_t r, const auto& im, const auto&, const auto&) {
        draw_mapped_span(t.target(), t.whole(), 0, {l, raw8(0), raw8(9000), raw8(100)},
                         {r, raw8(40000), raw8(2000), raw8(90000)}, im.data());
      },
      [](TestTarget& t, int32_t l, int32_t r, const auto& im, const auto&, const auto&) {
        draw_gouraud_textured_span(
            t.target(), t.whole(), 0, {l, raw8(0), raw8(9000), raw8(65280), raw8(0), raw8(7000), raw7(10)},
            {r, raw8(65280), raw8(100), raw8(0), raw8(30000), raw8(900), raw7(70000)}, im.data());
      },
      [](TestTarget& t, int32_t l, int32_t r, const auto& im, const auto& o, const auto&) {
        draw_double_mapped_span(
            t.target(), t.whole(), 0, {l, raw8(100), raw8(0), raw8(9000), raw8(30000), raw8(500)},
            {r, raw8(90000), raw8(40000), raw8(2000), raw8(100), raw8(60000)}, im.data(), o.data());
      },
      [](TestTarget& t, int32_t l, int32_t r, const auto& im, const auto&, const auto& b) {
        draw_bump_span(t.target(), t.whole(), 0, {l, raw8(100), raw8(0), raw8(9000), raw8(30000), raw8(500)},
                       {r, raw8(90000), raw8(40000), raw8(2000), raw8(100), raw8(60000)}, im.data(),
                       b.data());
      },
      [](TestTarget& t, int32_t l, int32_t r, const auto& im, const auto& o, const auto& b) {
        // The bump map comes before the second image in this call, the reverse of the lambda's own
        // parameter order.
        draw_bump_textured_span(
            t.target(), t.whole(), 0,
            {l, raw8(100), raw8(0), raw8(9000), raw8(30000), raw8(500), raw8(700), raw8(800)},
            {r, raw8(90000), raw8(40000), raw8(2000), raw8(100), raw8(60000), raw8(30000), raw8(9000)},
            im.data(), b.data(), o.data());
      },
  };
  int family = 0;
  for (Draw draw : draws) {
    TestTarget clipped(32, 1), whole(64, 1);
    // Both spans are 50 columns long and so have equal steps. Clipping must advance the start by
    // 20 whole steps: column 0 here has to equal column 20 of the unclipped span, bit for bit.
    draw(clipped, -20, 30, image, other, bump);
    draw(whole, 0, 50, image, other, bump);
    for (int x = 0; x < 30; ++x) {
      ASSERT_EQ(clipped.pixel(x, 0), whole.pixel(x + 20, 0)) << family << " " << x;
      ASSERT_EQ(clipped.cell(x, 0), whole.cell(x + 20, 0)) << family << " " << x;
    }
    // The right end is exclusive, so columns 0 to 29 are written.
    EXPECT_EQ(clipped.written_count(), 30);
    ++family;
  }
}

// Random spans, clipped by the band, with coordinates that run off the
// image's rows and depths that pass and fail: the groups of four and the
// one-by-one twin both write what the plain rule gives.
TEST(MappedSpans, SimdSpanAndScalarTwinFollowThePlainRule) {
  const auto image = test::index_image(7);
  std::mt19937 rng(5);
  // Columns range from -30 to 89, and a may lie right of b or on it. Texel coordinates reach about
  // 2048 either side of zero, four image heights. Braced initialisers are evaluated left to right,
  // which keeps the random sequence reproducible.
  auto end = [&] {
    return MappedSpanEnd{int32_t(rng() % 120) - 30, raw8(int32_t(rng() % (1 << 20)) - (1 << 19)),
                         raw8(int32_t(rng() % (1 << 20)) - (1 << 19)),
                         raw8(int32_t(rng() % (1 << 24)) - (1 << 23))};
  };
  for (int n = 0; n < 500; ++n) {
    TestTarget simd(64, 4), scalar(64, 4), plain(64, 4);
    // All three targets start from the same random cells, so any later difference comes from the
    // drawing.
    for (size_t i = 0; i < simd.depth.size(); ++i) simd.depth[i] = scalar.depth[i] = plain.depth[i] = rng() % (1 << 24);
    // Row 4 is one past the band and the target, so that about a fifth of the spans must draw
    // nothing.
    const int32_t y = int32_t(rng() % 5);
    const auto a = end(), b = end();
    const Band band{0, 4, 8, 56};
    draw_mapped_span(simd.target(), band, y, a, b, image.data());
    draw_mapped_span_scalar(scalar.target(), band, y, a, b, image.data());
    // The reference takes raw integers in the order column, u, v, depth.
    const int32_t pa[4] = {a.column, raw(a.u), raw(a.v), raw(a.depth)},
                  pb[4] = {b.column, raw(b.u), raw(b.v), raw(b.depth)};
    test::reference_mapped_span(plain, band, y, pa, pb, image.data());
    // Comparing whole buffers also catches writes outside the band's columns 8 to 55 and at pixels
    // that fail the depth test.
    ASSERT_EQ(simd.frame, plain.frame) << n;
    ASSERT_EQ(simd.depth, plain.depth) << n;
    ASSERT_EQ(scalar.frame, plain.frame) << n;
    ASSERT_EQ(scalar.depth, plain.depth) << n;
  }
}

TEST(Texels, SimdModulateAndScalarTwinFollowThePlainRule) {
  std::mt19937 rng(13);
  for (int n = 0; n < 20000; ++n) {
    const uint32_t a = rng(), b = rng();
    ASSERT_EQ(modulate_bytes(a, b), test::reference_byte_product(a, b)) << a << " " << b;
    ASSERT_EQ(modulate_bytes_scalar(a, b), test::reference_byte_product(a, b)) << a << " " << b;
  }
  // The upper three bytes stay 0 because a zero byte gives a zero product, even against 255.
  EXPECT_EQ(modulate_bytes(0xffffffff, 0x000000c8), 0x000000c7u);
}

}  // namespace
}  // namespace brandlow
