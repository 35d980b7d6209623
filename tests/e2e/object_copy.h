// Everything an undo step is to bring back, copied from an App as a test
// reads it, to compare one state of the object with another bit for bit.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "frame/app.h"

namespace brandlow::e2e {

template <class T>
std::vector<uint8_t> bytes_of(const PageArray<T>& array, std::size_t count) {
  const auto* first = reinterpret_cast<const uint8_t*>(array.data());
  return {first, first + count * sizeof(T)};
}

// Everything an undo step is to bring back, as the test reads it: the
// mesh's records (not the per-frame arrays) and what is shown with it.
struct ObjectCopy {
  uint16_t vertex_count = 0, face_count = 0;
  uint32_t edge_count = 0;
  std::vector<uint8_t> vertices, faces, edges, face_normals, vertex_normals, texture_coords;
  uint16_t merged[2] = {};
  uint16_t merge_position[3] = {};
  float texture_area[4] = {};
  uint8_t cur_object = 0, bezier_sr = 0;
  ShownObject shown = ShownObject::current;
  int16_t profile_points[8][2] = {};

  explicit ObjectCopy(const App& app) {
    const Mesh& m = app.mesh;
    vertex_count = m.vertex_count;
    face_count = m.face_count;
    edge_count = m.edge_count;
    vertices = bytes_of(m.vertex_array, m.vertex_count);
    faces = bytes_of(m.face_array, m.face_count);
    edges = bytes_of(m.edge_list, m.edge_count);
    face_normals = bytes_of(m.face_normals, m.face_count);
    vertex_normals = bytes_of(m.vertex_normals, m.vertex_count);
    texture_coords = bytes_of(m.texture_coords, m.vertex_count);
    merged[0] = app.scene.merged_vertex_count;
    merged[1] = app.scene.merged_face_count;
    std::memcpy(merge_position, app.scene.merge_position, sizeof merge_position);
    std::memcpy(texture_area, app.scene.texture_area, sizeof texture_area);
    cur_object = app.buttons.value(Button::cur_object);
    bezier_sr = app.buttons.value(Button::bezier_sr);
    shown = app.shown_object;
    std::memcpy(profile_points, app.profile.profile_points, sizeof profile_points);
  }

  // The first part that differs, or "" when none does.
  std::string difference(const ObjectCopy& o) const {
    if (vertex_count != o.vertex_count || face_count != o.face_count) return "counts";
    if (edge_count != o.edge_count || edges != o.edges) return "edge list";
    if (vertices != o.vertices) return "vertices";
    if (faces != o.faces) return "faces";
    if (face_normals != o.face_normals || vertex_normals != o.vertex_normals) return "normals";
    if (texture_coords != o.texture_coords) return "texture coordinates";
    if (std::memcmp(merged, o.merged, sizeof merged) != 0) return "merged counts";
    if (std::memcmp(merge_position, o.merge_position, sizeof merge_position) != 0) return "merge placement";
    if (std::memcmp(texture_area, o.texture_area, sizeof texture_area) != 0) return "texture area";
    if (cur_object != o.cur_object || bezier_sr != o.bezier_sr) return "button values";
    if (shown != o.shown) return "shown object";
    if (std::memcmp(profile_points, o.profile_points, sizeof profile_points) != 0) return "profile";
    return "";
  }
};

}  // namespace brandlow::e2e
