// Writes the sample objects (samples/) and the fuzz seed corpora
// (fuzz/corpus/) with the project's own writers: 3DS and ASC, STL, PLY,
// glTF and GLB through the exchange unit, and OBJ and OFF texts of
// quadrilaterals written here, so that reading them has polygons to
// triangulate. Run by scripts/make-samples.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "io/file_3ds.h"
#include "io/file_asc.h"
#include "io/file_replace.h"
#include "io/mesh_exchange.h"

namespace brandlow {
namespace {

// Builds three closed triangle meshes (a torus, a sphere and a tetrahedron) in memory, turns each
// into file bytes or text, and writes the results below a root folder. The shape builders send
// each triangle through one helper that settles its winding, so the writers receive faces that
// already point outward. The tetrahedron is also the base of the fuzz seeds, some of which are
// damaged by patching or cutting its encoded bytes at fixed offsets. Success travels back as a
// bool from each save to the exit status. Vertex indices are 16-bit throughout, so a shape must
// stay within that range.
struct Object {
  std::vector<Vec3> vertices;
  std::vector<Face> faces;
};

// Faces wind so that (V1 - V0) x (V2 - V1) points away from `inside` of the
// face's own centroid.
void add_face(Object& object, uint16_t a, uint16_t b, uint16_t c, const std::function<Vec3(const Vec3&)>& inside) {
  // These references stay valid because only the face list grows here; the three vertices must be
  // in the object before the call.
  const Vec3 &p = object.vertices[a], &q = object.vertices[b], &r = object.vertices[c];
  const Vec3 e = {q.x - p.x, q.y - p.y, q.z - p.z}, f = {r.x - q.x, r.y - q.y, r.z - q.z};
  // The cross product's length is twice the triangle's area, but only its direction matters below,
  // so it is not normalised.
  const Vec3 n = {e.y * f.z - e.z * f.y, e.z * f.x - e.x * f.z, e.x * f.y - e.y * f.x};
  const Vec3 centroid = {(p.x + q.x + r.x) / 3, (p.y + q.y + r.y) / 3, (p.z + q.z + r.z) / 3};
  const Vec3 core = inside(centroid);
  const float outward = n.x * (centroid.x - core.x) + n.y * (centroid.y - core.y) + n.z * (centroid.z - core.z);
  // Swapping the last two corners reverses the normal and keeps corner a first, which polygons_of
  // relies on when it compares first corners. For the tetrahedron's (0, 1, 2) the normal is (4, 4,
  // -4) and the centroid (1/3, 1/3, -1/3), so the product is 4 and the order stays. A product of
  // zero also keeps the order given.
  if (outward >= 0)
    object.faces.push_back({a, b, c});
  else
    object.faces.push_back({a, c, b});
}

// Places vertices ring by ring around the z axis, so vertex (i, j) has index i * across + j. With
// 48 around and 24 across that is 1152 vertices and 2304 triangles. The major radius must exceed
// the minor one, or the tube would meet the axis.
Object torus(int around, int across, float major, float minor) {
  constexpr float tau = 2 * std::numbers::pi_v<float>;
  Object object;
  for (int i = 0; i < around; ++i)
    for (int j = 0; j < across; ++j) {
      const float u = tau * i / around, v = tau * j / across;
      const float ring = major + minor * std::cos(v);
      object.vertices.push_back({ring * std::cos(u), ring * std::sin(u), minor * std::sin(v)});
    }
  // The nearest point on the circle that runs through the middle of the tube. The origin would not
  // do as the inside point: on the inner half of the tube the surface faces towards the axis. The
  // division needs a point off the z axis.
  auto tube_centre = [&](const Vec3& p) {
    const float length = std::hypot(p.x, p.y);
    return Vec3{major * p.x / length, major * p.y / length, 0};
  };
  // The remainders close both seams without duplicate vertices: with 48 around and 24 across,
  // index(48, 0) is 0 again, and index(0, 24) is too.
  auto index = [&](int i, int j) { return static_cast<uint16_t>((i % around) * across + (j % across)); };
  for (int i = 0; i < around; ++i)
    for (int j = 0; j < across; ++j) {
      // Both triangles of a cell start at the same corner and share the diagonal, one after the
      // other, which is the pattern polygons_of joins into a quadrilateral.
      add_face(object, index(i, j), index(i + 1, j), index(i + 1, j + 1), tube_centre);
      add_face(object, index(i, j), index(i + 1, j + 1), index(i, j + 1), tube_centre);
    }
  return object;
}

// A latitude-longitude sphere with one vertex at each pole.
Object sphere(int around, int rings, float radius) {
  constexpr float pi = std::numbers::pi_v<float>;
  Object object;
  object.vertices.push_back({0, radius, 0});
  // The poles are left out of this loop: a ring at r = 0 or r = rings would collapse into many
  // vertices at one point. With 32 around and 16 rings the total is 15 * 32 + 2 = 482 vertices.
  for (int r = 1; r < rings; ++r)
    for (int i = 0; i < around; ++i) {
      const float polar = pi * r / rings, azimuth = 2 * pi * i / around;
      object.vertices.push_back({radius * std::sin(polar) * std::cos(azimuth), radius * std::cos(polar),
                                 radius * std::sin(polar) * std::sin(azimuth)});
    }
  object.vertices.push_back({0, -radius, 0});
  const uint16_t south = static_cast<uint16_t>(object.vertices.size() - 1);
  // Valid for r from 1 to rings - 1; the leading 1 skips the north pole. With 32 around, ring(15,
  // 31) is 1 + 448 + 31 = 480, just before the south pole at 481, and ring(1, 32) wraps to 1.
  auto ring = [&](int r, int i) { return static_cast<uint16_t>(1 + (r - 1) * around + i % around); };
  auto centre = [](const Vec3&) { return Vec3{}; };
  for (int i = 0; i < around; ++i) {
    add_face(object, 0, ring(1, i), ring(1, i + 1), centre);
    // Rings 1 to rings - 1 have rings - 2 bands between them, so the loop stops one ring early;
    // the last ring is joined to the south pole instead.
    for (int r = 1; r + 1 < rings; ++r) {
      add_face(object, ring(r, i), ring(r + 1, i), ring(r + 1, i + 1), centre);
      add_face(object, ring(r, i), ring(r + 1, i + 1), ring(r, i + 1), centre);
    }
    add_face(object, south, ring(rings - 1, i + 1), ring(rings - 1, i), centre);
  }
  return object;
}

// Four alternate corners of a cube centred on the origin, which makes the origin a valid inside
// point for every face.
Object tetrahedron() {
  Object object;
  object.vertices = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
  auto centre = [](const Vec3&) { return Vec3{}; };
  add_face(object, 0, 1, 2, centre);
  add_face(object, 0, 3, 1, centre);
  add_face(object, 0, 2, 3, centre);
  add_face(object, 1, 3, 2, centre);
  return object;
}

// The casts to 16 bits drop higher bits silently, so the object must have at most 65535 vertices
// and 65535 faces; the same holds for as_asc.
std::vector<uint8_t> as_3ds(const Object& o) {
  return build_3ds(o.vertices.data(), static_cast<uint16_t>(o.vertices.size()), o.faces.data(),
                   static_cast<uint16_t>(o.faces.size()));
}

std::string as_asc(const Object& o) {
  return build_asc(o.vertices.data(), static_cast<uint16_t>(o.vertices.size()), o.faces.data(),
                   static_cast<uint16_t>(o.faces.size()));
}

std::vector<uint8_t> as_exchanged(const Object& o, MeshFormat format) {
  std::vector<uint8_t> bytes;
  std::string reason;
  if (!encode_mesh(format, o.vertices, o.faces, bytes, reason)) std::printf("FAILED: %s\n", reason.c_str());
  return bytes;
}

// The faces as polygons: two triangles (p, q, r) and (p, r, s) in a row
// make the quadrilateral (p, q, r, s), which splits back into them along
// p-r.
std::vector<std::vector<uint16_t>> polygons_of(const Object& o) {
  std::vector<std::vector<uint16_t>> polygons;
  for (std::size_t j = 0; j < o.faces.size(); ++j) {
    const Face& t = o.faces[j];
    // Only neighbours in the list are joined, and only when the second triangle's first two
    // corners are p and r. Any other triangle stays a polygon of three, as all four of the
    // tetrahedron do.
    if (j + 1 < o.faces.size() && o.faces[j + 1].i0 == t.i0 && o.faces[j + 1].i1 == t.i2) {
      // The increment consumes the second triangle, so that it is not written again on its own.
      polygons.push_back({t.i0, t.i1, t.i2, o.faces[++j].i2});
    } else {
      polygons.push_back({t.i0, t.i1, t.i2});
    }
  }
  return polygons;
}

// Nine significant digits give every float back exactly.
std::string position_text(const Vec3& v) {
  // Each number takes at most 15 characters, as in -1.23456789e-38, so three with two spaces and
  // the terminator need 48 bytes.
  char line[96];
  std::snprintf(line, sizeof line, "%.9g %.9g %.9g", v.x, v.y, v.z);
  return line;
}

std::string as_obj(const Object& o) {
  std::string text = "# Made by samples/make_samples.cpp\n";
  for (const Vec3& v : o.vertices) text += "v " + position_text(v) + "\n";
  for (const std::vector<uint16_t>& polygon : polygons_of(o)) {
    text += "f";
    // OBJ counts vertices from 1, while the faces here count from 0; as_off writes the same
    // indices unshifted.
    for (uint16_t i : polygon) text += " " + std::to_string(i + 1);
    text += "\n";
  }
  return text;
}

std::string as_off(const Object& o) {
  const std::vector<std::vector<uint16_t>> polygons = polygons_of(o);
  // The counts line needs the number of polygons after joining, not of triangles, so the polygons
  // are made first. The last number is the edge count, written as 0.
  std::string text =
      "OFF\n" + std::to_string(o.vertices.size()) + " " + std::to_string(polygons.size()) + " 0\n";
  for (const Vec3& v : o.vertices) text += position_text(v) + "\n";
  for (const std::vector<uint16_t>& polygon : polygons) {
    text += std::to_string(polygon.size());
    for (uint16_t i : polygon) text += " " + std::to_string(i);
    text += "\n";
  }
  return text;
}

bool save(const std::string& path, const std::vector<uint8_t>& bytes) {
  const bool ok = write_file_replacing(path, bytes);
  std::printf("%s %s (%zu bytes)\n", ok ? "wrote" : "FAILED", path.c_str(), bytes.size());
  return ok;
}

bool save(const std::string& path, const std::string& text) {
  return save(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// Copies the bytes because the offset may be odd, as 27 is in save_seeds. It uses the machine's
// byte order, little-endian on x86 as 3DS requires, and does not check the range: at + 4 must not
// exceed the size.
void put32(std::vector<uint8_t>& b, std::size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

// A seed of fuzz_mesh: the byte that picks the format (its place among the
// exchanged formats of the table), then the file.
std::vector<uint8_t> mesh_seed(MeshFormat format, const std::vector<uint8_t>& file) {
  // Counts the exchanged formats that stand before this one in the table, since fuzz_mesh indexes
  // a list filtered the same way. Reordering the table changes this byte, so the seeds must then
  // be written again.
  uint8_t pick = 0;
  for (const MeshFormatEntry& entry : mesh_formats) {
    if (entry.format == format) break;
    if (exchanged_format(entry.format)) ++pick;
  }
  std::vector<uint8_t> seed{pick};
  seed.insert(seed.end(), file.begin(), file.end());
  return seed;
}

std::vector<uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

bool save_mesh_seeds(const std::string& root, const Object& small) {
  const std::string dir = root + "/fuzz/corpus/fuzz_mesh/";
  bool ok = save(dir + "tetrahedron.obj", mesh_seed(MeshFormat::obj, bytes_of(as_obj(small))));
  // The &= operator does not short-circuit, so a failed save still lets the later files be written
  // and reported.
  ok &= save(dir + "tetrahedron.off", mesh_seed(MeshFormat::off, bytes_of(as_off(small))));
  for (MeshFormat format : {MeshFormat::stl, MeshFormat::ply, MeshFormat::gltf, MeshFormat::glb}) {
    const std::vector<uint8_t> file = as_exchanged(small, format);
    const std::string name = dir + "tetrahedron" + format_entry(format).extension;
    ok &= save(name, mesh_seed(format, file));
    // Keeps the first two thirds, rounded down: a file of 100 bytes is cut to 66.
    ok &= save(name + ".truncated",
               mesh_seed(format, std::vector<uint8_t>(file.begin(), file.begin() + file.size() * 2 / 3)));
  }
  // Covers a five-sided face, a negative index (-1 is the latest vertex, here the fifth), line and
  // point elements between faces, a second object, and corners with texture or normal indices that
  // no line defines.
  ok &= save(
      dir + "polygons-lines-points.obj",
      mesh_seed(MeshFormat::obj, bytes_of("o a\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\n"
                                          "f 1 2 3 4 5\nf 1 -1 2\nl 1 2 3\np 4\no b\nf 4/1/1 5//2 1\n")));
  // The second face names vertex 9 although only 4 are declared.
  ok &= save(dir + "text.ply",
             mesh_seed(MeshFormat::ply, bytes_of("ply\nformat ascii 1.0\nelement vertex 4\nproperty float x\n"
                                                 "property float y\nproperty float z\nelement face 2\n"
                                                 "property list uchar int vertex_indices\nend_header\n"
                                                 "0 0 0\n1 0 0\n1 1 0\n0 1 0\n4 0 1 2 3\n3 0 2 9\n")));
  // A coordinate spelled nan parses as a number in many readers, so this exercises the check for
  // finite positions.
  ok &= save(
      dir + "text.stl",
      mesh_seed(MeshFormat::stl, bytes_of("solid s\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\n"
                                          "vertex 1 0 0\nvertex nan 1 0\nendloop\nendfacet\nendsolid s\n")));
  return ok;
}

// Seeds for the reader fuzz targets: well-formed files and the malformed
// cases the readers must refuse without reading outside the bytes.
bool save_seeds(const std::string& root) {
  const Object small = tetrahedron();
  const std::vector<uint8_t> tds = as_3ds(small);
  const std::string tds_dir = root + "/fuzz/corpus/fuzz_3ds/", asc_dir = root + "/fuzz/corpus/fuzz_asc/";
  bool ok = save(tds_dir + "tetrahedron.3ds", tds);
  // The chunk lengths still describe the whole file, so they now reach 5 bytes past its end.
  ok &= save(tds_dir + "truncated.3ds", std::vector<uint8_t>(tds.begin(), tds.end() - 5));
  // Each damaged file starts from a fresh copy, so it carries a single defect. The offsets are
  // tied to the layout build_3ds gives the tetrahedron: vertex list length at 27, its count at 31,
  // first vertex at 33. A change to that layout must be followed here.
  std::vector<uint8_t> bad = tds;
  put32(bad, 27, 3);  // vertex list shorter than its header
  ok &= save(tds_dir + "short-chunk.3ds", bad);
  bad = tds;
  // Only the low byte changes, so the count goes from 4 to 255, which would need 3060 bytes of
  // vertices.
  bad[31] = 0xFF;  // vertex count past the end
  ok &= save(tds_dir + "count-past-end.3ds", bad);
  bad = tds;
  // The four vertices take 48 bytes from 33 to 81; a 6-byte chunk header and a 2-byte count
  // follow, so 89 is the low byte of the first face's first index.
  bad[41 + 12 * 4] = 9;  // face index past the vertices
  ok &= save(tds_dir + "index-past-vertices.3ds", bad);
  // Two meshes: the same file body twice inside one mesh-data chunk.
  std::vector<uint8_t> two(tds.begin(), tds.begin() + 12);
  two.insert(two.end(), tds.begin() + 12, tds.end());
  two.insert(two.end(), tds.begin() + 12, tds.end());
  // The first 12 bytes are two nested chunk headers, each a 2-byte id and a 4-byte length that
  // counts the header itself. The outer one spans the whole file and the inner one starts 6 bytes
  // in, so both must grow with the second body.
  put32(two, 2, static_cast<uint32_t>(two.size()));
  put32(two, 8, static_cast<uint32_t>(two.size() - 6));
  ok &= save(tds_dir + "two-meshes.3ds", two);

  const std::string asc = as_asc(small);
  ok &= save(asc_dir + "tetrahedron.asc", asc);
  ok &= save(asc_dir + "truncated.asc", asc.substr(0, asc.size() / 2));
  // Announces 3 vertices but lists 2, and mixes in number forms such as an exponent, a bare
  // leading point, a negative zero and 4294967299, which is 2^32 + 3 and would wrap to 3 in 32
  // bits.
  ok &= save(asc_dir + "quirks.asc",
             "Tri-mesh, Vertices: 3 Faces: 2\r\nVertex list:\r\nVertex 0: X: 1.123456789 Y: 1e-3 Z: -.5\r\n"
             "Vertex 1: X:-0 Y: 4294967299 Z: 7\r\nFace list:\r\nFace 0: A:0 B:1 C:2\r\nFace 1: A:2B:1C:0\r\n");
  ok &= save(asc_dir + "no-header.asc", std::string("Vertex list: X: 1 Y: 2 Z: 3 Face"));
  // The mesh seeds are written only when every save above succeeded.
  return ok && save_mesh_seeds(root, small);
}

}  // namespace
}  // namespace brandlow

int main(int argc, char** argv) {
  using namespace brandlow;
  // Without an argument the paths are relative to the current folder, so the program must then be
  // run from the project's root.
  const std::string root = argc > 1 ? argv[1] : ".";
  bool ok = true;
  const Object ring = torus(48, 24, 2.0f, 0.7f);
  const Object ball = sphere(32, 16, 1.0f);
  ok &= save(root + "/samples/torus.3ds", as_3ds(ring));
  ok &= save(root + "/samples/torus.asc", as_asc(ring));
  ok &= save(root + "/samples/sphere.3ds", as_3ds(ball));
  ok &= save(root + "/samples/sphere.asc", as_asc(ball));
  ok &= save(root + "/samples/tetrahedron.asc", as_asc(tetrahedron()));
  ok &= save(root + "/samples/torus.obj", as_obj(ring));
  ok &= save(root + "/samples/torus.stl", as_exchanged(ring, MeshFormat::stl));
  ok &= save(root + "/samples/torus.glb", as_exchanged(ring, MeshFormat::glb));
  ok &= save(root + "/samples/sphere.ply", as_exchanged(ball, MeshFormat::ply));
  ok &= save(root + "/samples/sphere.gltf", as_exchanged(ball, MeshFormat::gltf));
  ok &= save(root + "/samples/sphere.off", as_off(ball));
  ok &= save_seeds(root);
  return ok ? 0 : 1;
}
