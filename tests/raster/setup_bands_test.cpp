// Every fixed-point family: two half-bands draw exactly what one call over
// the whole view draws, and a call never writes outside its band, on random
// triangles including extreme positions and map coordinates.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "raster/bump.h"
#include "raster/flat_gouraud.h"
#include "raster/mapped.h"
#include "setup_fixture.h"

namespace brandlow {
namespace {

using test::TestTarget;

// Puts seven fixed-point triangle families behind one call signature, so the same random faces and
// the same checks apply to each. An Inputs carries enough for any family, random_inputs() fills
// it, and families() wraps each draw function to pick out the parts it needs. Two tests draw
// triangles through these wrappers and inspect the target afterwards. The last test bypasses them
// and calls the span functions directly, the float flat span included, with ends that no triangle
// set-up has produced.
struct Inputs {
  PackedPoint p[3];
  int16_t depth[3];
  GouraudVertex colour[3];
  MapCoords env[3], tex[3];
};

// The bump map starts empty, unlike the two index images. A test must fill it from its generator
// before a bump family draws, because the wrappers pass on its data pointer unchecked.
struct Images {
  std::vector<uint32_t> environment = test::index_image(5), texture = test::index_image(9);
  std::vector<uint8_t> bump;
};

using Draw = std::function<void(const RasterTarget&, const Band&, const Inputs&, const Images&)>;

struct Family {
  const char* name;
  Draw draw;
};

// The Gouraud wrappers pass no depth array, since their depth travels inside each GouraudVertex.
std::vector<Family> families() {
  return {
      {"gouraud", [](auto& t, auto& b, auto& in, auto&) { draw_gouraud_triangle(t, b, in.p, in.colour); }},
      {"flat", [](auto& t, auto& b, auto& in, auto&) { draw_flat_triangle(t, b, in.p, in.depth, 0x3399); }},
      {"mapped", [](auto& t, auto& b, auto& in,
                    auto& im) { draw_mapped_triangle(t, b, in.p, in.depth, in.tex, im.texture.data()); }},
      {"gouraud textured",
       [](auto& t, auto& b, auto& in, auto& im) {
         draw_gouraud_textured_triangle(t, b, in.p, in.colour, in.tex, im.texture.data());
       }},
      {"double mapped",
       [](auto& t, auto& b, auto& in, auto& im) {
         draw_double_mapped_triangle(t, b, in.p, in.depth, in.env, in.tex, im.environment.data(),
                                     im.texture.data());
       }},
      {"bump",
       [](auto& t, auto& b, auto& in, auto& im) {
         draw_bump_triangle(t, b, in.p, in.depth, in.env, in.tex, im.environment.data(), im.bump.data());
       }},
      {"bump textured",
       [](auto& t, auto& b, auto& in, auto& im) {
         draw_bump_textured_triangle(t, b, in.p, in.depth, in.env, in.tex, im.environment.data(),
                                     im.bump.data(), im.texture.data());
       }},
  };
}

Inputs random_inputs(std::mt19937& rng, bool extreme) {
  Inputs in;
  auto coordinate = [&](int range) {
    // The cast to signed comes before the subtraction because rng() is unsigned: 100 - 40000 would
    // otherwise wrap to a huge positive number instead of -39900.
    if (extreme && rng() % 3 == 0) return float(int32_t(rng() % 80000) - 40000);  // saturates
    // An ordinary position overshoots the view by up to 20 on either side: for a range of 48 it
    // runs from -20 to 67, so faces crossing the edges are common.
    return float(int(rng() % unsigned(range + 40)) - 20);
  };
  for (int i = 0; i < 3; ++i) {
    in.p[i] = pack_point(coordinate(48), coordinate(32));
    in.depth[i] = int16_t(extreme ? int(rng() % 65536) - 32768 : int(rng() % 2000) - 1000);
    // Reuses the depth drawn just above, so that line must come first; the Gouraud families then
    // see the same depths as the others.
    in.colour[i] = {uint16_t(rng() % 256), uint16_t(rng() % 256), uint16_t(rng() % 256), in.depth[i]};
    in.env[i] = extreme ? MapCoords{uint16_t(rng()), uint16_t(rng())} : test::random_coords(rng);
    in.tex[i] = extreme && rng() % 2 ? MapCoords{uint16_t(rng()), uint16_t(rng())} : test::random_coords(rng);
  }
  return in;
}

TEST(SetupBands, TwoHalfBandsDrawWhatTheWholeViewDraws) {
  std::mt19937 rng(23);
  Images images;
  images.bump = test::random_bump(rng);
  for (const Family& family : families()) {
    int drawn = 0;
    for (int n = 0; n < 200; ++n) {
      TestTarget whole(48, 32), halves(48, 32);
      for (int k = 0; k < 3; ++k) {  // overlapping faces exercise the depth test
        // One set of inputs serves all three calls below; drawing new ones per target would
        // compare different faces. Every fourth case is extreme.
        const Inputs in = random_inputs(rng, n % 4 == 0);
        family.draw(whole.target(), whole.whole(), in, images);
        // Row limits are exclusive, so the two bands meet at row 16 with neither a gap nor a
        // shared row. The lower band starts part-way down most faces, so its edge values must
        // match those reached by walking from the top.
        family.draw(halves.target(), Band{0, 16, 0, 48}, in, images);
        family.draw(halves.target(), Band{16, 32, 0, 48}, in, images);
      }
      ASSERT_EQ(halves.frame, whole.frame) << family.name << " " << n;
      ASSERT_EQ(halves.depth, whole.depth) << family.name << " " << n;
      drawn += whole.written_count();
    }
    // Two untouched targets would also compare equal. The threshold asks for an average of more
    // than 100 written pixels per case, out of 48 x 32 = 1536.
    EXPECT_GT(drawn, 20000) << family.name;  // the cases are not empty
  }
}

TEST(SetupBands, WritesOnlyInsideItsBand) {
  std::mt19937 rng(29);
  Images images;
  images.bump = test::random_bump(rng);
  for (const Family& family : families()) {
    for (int n = 0; n < 300; ++n) {
      TestTarget t(48, 32);
      // Only the rows are restricted, to 8 through 19; the columns span the full width.
      const Band band{8, 20, 0, 48};
      family.draw(t.target(), band, random_inputs(rng, true), images);
      for (int y = 0; y < 32; ++y) {
        if (y >= band.first_row && y < band.row_limit) continue;
        for (int x = 0; x < 48; ++x) {
          ASSERT_FALSE(t.written(x, y)) << family.name << " " << n << " " << x << "," << y;
          ASSERT_EQ(t.pixel(x, y), 0u) << family.name << " " << n;
        }
      }
    }
  }
}

// Spans called directly with any columns and quantities stay in their row.
TEST(SetupBands, SpansTolerateExtremeColumnsAndValues) {
  std::mt19937 rng(31);
  Images images;
  images.bump = test::random_bump(rng);
  // 47 and 48 lie on either side of the right edge, and INT32_MIN with INT32_MAX gives a width
  // that does not fit in 32 bits. Both ends are picked from the same list, so equal columns occur
  // too.
  const int32_t columns[] = {INT32_MIN, -70000, -1, 0, 5, 47, 48, 70000, INT32_MAX};
  for (int n = 0; n < 400; ++n) {
    TestTarget t(48, 3);
    const Band band = t.whole();
    const int32_t a = columns[rng() % 9], b = columns[rng() % 9];
    auto q = [&] { return int32_t(rng()); };
    auto q8 = [&] { return test::raw8(q()); };
    auto q7 = [&] { return test::raw7(q()); };
    // 400 cases over eight span functions give each one 50 runs.
    switch (n % 8) {
      case 0:
        draw_gouraud_span(t.target(), band, 1, {a, q(), q(), q(), q8()}, {b, q(), q(), q(), q8()});
        break;
      case 1:
        draw_flat_span(t.target(), band, 1, {a, q8()}, {b, q8()}, 1);
        break;
      case 2:
        // This span takes no band. Its depths are converted from integers, so they are large but
        // always finite.
        draw_flat_span_float(t.target(), 1, {a, float(q())}, {b, float(q())}, 1);
        break;
      case 3:
        draw_mapped_span(t.target(), band, 1, {a, q8(), q8(), q8()}, {b, q8(), q8(), q8()},
                         images.texture.data());
        break;
      case 4:
        draw_gouraud_textured_span(t.target(), band, 1, {a, q8(), q8(), q8(), q8(), q8(), q7()},
                                   {b, q8(), q8(), q8(), q8(), q8(), q7()}, images.texture.data());
        break;
      case 5:
        draw_double_mapped_span(t.target(), band, 1, {a, q8(), q8(), q8(), q8(), q8()},
                                {b, q8(), q8(), q8(), q8(), q8()}, images.environment.data(),
                                images.texture.data());
        break;
      case 6:
        draw_bump_span(t.target(), band, 1, {a, q8(), q8(), q8(), q8(), q8()},
                       {b, q8(), q8(), q8(), q8(), q8()}, images.environment.data(), images.bump.data());
        break;
      default:
        draw_bump_textured_span(t.target(), band, 1, {a, q8(), q8(), q8(), q8(), q8(), q8(), q8()},
                                {b, q8(), q8(), q8(), q8(), q8(), q8(), q8()}, images.environment.data(),
                                images.bump.data(), images.texture.data());
    }
    for (int x = 0; x < 48; ++x) {
      // The spans are drawn on row 1 of three, so rows 0 and 2 act as guards above and below; what
      // lands in row 1 itself is not checked.
      ASSERT_FALSE(t.written(x, 0) || t.written(x, 2)) << n;
      ASSERT_EQ(t.pixel(x, 0) | t.pixel(x, 2), 0u) << n;
    }
  }
}

}  // namespace
}  // namespace brandlow
