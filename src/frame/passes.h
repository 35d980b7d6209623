// The frame passes around the face drawing: the motion blur (in place of
// the colour clear), the floor and shadow of drawing model 0 (main thread),
// and the depth pre-passes of the see-through models (each worker over its
// own band).
//
// Order within a frame: motion_blur at the start (when "mot. blur" is on);
// after the vertices are transformed, floor_and_shadow (model 0, vertices
// not yet centred) before the workers start; nearest_depth_pass (models
// 17, 18) or four_depth_pass (model 19, vertices centred, depth cleared to
// 6000.1) in each worker before it draws its band. Every pass writes only
// inside the view: any vertex position, NaN included, is clipped to the
// view rows and columns.
#pragma once

#include <cstdint>

#include "common/vec.h"
#include "frame/face_selection.h"
#include "geometry/mesh.h"
#include "raster/raster.h"

namespace brandlow {

// The faces a pass walks and the screen positions they index. A face with
// an index at or past vertex_count is skipped; only the selected faces are
// walked, in order.
struct PassMesh {
  const Vec3* screen_vertices = nullptr;
  uint32_t vertex_count = 0;
  const Face* faces = nullptr;
  uint32_t face_count = 0;
  FaceSelection selection = {};
};

// Light and plane of the projected shadow, and the centre offset that the
// not yet centred vertices still need.
struct ShadowSetup {
  float light_position[3] = {0, 0, 0};
  float shadow_plane[4] = {0, 0, 0, 0};  // fourth component unused (0)
  int32_t view_centre[2] = {0, 0};
};

inline constexpr uint32_t blur_fade_byte = 1;          // subtracted from every byte per pass
inline constexpr uint32_t shadow_colour = 0xFFAFAFAF;  // subtracted per byte, saturating
inline constexpr int16_t floor_depth = 5500;           // integer depth of the floor vertices

// Blurs and fades the target's picture (frame_buffer only) in place,
// `passes` times: row 0 and row height - 3 become 0, rows 1 .. height - 4
// take per byte max(avg(avg(below, above), avg(left, right)) - 1, 0) with
// the neighbours one row and four pixels away, rows height - 2 and
// height - 1 are kept. Rows are taken as one run, so the four pixels left
// of a row's start are the end of the row above and those right of its end
// the start of the row below; nothing past a row's width is read or written
// (except the rows' own neighbours). width is a multiple of 4; frames under
// 4 x 5 pixels are only cleared.
void motion_blur(const RasterTarget& frame, int passes);
// The same pass a byte at a time; the reference for motion_blur.
void motion_blur_scalar(const RasterTarget& frame, int passes);

// The textured floor over the whole view at floor_depth, u following the
// screen y and v the screen x.
void draw_floor(const RasterTarget& target, const uint32_t* texture);

// Where the shadow of the (not yet centred) screen vertex p falls, packed
// (y low, x high), centred.
PackedPoint shadow_vertex(const Vec3& p, const ShadowSetup& setup);

// Darkens by shadow_colour the pixels of one triangle not yet darkened in
// this frame (shadow_mask byte 0) and marks them. Row 0 is never shadowed.
void fill_shadow_triangle(const RasterTarget& target, uint8_t* shadow_mask, const PackedPoint p[3]);

// Clears the view's bytes of shadow_mask (one byte per pixel, at the
// target's pitch), then darkens the shadow triangle of every face.
void draw_shadows(const RasterTarget& target, uint8_t* shadow_mask, const PassMesh& mesh,
                  const ShadowSetup& setup);

// Model 0: draw_floor, then draw_shadows.
void floor_and_shadow(const RasterTarget& target, const uint32_t* texture, uint8_t* shadow_mask,
                      const PassMesh& mesh, const ShadowSetup& setup);

// Both depth passes write only the pixels of `band` (the whole view or one
// worker's band), each with the same value as a pass over the whole view.

// Models 17, 18: the nearest depth of every pixel over all faces, one float
// per pixel in the target's depth cells, kept where smaller.
void nearest_depth_pass(const PassMesh& mesh, const RasterTarget& target, const Band& band);

// Model 19: the four nearest depths of every pixel in ascending order, four
// floats per pixel (16-byte aligned records, pixel (x, y) at record
// row_offset(y) + x).
void four_depth_pass(const PassMesh& mesh, const RasterTarget& target, const Band& band);

// Inserts z into one sorted four-float record, keeping the four smallest:
// at the first layer z is below, the later ones move down and the last
// drops out; unchanged when z is below none. 16-byte aligned record.
void insert_depth4(float* record, float z);
// The same insertion by comparisons in layer order; the reference for
// insert_depth4.
void insert_depth4_scalar(float* record, float z);

}  // namespace brandlow
