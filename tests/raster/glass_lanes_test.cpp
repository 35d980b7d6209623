// The float spans, four columns at a time (the textured Phong span on its
// SSE kernels and, where the processor has it, its AVX2 ones), against the
// one-pixel rule written out column by column: every bit of every pixel and depth cell the same, over spans
// of every length 1..13, every start column modulo 4, with and without a left clip and up to the last pixel
// of the buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "phong_fixture.h"
#include "raster/float_lighting.h"
#include "raster/float_sample.h"

namespace brandlow::test {
namespace {

// One span end as plain floats: normal x, y, z, 0 and depth, u, v, 0.
struct PlainEnd {
  int32_t column;
  float normal[4];
  float depth_uv[4];
};

FloatSpanEnd span_end(const PlainEnd& e) {
  return {e.column, {_mm_loadu_ps(e.normal), _mm_loadu_ps(e.depth_uv)}};
}

bool depth_tested(FloatModel model) {
  return model == FloatModel::phong || model == FloatModel::phong_textured;
}

// The colour one pixel takes (depth-tested models) or adds, from its own
// values and depth cell.
uint32_t plain_colour(FloatModel model, const float normal[4], const float depth_uv[4], const float* cell,
                      const uint32_t* texture, const PixelLightTable& lights) {
  const __m128 n = _mm_loadu_ps(normal), values = _mm_loadu_ps(depth_uv);
  const float z = depth_uv[0];
  switch (model) {
    case FloatModel::phong:
      return pack_colour(light_colour<phong_rule>(n, lights, true));
    case FloatModel::phong_textured:
      return modulate_pixel(light_colour<phong_textured_rule>(n, lights, true),
                            bilinear_sample_at(texture, values));
    case FloatModel::glass:
      return pack_colour(light_colour<glass_rule>(n, lights, is_front(*cell, z)));
    case FloatModel::glass_textured:
      return modulate_pixel(light_colour<glass_textured_rule>(n, lights, is_front(*cell, z)),
                            bilinear_sample_at(texture, values));
    case FloatModel::weighted: {
      const int layers = layer_mask(_mm_loadu_ps(cell), z);
      return modulate_pixel(light_colour<glass_textured_rule>(n, lights, layers == 1),
                            bilinear_sample_at(texture, values), layer_weights[layers]);
    }
  }
  return 0;
}

// Columns max(a, first column) .. min(b, column limit) - 1 of row y, a < b:
// each value steps by (b - a) / (b - a columns) from end a, the clipped
// columns skipped by one multiply, then one add per column.
void plain_span(FloatModel model, FloatTarget& t, const Band& band, int32_t y, const PlainEnd& a,
                const PlainEnd& b, const uint32_t* texture, const PixelLightTable& lights) {
  const float width = float(b.column - a.column);
  float n_step[4], d_step[4], n[4], d[4];
  for (int k = 0; k < 4; ++k) {
    n_step[k] = (b.normal[k] - a.normal[k]) / width;
    d_step[k] = (b.depth_uv[k] - a.depth_uv[k]) / width;
    n[k] = a.normal[k];
    d[k] = a.depth_uv[k];
  }
  const int32_t first = std::max(a.column, band.first_column);
  if (first > a.column) {
    const float skip = float(first - a.column);
    for (int k = 0; k < 4; ++k) {
      n[k] += n_step[k] * skip;
      d[k] += d_step[k] * skip;
    }
  }
  float* depth = reinterpret_cast<float*>(t.depth.data());
  for (int32_t x = first; x < std::min(b.column, band.column_limit); ++x) {
    const size_t i = size_t(y) * size_t(t.width) + size_t(x);
    float* cell = depth + i * size_t(t.cells);
    if (!depth_tested(model)) {
      t.frame[i] = add_saturated(t.frame[i], plain_colour(model, n, d, cell, texture, lights));
    } else if (d[0] < *cell) {
      *cell = d[0];
      t.frame[i] = plain_colour(model, n, d, cell, texture, lights);
    }
    for (int k = 0; k < 4; ++k) {
      n[k] += n_step[k];
      d[k] += d_step[k];
    }
  }
}

TEST(FloatLanes, FourColumnSpansMatchTheOnePixelRule) {
  // Starts 0..8 and lengths up to 13 reach the last pixel of the buffers.
  constexpr int32_t width = 21, height = 2, row = 1, longest = 13;
  std::mt19937 rng(20);
  // Texels of any colour, and texels whose channels are mostly 0, so that
  // the samples of some channels stay below 1 and add nothing.
  const std::vector<uint32_t> bright = random_image(rng);
  std::vector<uint32_t> dark = random_image(rng);
  for (uint32_t& texel : dark) {
    for (int c = 0; c < 3; ++c)
      if (rng() % 4 != 0) texel &= ~(0xFFu << (8 * c));
  }
  // Pixels of any colour; pixels whose channels are mostly at 255; pixels
  // at 255 in every channel, whatever their fourth byte.
  const auto pixel_value = [&](int fill) {
    uint32_t pixel = uint32_t(rng());
    for (int c = 0; c < 3; ++c)
      if (fill == 2 || (fill == 1 && rng() % 4 != 0)) pixel |= 0xFFu << (8 * c);
    return pixel;
  };
  const PixelLightTable lights = startup_lights();
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f), depth(0.0f, 8.0f), coord(-20.0f, 530.0f);
  const auto random_end = [&](int32_t column, bool zero_normal) {
    PlainEnd e{column, {unit(rng), unit(rng), unit(rng), 0.0f}, {depth(rng), coord(rng), coord(rng), 0.0f}};
    if (zero_normal) std::fill_n(e.normal, 3, 0.0f);  // a dark, undefined direction at one end
    return e;
  };
  int spans = 0;  // every seventh span has a zero normal at end a; fills and textures alternate
  for (FloatModel model : all_float_models) {
    for (SpanKernels kernels : all_span_kernels) {
      if (!has_kernels(model, kernels) || !span_kernels_supported(kernels)) continue;
      for (int32_t start = 0; start <= width - longest; ++start) {
        for (int32_t length = 1; length <= longest && start + length <= width; ++length) {
          for (int32_t clip : {0, 2}) {
            FloatTarget lanes(width, height, cells_of(model));
            // Stored depths in the fragments' range, so the depth test, the
            // front test and the layers change along the span; the frame's
            // bytes test saturation.
            const int fill = spans % 3;
            const uint32_t* texture = (spans / 3) % 2 == 0 ? bright.data() : dark.data();
            for (int32_t y = 0; y < height; ++y) {
              for (int32_t x = 0; x < width; ++x) {
                float cell[4] = {depth(rng), depth(rng), depth(rng), depth(rng)};
                std::sort(cell, cell + 4);
                for (int32_t k = 0; k < lanes.cells; ++k) lanes.set_depth(x, y, cell[k], k);
                lanes.pixel(x, y) = pixel_value(fill);
              }
            }
            FloatTarget plain = lanes;
            // A clip moves end a left of the band's first column.
            const Band band{0, height, start, width};
            const PlainEnd a = random_end(start - clip, spans % 7 == 0);
            const PlainEnd b = random_end(start + length, false);
            draw_span(model, lanes.target(), band, row, span_end(a), span_end(b), texture, lights, kernels);
            plain_span(model, plain, band, row, a, b, texture, lights);
            ASSERT_EQ(lanes.frame, plain.frame)
                << "model " << int(model) << " kernels " << int(kernels) << " start " << start << " length "
                << length << " clip " << clip;
            ASSERT_EQ(lanes.depth, plain.depth)
                << "model " << int(model) << " kernels " << int(kernels) << " start " << start << " length "
                << length << " clip " << clip;
            ++spans;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace brandlow::test
