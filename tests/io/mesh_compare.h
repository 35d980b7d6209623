// Triangle lists compared face by face, as a reader sees a mesh: the same
// counts, and each face's three corners at the same positions in the same
// order, whatever the vertices' numbering (readers of OBJ and STL number
// the vertices by first use).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "io/object_file.h"

namespace brandlow::test {

inline bool near(const Vec3& a, const Vec3& b, float tolerance) {
  const auto close = [tolerance](float p, float q) {
    return tolerance == 0 ? p == q : std::fabs(p - q) <= tolerance * std::max(1.0f, std::fabs(q));
  };
  return close(a.x, b.x) && close(a.y, b.y) && close(a.z, b.z);
}

// `tolerance` is relative (absolute below 1); 0 asks for the same floats.
inline ::testing::AssertionResult same_triangles(const ObjectTriangles& got, const ObjectTriangles& want,
                                                 float tolerance) {
  if (got.vertices.size() != want.vertices.size() || got.faces.size() != want.faces.size()) {
    return ::testing::AssertionFailure()
           << got.vertices.size() << " vertices and " << got.faces.size() << " faces, want "
           << want.vertices.size() << " and " << want.faces.size();
  }
  for (std::size_t j = 0; j < want.faces.size(); ++j) {
    const Face& g = got.faces[j];
    const Face& w = want.faces[j];
    const uint16_t gi[3] = {g.i0, g.i1, g.i2}, wi[3] = {w.i0, w.i1, w.i2};
    for (int k = 0; k < 3; ++k) {
      if (gi[k] >= got.vertices.size() || !near(got.vertices[gi[k]], want.vertices[wi[k]], tolerance)) {
        const Vec3 v = gi[k] < got.vertices.size() ? got.vertices[gi[k]] : Vec3{};
        const Vec3& u = want.vertices[wi[k]];
        return ::testing::AssertionFailure()
               << "face " << j << " corner " << k << ": (" << v.x << ", " << v.y << ", " << v.z << "), want ("
               << u.x << ", " << u.y << ", " << u.z << ")";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace brandlow::test
