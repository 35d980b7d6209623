/*
 * Lays out the control points of a curve, samples the curve and builds a tube mesh round the
 * samples. evaluate_path writes its spans one behind the other, and sweep_path reads such a run of
 * samples, sets a ring of vertices round each and joins neighbouring rings with triangles.
 * ring_frame supplies a ring's axis and starting direction; it may fall back on the ring before,
 * so the rings must be made in index order.
 */
#include "geometry/long_pipe.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "common/estimates.h"
#include "geometry/vector_ops.h"

namespace brandlow {
namespace {

constexpr int fewest_segments = 2;
constexpr int most_segments = 11;  // 3 * 11 - 2 = 31 B-spline spans fill the sample room
static_assert(path_point_room >= 3 * most_segments + 2);
// 31 spans of 16 steps make 496 samples; the room of 498 leaves two more for the frame look-ahead.
static_assert(path_sample_room >= 16 * (3 * most_segments - 2));

// Below this squared sine of the angle between two chords the ring frame
// is taken as undefined (a straight run, to float noise).
constexpr float straight_sine_squared = 1e-8f;

float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

bool is_zero(const Vec3& v) { return v.x == 0 && v.y == 0 && v.z == 0; }

// A unit vector perpendicular to the unit vector t.
Vec3 any_perpendicular(const Vec3& t) {
  const float ax = std::fabs(t.x), ay = std::fabs(t.y), az = std::fabs(t.z);
  // The axis along which t is smallest is far from parallel to t, which keeps the cross product
  // well away from zero. For t = (0, 0, 1) it is the x axis, and the result lies along y.
  const Vec3 e = ax <= ay && ax <= az ? Vec3{1, 0, 0} : ay <= az ? Vec3{0, 1, 0} : Vec3{0, 0, 1};
  Vec3 b = vec_cross(t, e);
  vec_normalize(b);
  return is_zero(b) ? Vec3{0, 0, 1} : b;
}

struct RingFrame {
  Vec3 tangent{1, 0, 0};
  Vec3 binormal{0, 0, 1};
};

// The frame of ring i: forward chord t1, the binormal of t1 and the next
// chord; where either is undefined, the previous ring's (or, for the first
// ring, the first chord ahead with a direction).
RingFrame ring_frame(const Vec3* s, int i, int n, const RingFrame* previous) {
  RingFrame frame;
  Vec3 t1 = vec_sub(s[i], s[i + 1]);
  vec_normalize(t1);
  if (is_zero(t1)) {
    if (previous != nullptr) {
      t1 = previous->tangent;
    } else {
      t1 = {1, 0, 0};
      // k may reach n because s[n + 1] is the last sample the caller supplies. If all chords are
      // zero, t1 stays the x axis.
      for (int k = i + 1; k <= n; ++k) {
        Vec3 ahead = vec_sub(s[k], s[k + 1]);
        vec_normalize(ahead);
        if (!is_zero(ahead)) {
          t1 = ahead;
          break;
        }
      }
    }
  }
  frame.tangent = t1;

  // The operands run opposite to those of t1, so t2 points back along the next chord. Swapping
  // them would negate the binormal and turn the ring by half a turn.
  Vec3 t2 = vec_sub(s[i + 2], s[i + 1]);
  vec_normalize(t2);
  const Vec3 c = vec_cross(t1, t2);
  // Both chords are unit vectors or zero, so this is the squared sine; the limit corresponds to
  // about 0.0001 radian. A zero t2 fails the test too.
  if (dot(c, c) > straight_sine_squared) {
    frame.binormal = c;
    vec_normalize(frame.binormal);
    return frame;
  }
  if (previous != nullptr) {
    const Vec3 p = previous->binormal;
    const float along = dot(p, t1);
    // Removes the part of the old binormal along the new tangent, so the ring stays square to the
    // curve with little twist. With p = (0, 0.6, 0.8) and t1 = (0, 0, 1), b is (0, 0.6, 0), then
    // (0, 1, 0).
    Vec3 b = {p.x - along * t1.x, p.y - along * t1.y, p.z - along * t1.z};
    vec_normalize(b);
    if (!is_zero(b)) {
      frame.binormal = b;
      return frame;
    }
  }
  frame.binormal = any_perpendicular(t1);
  return frame;
}

Face face(int a, int b, int c) {
  return {static_cast<uint16_t>(a), static_cast<uint16_t>(b), static_cast<uint16_t>(c)};
}

}  // namespace

void init_path(LongPipePath& path, int segments) {
  path.path_segments = std::clamp(segments, fewest_segments, most_segments);
  const int n = path_point_count(path.path_segments);
  // The integer division decides whether the path closes: 8 segments give 25 points, half 12 and
  // steps of 15 degrees, so the last point meets the first; 11 segments give 34 points and end one
  // step short.
  const int half = n / 2;
  const float a = std::numbers::pi_v<float> / static_cast<float>(half);
  for (int k = 0; k < n; ++k) {
    const float angle = static_cast<float>(k) * a;
    const Mat3 m = euler_matrix(std::sin(angle), std::cos(angle), 0, 1, 0, 1);
    path.path_points[k + 1] = transform_point(Vec3{1, 0, 0}, m);
  }
}

int evaluate_path(const Vec3* points, int spans, int steps, CurveKind kind, Vec3* out) {
  if (spans <= 0 || steps <= 0) return 0;
  const float step = rcp_estimate(static_cast<float>(steps));
  const int stride = kind == CurveKind::bezier ? 3 : 1;
  int written = 0;
  for (int q = 0; q < spans; ++q)
    written += sample_cubic_span(points + stride * q, steps, step, kind, out + written);
  return written;
}

SweepCounts sweep_path(const Vec3* samples, int n, int m, float r, Mesh& mesh) {
  constexpr int most = static_cast<int>(max_mesh_count);
  if (m < 2 || m > most) return {};
  // Caps n by the vertex count n * m and the face count 2 * m * (n - 2). For m = 4 the limits are
  // 16383 and 8193, so at most 65528 faces result.
  n = std::min({n, most / m, most / (2 * m) + 2});
  if (n < 3) return {};
  const int vertex_count = n * m;
  const int face_count = 2 * m * (n - 2);

  Mesh built;
  built.vertex_count = static_cast<uint16_t>(vertex_count);
  built.face_count = static_cast<uint16_t>(face_count);
  if (!allocate_mesh(built, AllocateMode::full)) return {};

  Vec3* v = built.vertex_array.data();
  RingFrame frame;
  for (int i = 0; i < n; ++i) {
    // ring_frame returns a new value that is assigned after the call, so it still reads the
    // previous ring through the pointer.
    frame = ring_frame(samples, i, n, i > 0 ? &frame : nullptr);
    const Vec3 o = {r * frame.binormal.x, r * frame.binormal.y, r * frame.binormal.z};
    for (int k = 0; k < m; ++k) {
      const float angle = static_cast<float>(k) * (2 * std::numbers::pi_v<float> / static_cast<float>(m));
      const Vec3 corner =
          transform_point(o, axis_rotation_matrix(frame.tangent, std::sin(angle), std::cos(angle)));
      v[i * m + k] = {corner.x + samples[i].x, corner.y + samples[i].y, corner.z + samples[i].z};
    }
  }

  Face* f = built.face_array.data();
  for (int i = 0; i + 2 < n; ++i) {
    for (int k = 0; k + 1 < m; ++k) {
      const int a = i * m + k;
      *f++ = face(a, a + 1, a + m);
      *f++ = face(a + m + 1, a + m, a + 1);
    }
    // Closes the band from the last corner to the first with the same winding. For m = 4 and i = 0
    // the faces are (3, 4, 7) and (0, 4, 3).
    const int first = i * m, last = i * m + m - 1;
    *f++ = face(last, first + m, last + m);
    *f++ = face(first, first + m, last);
  }
  mesh = std::move(built);
  return {static_cast<uint16_t>(face_count), static_cast<uint16_t>(vertex_count)};
}

}  // namespace brandlow
