#include "draw2d/draw_kit.h"
#include "frame/render_band_faces.h"
#include "raster/lines.h"

namespace brandlow {

namespace {

// Calls draw(a, b) with the vertex indices of every edge in order,
// skipping edges that name a vertex past vertex_count, until the frame is
// given up.
template <class DrawEdge>
void for_each_edge(const FrameTask& task, DrawEdge&& draw) {
  if (task.edges == nullptr) return;
  WalkStop stop(task.stop);
  for (uint32_t e = 0; e < task.edge_count && !stop.next(); ++e) {
    const Edge& edge = task.edges[e];
    if (edge.first >= task.vertex_count || edge.second >= task.vertex_count) continue;
    draw(edge.first, edge.second);
  }
}

// The Gouraud line's end: depth, blue, green, red.
void gouraud_line_attributes(const FrameTask& task, uint16_t v, float attr[4]) {
  const VertexColour s = split_colour(shade_of_normal(task.images->shade_map, task.rotated_normals[v]));
  attr[0] = task.screen_vertices[v].z;
  attr[1] = s.blue;
  attr[2] = s.green;
  attr[3] = s.red;
}

// The mapped lines: position and depth rounded to 16 bits, and the
// environment (from the normal) or texture coordinates.
void draw_mapped_edges(const FrameTask& task, bool environment) {
  const uint32_t* image = environment ? task.images->environment_map : task.images->texture_map;
  const auto end_of = [&](uint16_t v) {
    const Vec3& s = task.screen_vertices[v];
    const MapCoords uv = environment ? normal_map_coords(task.rotated_normals[v]) : task.texture_coords[v];
    return LineEnd{round_saturate16(s.x), round_saturate16(s.y), round_saturate16(s.z), uv};
  };
  for_each_edge(task,
                [&](uint16_t a, uint16_t b) { draw_mapped_line(task.target, end_of(a), end_of(b), image); });
}

}  // namespace

void draw_gouraud_edges(const FrameTask& task, const Band&, const FaceSelection&) {
  for_each_edge(task, [&](uint16_t a, uint16_t b) {
    float attr_a[4], attr_b[4];
    gouraud_line_attributes(task, a, attr_a);
    gouraud_line_attributes(task, b, attr_b);
    const Vec3& sa = task.screen_vertices[a];
    const Vec3& sb = task.screen_vertices[b];
    draw_gouraud_line(task.target, pack_point(sa.x, sa.y), pack_point(sb.x, sb.y), attr_a, attr_b);
  });
}

void draw_environment_edges(const FrameTask& task, const Band&, const FaceSelection&) {
  draw_mapped_edges(task, true);
}

void draw_textured_edges(const FrameTask& task, const Band&, const FaceSelection&) {
  draw_mapped_edges(task, false);
}

// Plain lines in the line colour, only for edges whose two rounded ends
// lie inside the view; no depth test.
void draw_plain_edges(const FrameTask& task, const Band&, const FaceSelection&) {
  const RasterTarget& t = task.target;
  const DrawContext context = view_drawing(t, task.line_colour);
  for_each_edge(task, [&](uint16_t a, uint16_t b) {
    int32_t xa, ya, xb, yb;
    if (view_pixel(t, task.screen_vertices[a], xa, ya) && view_pixel(t, task.screen_vertices[b], xb, yb)) {
      draw_line(context, xa, ya, xb, yb);
    }
  });
}

}  // namespace brandlow
