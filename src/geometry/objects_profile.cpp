// The profile objects. Each is built in fixed scratch of one segment pair
// (the segment rotation needs the centre of all 144 vertices of a segment,
// also those a pipe drops) and then copied into the mesh.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "geometry/bezier_curve.h"
#include "geometry/mesh_prepare.h"
#include "geometry/objects.h"
#include "geometry/vector_ops.h"
#include "shell/scene_state.h"

namespace brandlow {
namespace {

constexpr int ring_size = 12;                            // vertices per ring, rings per segment
constexpr int segment_vertices = ring_size * ring_size;  // 144
constexpr int pipe_kept_vertices = 132;                  // the rings segment 0's faces use
constexpr int profile_span = 399;                        // coordinates lie in [0, 399)
static_assert(2 * profile_samples_per_segment + 2 == sizeof(Profile{}.profile_samples) / sizeof(Vec3));

Vec3 add(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// Ring angle k: 30 k degrees; the pair goes in as (cos, sin), so the matrix
// turns by 90 - 30 k degrees about the axis.
Mat3 ring_matrix(const Vec3& axis, int k) {
  const float a = static_cast<float>(k) * (std::numbers::pi_v<float> / 6.0f);
  return axis_rotation_matrix(axis, std::cos(a), std::sin(a));
}

// Turns the vertices of one segment about the centre of their bounding box
// by the segment's angles (z, y, x). All angles 0 leave them as they are.
void rotate_segment(Vec3* v, int n, const int32_t angles[3]) {
  const uint32_t z = static_cast<uint32_t>(angles[0]) & 255u;
  const uint32_t y = static_cast<uint32_t>(angles[1]) & 255u;
  const uint32_t x = static_cast<uint32_t>(angles[2]) & 255u;
  if ((z | y | x) == 0) return;
  Vec3 low = v[0], high = v[0];
  for (int i = 1; i < n; ++i) {
    low = {std::min(low.x, v[i].x), std::min(low.y, v[i].y), std::min(low.z, v[i].z)};
    high = {std::max(high.x, v[i].x), std::max(high.y, v[i].y), std::max(high.z, v[i].z)};
  }
  const Vec3 centre = {low.x + (high.x - low.x) / 2, low.y + (high.y - low.y) / 2,
                       low.z + (high.z - low.z) / 2};
  auto angle = [](uint32_t steps) { return static_cast<float>(steps) * angle_unit; };
  const Mat3 m = euler_matrix(std::sin(angle(z)), std::cos(angle(z)), std::sin(angle(y)), std::cos(angle(y)),
                              std::sin(angle(x)), std::cos(angle(x)));
  for (int i = 0; i < n; ++i) {
    const Vec3 centred = {v[i].x - centre.x, v[i].y - centre.y, v[i].z - centre.z};
    v[i] = add(transform_point(centred, m), centre);
  }
}

Vec3 axis_of(const Profile& profile) {
  Vec3 u = {static_cast<float>(profile.axis_handles[1][0]) - static_cast<float>(profile.axis_handles[0][0]),
            static_cast<float>(profile.axis_handles[1][1]) - static_cast<float>(profile.axis_handles[0][1]),
            0};
  vec_normalize(u);
  return u;
}

float pipe_radius(const Profile& profile) {
  const float dx =
      static_cast<float>(profile.axis_handles[1][0]) - static_cast<float>(profile.axis_handles[0][0]);
  const float dy =
      static_cast<float>(profile.axis_handles[1][1]) - static_cast<float>(profile.axis_handles[0][1]);
  return std::sqrt(dx * dx + dy * dy);
}

// Ring i, point j of segment s: sample 12 s + j turned by ring matrix i.
void revolve_segment(const Profile& profile, int s, Vec3* out) {
  const Vec3 axis = axis_of(profile);
  for (int i = 0; i < ring_size; ++i) {
    const Mat3 r = ring_matrix(axis, i);
    for (int j = 0; j < ring_size; ++j)
      out[ring_size * i + j] = transform_point(profile.profile_samples[ring_size * s + j], r);
  }
}

// One ring of radius r per sample, around the midpoint of the sample and the
// next one (the place after the last sample holds the origin), perpendicular
// to their chord.
void pipe_segment(const Profile& profile, int s, Vec3* out) {
  const float r = pipe_radius(profile);
  for (int j = 0; j < ring_size; ++j) {
    const Vec3 p = profile.profile_samples[ring_size * s + j];
    const Vec3 next = profile.profile_samples[ring_size * s + j + 1];
    Vec3 t = vec_sub(p, next);
    vec_normalize(t);
    const Vec3 o = {(next.x - p.x) / 2, (next.y - p.y) / 2, r};
    for (int k = 1; k <= ring_size; ++k)
      out[ring_size * j + k - 1] = add(transform_point(o, ring_matrix(t, k)), Vec3{p.x, p.y, 0});
  }
}

Face face(int a, int b, int c) {
  return {static_cast<uint16_t>(a), static_cast<uint16_t>(b), static_cast<uint16_t>(c)};
}

Face* revolution_faces(int base, Face* f) {
  for (int i = 0; i < ring_size - 1; ++i) {
    for (int j = 0; j < ring_size - 1; ++j) {
      const int b = base + ring_size * i + j;
      *f++ = face(b, b + 12, b + 1);
      *f++ = face(b + 1, b + 12, b + 13);
    }
  }
  // The strip between ring 11 and ring 0; the profile stays open.
  for (int j = 0; j < ring_size - 1; ++j) {
    const int b = base + j, c = base + 132 + j;
    *f++ = face(b, b + 1, c);
    *f++ = face(c, b + 1, c + 1);
  }
  return f;
}

Face* pipe_faces(int base, int s, Face* f) {
  const int pairs = 10 - s;
  for (int q = 0; q < pairs; ++q) {
    for (int k = 0; k < ring_size - 1; ++k) {
      const int a = base + ring_size * q + k;
      *f++ = face(a, a + 12, a + 1);
      *f++ = face(a + 12, a + 13, a + 1);
    }
  }
  for (int q = 0; q < pairs; ++q) {
    const int a = base + ring_size * q;
    *f++ = face(a, a + 11, a + 12);
    *f++ = face(a + 12, a + 11, a + 23);
  }
  return f;
}

bool holds(const Mesh& mesh, std::size_t nv, std::size_t nf) {
  return mesh.vertex_array.bytes() >= 12 * nv + vector_slack_bytes && mesh.face_array.bytes() >= 6 * nf &&
         mesh.edge_list.bytes() >= 12 * nf && mesh.face_normals.bytes() >= 12 * nf &&
         mesh.vertex_normals.bytes() >= 12 * nv && mesh.rotated_normals.bytes() >= 12 * nv &&
         mesh.screen_vertices.bytes() >= 12 * nv + vector_slack_bytes &&
         mesh.texture_coords.bytes() >= 4 * nv;
}

struct Scratch {
  Vec3 vertices[2 * segment_vertices + 2] = {};
  Face faces[profile_face_capacity] = {};
};

// Copies the built object into the mesh (storage for every profile object
// made first where it does not hold this one), then fits it and derives the
// normals and texture coordinates. The edge list is rebuilt unless the mesh
// already held these very faces (a drag of the same object), because the
// list was made for the faces that were there.
bool finish(Mesh& mesh, const Scratch& scratch, int vertex_count, int face_count, uint8_t mapping) {
  bool same_faces = false;
  if (!holds(mesh, vertex_count, face_count)) {
    Mesh sized;
    sized.vertex_count = profile_vertex_capacity;
    sized.face_count = profile_face_capacity;
    if (!allocate_mesh(sized, AllocateMode::full)) return false;
    mesh = std::move(sized);
    mesh.edge_count = 0;
  } else {
    same_faces = mesh.face_count == face_count &&
                 std::equal(scratch.faces, scratch.faces + face_count, mesh.face_array.data(),
                            [](const Face& a, const Face& b) { return a.i0 == b.i0 && a.i1 == b.i1 && a.i2 == b.i2; });
  }
  std::copy(scratch.vertices, scratch.vertices + vertex_count, mesh.vertex_array.data());
  std::copy(scratch.faces, scratch.faces + face_count, mesh.face_array.data());
  mesh.vertex_count = static_cast<uint16_t>(vertex_count);
  mesh.face_count = static_cast<uint16_t>(face_count);
  fit_to_unit_cube(mesh.vertex_array.data(), mesh.vertex_count);
  compute_face_normals(mesh);
  compute_vertex_normals(mesh);
  compute_texture_coords(mesh, mapping);
  if (!same_faces) mesh.edge_count = build_edge_list(mesh.face_array.data(), mesh.face_count, mesh.edge_list.data());
  return true;
}

}  // namespace

void place_random_profile(Profile& profile, uint16_t& seed, Random16 random) {
  for (auto& point : profile.profile_points) {
    point[0] = random(seed, 0, profile_span);
    point[1] = random(seed, 0, profile_span);
  }
}

void profile_refresh(Profile& profile, int s) {
  if (s < 0 || s > 1 || profile.sample_count < 0 ||
      profile.sample_count + profile_samples_per_segment > 2 * profile_samples_per_segment)
    return;
  Vec3 q[4];
  for (int k = 0; k < 4; ++k)
    q[k] = {static_cast<float>(profile.profile_points[4 * s + k][0]),
            static_cast<float>(profile.profile_points[4 * s + k][1]), 0};
  constexpr float step = 1.0f / profile_samples_per_segment;
  profile.sample_count += sample_cubic_span(q, profile_samples_per_segment, step, CurveKind::bezier,
                                            profile.profile_samples + profile.sample_count);
}

void refresh_profile(Profile& profile) {
  profile.sample_count = 0;
  profile_refresh(profile, 0);
  profile_refresh(profile, 1);
}

bool build_revolution(Mesh& mesh, const Profile& profile, uint8_t mapping) {
  Scratch scratch;
  Face* f = scratch.faces;
  for (int s = 0; s < 2; ++s) {
    Vec3* segment = scratch.vertices + segment_vertices * s;
    revolve_segment(profile, s, segment);
    rotate_segment(segment, segment_vertices, profile.segment_angles[s]);
    f = revolution_faces(segment_vertices * s, f);
  }
  return finish(mesh, scratch, 2 * segment_vertices, static_cast<int>(f - scratch.faces), mapping);
}

bool build_pipe(Mesh& mesh, Profile& profile, uint8_t mapping) {
  Scratch scratch;
  Face* f = scratch.faces;
  for (int s = 0; s < 2; ++s) {
    Vec3* segment = scratch.vertices + segment_vertices * s;
    pipe_segment(profile, s, segment);
    rotate_segment(segment, segment_vertices, profile.segment_angles[s]);
    f = pipe_faces(segment_vertices * s, s, f);
  }
  profile.segment_split = pipe_kept_vertices;
  // The vertices up to the last one a face uses: segment 1 drops two rings.
  return finish(mesh, scratch, segment_vertices + pipe_kept_vertices - ring_size,
                static_cast<int>(f - scratch.faces), mapping);
}

bool build_revolution_pipe(Mesh& mesh, Profile& profile, uint8_t mapping) {
  Scratch scratch;
  pipe_segment(profile, 0, scratch.vertices);
  rotate_segment(scratch.vertices, segment_vertices, profile.segment_angles[0]);
  Face* f = pipe_faces(0, 0, scratch.faces);
  // Segment 1 overwrites the two rings of segment 0 that no face uses.
  Vec3* revolved = scratch.vertices + pipe_kept_vertices;
  revolve_segment(profile, 1, revolved);
  rotate_segment(revolved, segment_vertices, profile.segment_angles[1]);
  f = revolution_faces(pipe_kept_vertices, f);
  profile.segment_split = pipe_kept_vertices;
  return finish(mesh, scratch, pipe_kept_vertices + segment_vertices, static_cast<int>(f - scratch.faces),
                mapping);
}

}  // namespace brandlow
