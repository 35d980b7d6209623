// A preview picture of an object file for file managers (the program
// brandlow-thumbnailer): the object alone, in Gouraud shading, at one fixed
// angle, fitted into a square, on a transparent background.
//
// Call once on a fresh App whose platform is set (the headless one: nothing
// here opens a window or a dialog). The object is read as start-up reads it,
// with its limits and refusals; only what Gouraud shading needs is built
// (the shade map), and the frame is drawn by render_frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/app.h"

namespace brandlow {

inline constexpr int default_thumbnail_size = 256;
// The largest freedesktop thumbnail is 1024 pixels ("xx-large").
inline constexpr int max_thumbnail_size = 1024;

// The fixed angle, in steps of 2 pi / 256: a model whose up is +y and
// whose front faces +z is seen upright from the front right, a little from
// above.
inline constexpr int32_t thumbnail_angle_y = 108;
inline constexpr int32_t thumbnail_angle_x = 16;
inline constexpr int32_t thumbnail_angle_z = 136;

struct Thumbnail {
  bool ok = false;
  std::string message;           // why not, for the user, when !ok
  std::vector<uint32_t> pixels;  // size * size pixels 0xAARRGGBB, rows top down; straight alpha
};

// Reads the object file at `path` and draws it into a `size` x `size`
// picture (1 <= size <= max_thumbnail_size). The frame is drawn at twice
// the size and each pixel of the picture is the mean of four: its alpha the
// share of them the object covers, its colour the mean of those.
Thumbnail make_thumbnail(App& app, const std::string& path, int size);

}  // namespace brandlow
