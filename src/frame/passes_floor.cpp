// The floor of drawing model 0: the texture laid over the whole view at
// floor_depth (u following the screen y, v the screen x), then the shadows.
#include "frame/passes.h"
#include "raster/mapped.h"
#include "raster/triangle_setup.h"

namespace brandlow {

void draw_floor(const RasterTarget& target, const uint32_t* texture) {
  const Band view = whole_view(target);
  const int16_t depth[3] = {floor_depth, floor_depth, floor_depth};
  const float w = static_cast<float>(target.width), h = static_cast<float>(target.height);
  const PackedPoint first[3] = {pack_point(1, 1), pack_point(w, 1), pack_point(1, h)};
  const MapCoords first_uv[3] = {{1, 1}, {1, 511}, {511, 1}};
  const PackedPoint second[3] = {pack_point(w, 1), pack_point(w, h), pack_point(1, h)};
  const MapCoords second_uv[3] = {{1, 511}, {511, 511}, {511, 1}};
  draw_mapped_triangle(target, view, first, depth, first_uv, texture);
  draw_mapped_triangle(target, view, second, depth, second_uv, texture);
}

void floor_and_shadow(const RasterTarget& target, const uint32_t* texture, uint8_t* shadow_mask,
                      const PassMesh& mesh, const ShadowSetup& setup) {
  draw_floor(target, texture);
  draw_shadows(target, shadow_mask, mesh, setup);
}

}  // namespace brandlow
