// Small vector and matrix helpers shared by the geometry, the frame driver
// and the editors. All work on 32-bit floats; a point is a row vector, so
// transform_points computes p * M with row i of M the image of axis i.
//
// Normalisation and the unit-cube fit use the processor's 12-bit estimates
// (common/estimates.h) without refinement: results match exact arithmetic to
// about four significant digits and their low bits depend on the processor.
#pragma once

#include <cstddef>

#include "geometry/vec.h"

namespace brandlow {

// b - a, per component (note the order: the vector from a to b).
Vec3 vec_sub(const Vec3& a, const Vec3& b);

Vec3 vec_cross(const Vec3& a, const Vec3& b);

// In place: v times the estimated reciprocal square root of its squared
// length. A zero-length or non-finite vector becomes (0, 0, 0), so callers
// never see NaN from a degenerate input.
void vec_normalize(Vec3& v);

// Adjugate divided by the determinant. A singular (or non-finite) matrix has
// no inverse; the zero matrix is returned, so mapped moves come out as none.
Mat3 mat3_inverse(const Mat3& m);

// Rows (cy cz, cy sz, -sy), (sx sy cz - cx sz, sx sy sz + cx cz, sx cy),
// (cx sy cz + sx sz, cx sy sz - sx cz, cx cy).
Mat3 euler_matrix(float sz, float cz, float sy, float cy, float sx, float cx);

// Rotation about the unit axis u by the angle whose sine is s and cosine c;
// with u = (0, 0, 1) it maps (1, 0, 0) to (c, s, 0).
Mat3 axis_rotation_matrix(const Vec3& u, float s, float c);

// p * M, row by row in the order x, y, z (transform_points_scalar's order).
inline Vec3 transform_point(const Vec3& p, const Mat3& m) {
  const float* r = m.m;
  return {p.x * r[0] + p.y * r[3] + p.z * r[6], p.x * r[1] + p.y * r[4] + p.z * r[7],
          p.x * r[2] + p.y * r[5] + p.z * r[8]};
}

// dst[k] = src[k] * M for k < n; src may equal dst. One 4-wide multiply-add
// per matrix row; the last record is read without reaching past it.
void transform_points(const Vec3* src, Vec3* dst, std::size_t n, const Mat3& m);

// The scalar twin of transform_points, with the same operation order.
void transform_points_scalar(const Vec3* src, Vec3* dst, std::size_t n, const Mat3& m);

// In place: points[k] += offset for k < n.
void translate_points(Vec3* points, std::size_t n, const Vec3& offset);

// In place: centre the points on each axis, then scale by the estimated
// reciprocal of the largest half-extent so they fill [-1, 1]. Finite points
// of any magnitude fit (up to the largest float, down to denormal extents).
// Points that all coincide (half-extent 0) end at the origin; no value
// becomes NaN or inf from the fit itself.
void fit_to_unit_cube(Vec3* points, std::size_t n);

}  // namespace brandlow
