// The built-in objects of "cur object": the stored heart and tetrahedron,
// and the three objects made from the side-panel profile ("r.s." a surface
// of revolution, "pipe" a tube along the profile, "r.sp" segment 0 as a tube
// and segment 1 revolved).
//
// Order of calls: place_random_profile once at start-up; before every
// profile build refresh the samples (refresh_profile, or profile_refresh for
// segment 0 then 1), then the builder. The stored objects end with
// prepare_mesh; the profile builders end with the fit, the normals and the
// texture coordinates, and rebuild the edge list only when the mesh held
// other faces before (a drag of the same object keeps its list), so the
// edge list always belongs to the faces. Choosing one with "cur object"
// still ends with prepare_mesh.
#pragma once

#include <cstdint>

#include "geometry/mesh.h"
#include "geometry/profile.h"

namespace brandlow {

// Storage every profile object fits in.
inline constexpr int profile_vertex_capacity = 360;
inline constexpr int profile_face_capacity = 576;

// Each builder returns false, leaving the current object, when memory is refused.
bool build_heart(Mesh& mesh, uint8_t mapping);
bool build_tetrahedron(Mesh& mesh, uint8_t mapping);

// The program's random generator (io/random.h: random16), passed in so this
// module does not depend on the io library.
using Random16 = int16_t (*)(uint16_t& seed, int32_t lo, int32_t hi);

// Every profile coordinate a random integer in [0, 399), x and y alternately,
// point by point.
void place_random_profile(Profile& profile, uint16_t& seed, Random16 random);

// Appends the 12 samples of segment s (0 or 1) at t = 1/12 .. 12/12; does
// nothing when the samples are full or s is not a segment.
void profile_refresh(Profile& profile, int s);
// Empties the samples and refreshes segment 0, then segment 1.
void refresh_profile(Profile& profile);

// 288 vertices and 528 faces.
bool build_revolution(Mesh& mesh, const Profile& profile, uint8_t mapping);
// 264 vertices and 456 faces; sets segment_split to 132.
bool build_pipe(Mesh& mesh, Profile& profile, uint8_t mapping);
// 276 vertices and 504 faces; sets segment_split to 132.
bool build_revolution_pipe(Mesh& mesh, Profile& profile, uint8_t mapping);

}  // namespace brandlow
