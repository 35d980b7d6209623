// A small App for frame tests: a 64 x 48 view with every buffer, and a
// mesh of given vertices and faces with unit normals along -z.
#pragma once

#include <memory>
#include <vector>

#include "frame/app.h"
#include "geometry/mesh.h"

namespace brandlow::test {

inline std::unique_ptr<App> make_frame_app(int32_t w = 64, int32_t h = 48) {
  auto app = std::make_unique<App>();
  SceneState& s = app->scene;
  s.view_width = static_cast<uint16_t>(w);
  s.view_height = static_cast<uint16_t>(h);
  s.view_centre[0] = w / 2;
  s.view_centre[1] = h / 2;
  s.zoom_scale = static_cast<float>(h / 2);
  s.texture_area[2] = static_cast<float>(w - 7);
  s.texture_area[3] = static_cast<float>(h - 7);
  const size_t pixels = static_cast<size_t>(w) * h;
  app->buffers.frame_buffer.allocate(pixels * 4 + 64);
  app->buffers.depth_buffer.allocate(pixels * 16 + 64);
  app->buffers.pick_buffer.allocate(pixels * 24 + 65536);
  app->buffers.shadow_mask.allocate(pixels * 4);
  app->buffers.corner_inputs.allocate(max_mesh_count * sizeof(CornerInputs));
  app->buffers.chunk_scratch.allocate(4 * chunk_scratch_words * sizeof(uint32_t));
  app->buttons.row(Button::mot_blur).value = 1;
  return app;
}

inline void set_mesh(App& app, const std::vector<Vec3>& vertices, const std::vector<Face>& faces) {
  Mesh& mesh = app.mesh;
  mesh.vertex_count = static_cast<uint16_t>(vertices.size());
  mesh.face_count = static_cast<uint16_t>(faces.size());
  ASSERT_TRUE(allocate_mesh(mesh, AllocateMode::full));
  for (size_t i = 0; i < vertices.size(); ++i) {
    mesh.vertex_array[i] = vertices[i];
    mesh.vertex_normals[i] = Vec3{0, 0, -1};
  }
  for (size_t f = 0; f < faces.size(); ++f) mesh.face_array[f] = faces[f];
}

inline const uint32_t* depth_words(const App& app) {
  return reinterpret_cast<const uint32_t*>(app.buffers.depth_buffer.data());
}

}  // namespace brandlow::test
