#include "geometry/vector_ops.h"

#include <immintrin.h>

#include <cfloat>
#include <cmath>
#include <initializer_list>

#include "common/estimates.h"

namespace brandlow {

Vec3 vec_sub(const Vec3& a, const Vec3& b) { return {b.x - a.x, b.y - a.y, b.z - a.z}; }

Vec3 vec_cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

void vec_normalize(Vec3& v) {
  const float squared = v.x * v.x + v.y * v.y + v.z * v.z;
  // rsqrt of 0 is inf and of inf is 0: both would turn the vector into NaN.
  if (!(squared >= FLT_MIN && squared <= FLT_MAX)) {
    v = {};
    return;
  }
  const float scale = rsqrt_estimate(squared);
  v = {v.x * scale, v.y * scale, v.z * scale};
}

Mat3 mat3_inverse(const Mat3& matrix) {
  const float* m = matrix.m;
  const float det = m[0] * m[4] * m[8] + m[3] * m[7] * m[2] + m[6] * m[1] * m[5] -
                    m[0] * m[7] * m[5] - m[6] * m[4] * m[2] - m[3] * m[1] * m[8];
  Mat3 inverse;
  if (det == 0 || !std::isfinite(det)) {
    for (float& value : inverse.m) value = 0;
    return inverse;
  }
  const float adjugate[9] = {
      m[4] * m[8] - m[5] * m[7], m[2] * m[7] - m[1] * m[8], m[1] * m[5] - m[2] * m[4],
      m[5] * m[6] - m[3] * m[8], m[0] * m[8] - m[2] * m[6], m[2] * m[3] - m[0] * m[5],
      m[3] * m[7] - m[4] * m[6], m[1] * m[6] - m[0] * m[7], m[0] * m[4] - m[1] * m[3]};
  for (int i = 0; i < 9; ++i) inverse.m[i] = adjugate[i] / det;
  return inverse;
}

Mat3 euler_matrix(float sz, float cz, float sy, float cy, float sx, float cx) {
  return {{cy * cz, cy * sz, -sy,                             //
           sx * sy * cz - cx * sz, sx * sy * sz + cx * cz, sx * cy,  //
           cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy}};
}

Mat3 axis_rotation_matrix(const Vec3& u, float s, float c) {
  const float x = u.x, y = u.y, z = u.z, t = 1 - c;
  return {{x * x + (1 - x * x) * c, x * y * t + z * s, x * z * t - y * s,  //
           x * y * t - z * s, y * y + (1 - y * y) * c, y * z * t + x * s,  //
           x * z * t + y * s, y * z * t - x * s, z * z + (1 - z * z) * c}};
}

namespace {

__m128 load_row(const float* row) { return _mm_setr_ps(row[0], row[1], row[2], 0.0f); }

// Reads x, y, z; lane 3 is whatever follows and is never used.
__m128 load_point(const Vec3* p, bool last) {
  if (!last) return _mm_loadu_ps(&p->x);
  const __m128 xy = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&p->x)));
  return _mm_movelh_ps(xy, _mm_load_ss(&p->z));
}

// Stores only 12 bytes: a 16-byte store would overwrite the next source
// record's x before it is read when transforming in place.
void store_point(Vec3* p, __m128 value) {
  _mm_storel_epi64(reinterpret_cast<__m128i*>(&p->x), _mm_castps_si128(value));
  _mm_store_ss(&p->z, _mm_movehl_ps(value, value));
}

}  // namespace

void transform_points(const Vec3* src, Vec3* dst, std::size_t n, const Mat3& m) {
  const __m128 row0 = load_row(m.m), row1 = load_row(m.m + 3), row2 = load_row(m.m + 6);
  for (std::size_t k = 0; k < n; ++k) {
    const __m128 p = load_point(src + k, k + 1 == n);
    __m128 sum = _mm_mul_ps(_mm_shuffle_ps(p, p, _MM_SHUFFLE(0, 0, 0, 0)), row0);
    sum = _mm_add_ps(sum, _mm_mul_ps(_mm_shuffle_ps(p, p, _MM_SHUFFLE(1, 1, 1, 1)), row1));
    sum = _mm_add_ps(sum, _mm_mul_ps(_mm_shuffle_ps(p, p, _MM_SHUFFLE(2, 2, 2, 2)), row2));
    store_point(dst + k, sum);
  }
}

void transform_points_scalar(const Vec3* src, Vec3* dst, std::size_t n, const Mat3& m) {
  for (std::size_t k = 0; k < n; ++k) dst[k] = transform_point(src[k], m);
}

void translate_points(Vec3* points, std::size_t n, const Vec3& offset) {
  for (std::size_t k = 0; k < n; ++k) {
    points[k].x += offset.x;
    points[k].y += offset.y;
    points[k].z += offset.z;
  }
}

void fit_to_unit_cube(Vec3* points, std::size_t n) {
  if (n == 0) return;
  for (float Vec3::*axis : {&Vec3::x, &Vec3::y, &Vec3::z}) {
    float low = points[0].*axis, high = low;
    for (std::size_t k = 1; k < n; ++k) {
      low = std::fmin(low, points[k].*axis);
      high = std::fmax(high, points[k].*axis);
    }
    // Halving each bound first cannot overflow and rounds the same as
    // halving the sum; the sum is kept where it is finite so that bounds in
    // the denormal range lose no bit.
    const float sum = high + low;
    const float centre = std::isinf(sum) ? high / 2 + low / 2 : sum / 2;
    for (std::size_t k = 0; k < n; ++k) points[k].*axis -= centre;
  }
  float extent = 0;
  for (std::size_t k = 0; k < n; ++k)
    extent = std::fmax(extent, std::fmax(points[k].x, std::fmax(points[k].y, points[k].z)));
  // A zero (or infinite, or NaN) extent has no usable reciprocal: the points
  // stay centred instead of turning into NaN.
  if (!(extent > 0 && extent <= FLT_MAX)) return;
  // The estimate flushes to 0 above about 2^126 and gives infinity below
  // 2^-126, so very large or very small objects are first scaled by a power
  // of two towards 1. That step is exact, apart from coordinates so far
  // below the extent that they end near 0 either way; objects of ordinary
  // size never take it.
  if (extent > 0x1p100f || extent < 0x1p-100f) {
    const float step = extent > 1 ? 0x1p-64f : 0x1p64f;
    for (std::size_t k = 0; k < n; ++k) points[k] = {points[k].x * step, points[k].y * step, points[k].z * step};
    extent *= step;
  }
  const float scale = rcp_estimate(extent);
  for (std::size_t k = 0; k < n; ++k) points[k] = {points[k].x * scale, points[k].y * scale, points[k].z * scale};
}

}  // namespace brandlow
