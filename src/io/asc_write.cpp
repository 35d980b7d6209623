#include <cmath>
#include <new>

#include "io/file_asc.h"
#include "io/file_replace.h"

namespace brandlow {

namespace {

void append_unsigned(std::string& out, unsigned __int128 value) {
  char digits[40];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + static_cast<int>(value % 10));
    value /= 10;
  } while (value != 0);
  while (n > 0) out += digits[--n];
}

// The truncated decimal expansion of the stored float: the integer part,
// '.', then up to 6 fraction digits, stopping early when the rest is exactly
// 0 (at least one digit). A set sign bit puts '-' in place of the character
// before the number (always a space). Every float's integer part fits 128
// bits; NaN and infinity have no expansion and are written as 0.0.
void append_real(std::string& out, float value) {
  if (std::signbit(value) && !out.empty()) out.back() = '-';
  float magnitude = std::fabs(value);
  if (!std::isfinite(magnitude)) magnitude = 0;
  const float whole = std::trunc(magnitude);
  append_unsigned(out, static_cast<unsigned __int128>(whole));
  out += '.';
  // Exact in double: the float fraction has at most 24 significant bits and
  // each step adds fewer than 4.
  double rest = static_cast<double>(magnitude) - static_cast<double>(whole);
  int digits = 0;
  do {
    rest *= 10;
    const int digit = static_cast<int>(rest);
    out += static_cast<char>('0' + digit);
    rest -= digit;
    ++digits;
  } while (digits < 6 && rest != 0);
}

}  // namespace

std::string build_asc(const Vec3* vertices, uint16_t vertex_count, const Face* faces, uint16_t face_count) {
  std::string out;
  out.reserve(std::size_t{vertex_count} * 64 + std::size_t{face_count} * 96 + 256);
  out += "Ambient light color: Red=0.3 Green=0.3 Blue=0.3\r\n";
  out += "Named Object: \"Object01\"\r\n";
  out += "Tri-mesh, Vertices:  ";
  append_unsigned(out, vertex_count);
  out += " Faces:  ";
  append_unsigned(out, face_count);
  out += " \r\n";
  out += "Vertex list: \r\n";
  for (uint32_t i = 0; i < vertex_count; ++i) {
    out += "Vertex  ";
    append_unsigned(out, i);
    out += ":  X:  ";
    append_real(out, vertices[i].x);
    out += " Y:  ";
    append_real(out, vertices[i].y);
    out += " Z:  ";
    append_real(out, vertices[i].z);
    out += "\r\n";
  }
  out += "Face list: \r\n";
  for (uint32_t j = 0; j < face_count; ++j) {
    out += "Face ";
    append_unsigned(out, j);
    out += ":    A: ";
    append_unsigned(out, faces[j].i0);
    out += "  B:  ";
    append_unsigned(out, faces[j].i1);
    out += " C: ";
    append_unsigned(out, faces[j].i2);
    out += "  AB:1 BC:1 CA:1  \r\n";
    out += "Material:\"r0g0b255a255\"\r\n";
  }
  return out;
}

FileResult write_asc(const std::string& path, const Mesh& mesh) {
  if ((mesh.vertex_count > 0 && mesh.screen_vertices.empty()) ||
      (mesh.face_count > 0 && mesh.face_array.empty()))
    return {"no object to write"};
  std::string text;
  try {
    text = build_asc(mesh.screen_vertices.data(), mesh.vertex_count, mesh.face_array.data(), mesh.face_count);
  } catch (const std::bad_alloc&) {
    return {not_enough_memory};
  }
  return write_file_replacing(path, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

}  // namespace brandlow
