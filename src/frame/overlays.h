// The editing aids painted over a finished frame: the Bezier control net
// with a handle on every control point, the texture-area rectangle with
// its two corner handles, and the box around the profile segment being
// edited; and, after the frame, the vertex, face or edge handles of the
// interactive editing.
//
// Handles write pick ids into pick_buffer under their pixels: the frame's
// own overlays into the overlay plane, the editing handles into the element
// plane (see geometry/interactive_edit.h for the planes and record layouts).
// Lines and outlines are drawn in the context's colour into the frame buffer.
#pragma once

#include <cstdint>

#include "common/vec.h"
#include "draw2d/draw_context.h"
#include "geometry/bezier.h"
#include "geometry/interactive_edit.h"
#include "ui/button_values.h"

namespace brandlow {

struct App;

inline constexpr uint32_t texture_area_top_left_id = 0xFFFD;
inline constexpr uint32_t texture_area_bottom_right_id = 0xFFFC;

// Draws every row and column segment of each patch whose two ends satisfy
// 0 < x <= w - 1 and 0 < y <= h - 1, then a handle (id = control-point
// index) for every index entry. `target` is the overlay plane's.
void control_net_overlay(const PickTarget& target, const DrawContext& context, const BezierSelection& bezier,
                         const Vec3* screen_control_points);

// The rectangle of texture_area (x0, y0, x1, y1) and handles with ids
// 0xFFFD at the top-left and 0xFFFC at the bottom-right corner. `target`
// is the overlay plane's.
void texture_area_overlay(const PickTarget& target, const DrawContext& context, const float texture_area[4]);

struct VertexRange {
  uint32_t first = 0;
  uint32_t end = 0;  // one past the last
};

// The vertices of profile segment s (0 or 1) of the "cur object" value
// ("r.s.", "pipe", "r.sp"); an empty range otherwise.
VertexRange segment_vertex_range(CurObject cur_object, uint8_t segment, uint16_t segment_split);

struct BoxCorners {
  int32_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;
};

// Bounds of the vertices in `range` (clipped to vertex_count), the maxima
// clamped to (w - 3, h - 3) and the minima to (1, 1), rounded. False when
// the range holds no vertex.
bool segment_box(const Vec3* screen_vertices, uint32_t vertex_count, VertexRange range, int32_t width,
                 int32_t height, BoxCorners& box);

// The outline of segment_box, when there is one.
void segment_box_overlay(const DrawContext& context, const Vec3* screen_vertices, uint32_t vertex_count,
                         VertexRange range, int32_t width, int32_t height);

// The overlay phase of render_frame: resets the pick buffer (both planes),
// then draws the three overlays whose settings are on.
void draw_frame_overlays(App& app);

// After render_frame while "edit mesh." is not "off": the handles of the
// current mode over the frame buffer and into the element plane, which
// draw_frame_overlays has reset.
void draw_edit_overlay(App& app);

// The frame buffer with the element plane of the pick buffer.
PickTarget view_pick_target(App& app);

// The frame buffer with the overlay plane of the pick buffer.
PickTarget overlay_pick_target(App& app);

}  // namespace brandlow
