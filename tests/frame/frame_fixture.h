// A small App for frame tests: a 64 x 48 view with every buffer, and a
// mesh of given vertices and faces with unit normals along -z.
//
// As in a window's client area, the picture's rows are wider than the view:
// `margin` pixels past each row's end belong to others. They (and the
// depth cells and shadow-mask bytes at the same index) start as guard
// values that no frame may change; margin 0 packs the rows.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "frame/app.h"
#include "geometry/mesh.h"

namespace brandlow::test {

inline constexpr uint32_t margin_guard = 0x00C0FFEE;
inline constexpr uint8_t mask_guard = 0x77;

inline std::unique_ptr<App> make_frame_app(int32_t w = 64, int32_t h = 48, int32_t margin = 12) {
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
  const int32_t pitch = w + margin;
  const size_t pitched = static_cast<size_t>(pitch) * h;
  app->buffers.frame_buffer.allocate(pitched * 4 + 64);
  app->buffers.depth_buffer.allocate(pitched * 4 * max_depth_layers + 64);
  app->buffers.pick_buffer.allocate(pixels * 24 + 65536);
  app->buffers.shadow_mask.allocate(pitched * 4);
  app->buffers.picture = app->buffers.frame_buffer.data();
  app->buffers.pitch = pitch;
  auto* depth = reinterpret_cast<uint32_t*>(app->buffers.depth_buffer.data());
  for (size_t y = 0; y < static_cast<size_t>(h); ++y) {
    for (size_t x = static_cast<size_t>(w); x < static_cast<size_t>(pitch); ++x) {
      const size_t i = y * static_cast<size_t>(pitch) + x;
      app->buffers.frame_buffer[i] = margin_guard;
      // The cell of every model's depth layers.
      for (const DrawingModelInfo& row : drawing_models) {
        std::fill_n(depth + row.depth_layers * i, row.depth_layers, margin_guard);
      }
      app->buffers.shadow_mask[i] = mask_guard;
    }
  }
  app->buffers.corner_inputs.allocate(max_mesh_count * sizeof(CornerInputs));
  app->buffers.chunk_scratch.allocate(4 * chunk_scratch_words * sizeof(uint32_t));
  app->buttons.set(MotBlur::off);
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

// Pixel (x, y) of the view as the frame left it.
inline uint32_t view_pixel(const App& app, int32_t x, int32_t y) { return view_row(app, y)[x]; }

// Sets every pixel of the view (not the margins) to `colour`.
inline void fill_view(App& app, uint32_t colour) {
  for (int32_t y = 0; y < app.scene.view_height; ++y) std::fill_n(view_row(app, y), app.scene.view_width, colour);
}

// The view's pixels, row by row, without the margins.
inline std::vector<uint32_t> view_pixels(const App& app) {
  std::vector<uint32_t> pixels;
  for (int32_t y = 0; y < app.scene.view_height; ++y) {
    const uint32_t* row = view_row(app, y);
    pixels.insert(pixels.end(), row, row + app.scene.view_width);
  }
  return pixels;
}

// Every margin pixel, depth cell (of depth_layers words a pixel) and
// shadow-mask byte still holds its guard.
inline bool margins_untouched(const App& app, size_t depth_layers) {
  const auto* depth = reinterpret_cast<const uint32_t*>(app.buffers.depth_buffer.data());
  for (int32_t y = 0; y < app.scene.view_height; ++y) {
    for (int32_t x = app.scene.view_width; x < app.buffers.pitch; ++x) {
      const size_t i = static_cast<size_t>(y) * static_cast<size_t>(app.buffers.pitch) + static_cast<size_t>(x);
      if (app.buffers.frame_buffer[i] != margin_guard || app.buffers.shadow_mask[i] != mask_guard) return false;
      for (size_t k = 0; k < depth_layers; ++k) {
        if (depth[depth_layers * i + k] != margin_guard) return false;
      }
    }
  }
  return true;
}

}  // namespace brandlow::test
