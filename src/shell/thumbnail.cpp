#include "shell/thumbnail.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "frame/drawing_models.h"
#include "frame/frame_driver.h"
#include "frame/vertex_inputs.h"
#include "geometry/vector_ops.h"
#include "io/images.h"
#include "io/lights.h"
#include "io/object_loader.h"
#include "raster/raster.h"
#include "shell/layout.h"
#include "shell/startup.h"
#include "shell/view_geometry.h"

namespace brandlow {
namespace {

// The frame is drawn at this many pixels a side per picture pixel.
constexpr int supersampling = 2;
// The share of the square that the object's outline spans.
constexpr float fill = 0.92f;
// The deepest |z| in view units that the integer depths of Gouraud shading
// hold (the cleared depth is 5000); an object seen end on, whose outline
// is small, is drawn smaller rather than lost.
constexpr float deepest = 4000.0f;

// The zoom and the view centre that fit the outline of the object, turned
// by the fixed angle, into a square of `side` pixels centred in the view.
void fit_into_square(App& app, int side) {
  SceneState& scene = app.scene;
  scene.zoom_scale = 1;
  build_view_matrices(scene);
  const Mesh& mesh = app.mesh;
  std::vector<Vec3> turned(mesh.vertex_count + 2u);  // room for 16-byte loads of the last record
  transform_points(mesh.vertex_array.data(), turned.data(), mesh.vertex_count, scene.rotation_matrix);
  float low[3], high[3];
  std::fill(low, low + 3, std::numeric_limits<float>::max());
  std::fill(high, high + 3, std::numeric_limits<float>::lowest());
  for (uint16_t v = 0; v < mesh.vertex_count; ++v) {
    const float p[3] = {turned[v].x, turned[v].y, turned[v].z};
    for (int axis = 0; axis < 3; ++axis) {
      low[axis] = std::min(low[axis], p[axis]);
      high[axis] = std::max(high[axis], p[axis]);
    }
  }
  // The fit leaves every coordinate in [-1, 1], so the outline is at most
  // 2 sqrt 3 across; a point-sized one keeps the start-up zoom.
  const float across = std::max(high[0] - low[0], high[1] - low[1]);
  float zoom = across > 1e-6f ? fill * static_cast<float>(side) / across : static_cast<float>(side) / 2;
  const float depth = std::max(std::fabs(low[2]), std::fabs(high[2]));
  if (depth * zoom > deepest) zoom = deepest / depth;
  scene.zoom_scale = zoom;
  scene.view_centre[0] = static_cast<int32_t>(std::lrint(side / 2.0f - zoom * (low[0] + high[0]) / 2));
  scene.view_centre[1] = static_cast<int32_t>(std::lrint(side / 2.0f - zoom * (low[1] + high[1]) / 2));
}

// The texels of the shade map that the frame's Gouraud shading reads: one
// per vertex, where its turned normal points (shade_of_normal of the normal
// the frame turns, by the same transform). One frame of a sample reads a
// few hundred of the 262,144 texels, and the whole map took 12 of the 35 ms
// a 256-pixel preview took.
void build_read_shade_texels(App& app) {
  const Mesh& mesh = app.mesh;
  std::vector<Vec3> turned(mesh.vertex_count + 2u);  // room for 16-byte loads of the last record
  transform_points(mesh.vertex_normals.data(), turned.data(), mesh.vertex_count, app.scene.rotation_matrix);
  for (uint16_t v = 0; v < mesh.vertex_count; ++v) {
    const int u = normal_index(turned[v].x), row = normal_index(turned[v].y);
    app.images.shade_map[row * image_size + u] = shade_map_texel(app.light_table, u, row);
  }
}

// Each picture pixel from its `supersampling`^2 view pixels: the share that
// the object covers (a depth cell no face wrote still holds the clear
// value) is its alpha, the mean of the covered ones its colour.
std::vector<uint32_t> downsample(App& app, int size) {
  const RasterTarget view = view_target(app);
  const uint32_t* depth = depth_words(view, 0, 1);
  const int offset = (view.width - size * supersampling) / 2;
  constexpr int samples = supersampling * supersampling;
  std::vector<uint32_t> pixels(static_cast<std::size_t>(size) * size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      uint32_t covered = 0, red = 0, green = 0, blue = 0;
      for (int dy = 0; dy < supersampling; ++dy) {
        const std::size_t row = row_offset(view, offset + y * supersampling + dy);
        for (int dx = 0; dx < supersampling; ++dx) {
          const std::size_t at = row + static_cast<std::size_t>(offset + x * supersampling + dx);
          if (depth[at] == depth_clear_fixed) continue;
          const uint32_t colour = view.frame_buffer[at];
          ++covered;
          red += (colour >> 16) & 0xFF;
          green += (colour >> 8) & 0xFF;
          blue += colour & 0xFF;
        }
      }
      if (covered == 0) continue;  // transparent black
      const auto mean = [covered](uint32_t sum) { return (sum + covered / 2) / covered; };
      const uint32_t alpha = (covered * 255 + samples / 2) / samples;
      pixels[static_cast<std::size_t>(y) * size + x] =
          alpha << 24 | mean(red) << 16 | mean(green) << 8 | mean(blue);
    }
  }
  return pixels;
}

Thumbnail draw_thumbnail(App& app, const std::string& path, int size) {
  Thumbnail result;
  // A view of side x side: w = (W - 400) rounded down to a multiple of 4,
  // h = H - 100.
  const int side = (size * supersampling + 3) / 4 * 4;
  SceneState& scene = app.scene;
  if (size < 1 || size > max_thumbnail_size || !set_view_geometry(scene, {side + 400, side + 100}) ||
      !allocate_buffers(app.buffers, static_cast<uint16_t>(side), static_cast<uint16_t>(side), side)) {
    result.message = startup_failed_message;
    return result;
  }
  FileResult read = read_object_file(path, app.object_file);
  if (read) read = load_object(app.mesh, app.object_file, app.buttons.value(Button::tex_mapp));
  if (!read) {
    result.message = with_reason(object_error_message, path, read.reason);
    return result;
  }
  app.buttons.set(DrawingModel::gouraud_shading);
  scene.angle_y = thumbnail_angle_y;
  scene.angle_x = thumbnail_angle_x;
  scene.angle_z = thumbnail_angle_z;
  fit_into_square(app, side);
  normalise_lights(app.light_table);
  build_read_shade_texels(app);
  // The coverage is read from the depth cells after the frame.
  app.buffers.keep_depths = true;
  render_frame(app);
  result.pixels = downsample(app, size);
  result.ok = true;
  return result;
}

}  // namespace

Thumbnail make_thumbnail(App& app, const std::string& path, int size) {
  try {
    return draw_thumbnail(app, path, size);
  } catch (const std::bad_alloc&) {
    Thumbnail refused;
    refused.message = "not enough memory";
    return refused;
  }
}

}  // namespace brandlow
