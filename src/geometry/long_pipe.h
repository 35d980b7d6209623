// The Long pipe: a user-edited space curve and the tube swept along it.
//
// Order of calls: init_path at start-up and on every change of the segment
// count; evaluate_path every edit frame (screen points in, samples out);
// sweep_path on "calc" with the samples of the last edit frame, then
// prepare_mesh.
#pragma once

#include <cstdint>

#include "common/vec.h"
#include "geometry/bezier_curve.h"
#include "geometry/mesh.h"

namespace brandlow {

inline constexpr int path_point_room = 341;
inline constexpr int path_sample_room = 16 * 31 + 2;

struct LongPipePath {
  int path_segments = 8;                              // 2, 4, 8 or 11
  Vec3 path_points[path_point_room + 1] = {};         // object space; 3 segments + 1 used
  Vec3 path_screen_points[path_point_room + 1] = {};  // view pixels, every edit frame
  Vec3 path_samples[path_sample_room + 1] = {};       // view pixels, of the last edit frame
  int sample_count = 0;
};

inline constexpr int pipe_ring_vertices = 4;
inline constexpr float pipe_ring_radius = 15.15f;  // view pixels

// Used control points: 3 segments + 1.
inline int path_point_count(int segments) { return 3 * segments + 1; }
// Bezier: one span per segment; B-spline: 3 segments - 2.
inline int path_spans(int segments, CurveKind kind) {
  return kind == CurveKind::bezier ? segments : 3 * segments - 2;
}
// Rings of the tube for either kind: steps x (spans - 1).
inline int path_ring_count(int steps, int spans) { return steps * (spans - 1); }

// Sets path_segments (clamped to 2..11, what the sample room holds) and lays
// points 1 .. 3 segments + 1 on the unit circle of the xy plane, at angle
// steps of pi / ((3 segments + 1) / 2). Point 0 keeps its place.
void init_path(LongPipePath& path, int segments);

// Writes spans x steps samples: span q uses points 3q..3q+3 (Bezier) or
// q..q+3 (B-spline), sampled at t = step, 2 step, ... with step the estimated
// reciprocal of steps. Returns the number written.
int evaluate_path(const Vec3* points, int spans, int steps, CurveKind kind, Vec3* out);

struct SweepCounts {
  uint16_t face_count = 0;
  uint16_t vertex_count = 0;
};

// Builds the tube of n rings of m vertices and radius r around samples
// S[0 .. n - 1] (S[n] and S[n + 1] are read for the frames) into a freshly
// sized mesh and sets its counts; the last ring is not joined. Where the
// curve runs straight or two samples coincide the ring frame is carried over
// from the ring before, so every vertex stays finite. Returns zero counts,
// leaving the mesh as it was, for n < 3 or m < 2 or when memory is refused;
// n is cut down so that the counts fit 16 bits.
SweepCounts sweep_path(const Vec3* samples, int n, int m, float r, Mesh& mesh);

}  // namespace brandlow
