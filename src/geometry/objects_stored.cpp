// The two stored objects. The heart is a slab in screen-like coordinates
// (y grows downwards): vertices 0..11 its outline at z = 0, 12 and 13 the
// inner points that bulge that face, 14..25 the outline of the cross standing
// on its top, 26..51 the same 26 points at z = 20 (inner points at z = 40),
// 52..75 the spiked ring around its middle (twelve ring points at y = 250,
// six points of a lower band at y = 265, six spike tips). Faces: the two
// fans of the heart, the two faces of the cross, the strip between the
// layers, the ring band and the spikes.
#include <iterator>
#include <utility>

#include "geometry/mesh_prepare.h"
#include "geometry/objects.h"

namespace brandlow {
namespace {

constexpr int heart_vertex_count = 76;
constexpr int heart_face_count = 108;

constexpr int16_t heart_vertices[][3] = {
    {125, 175, 0},   {175, 175, 0},   {212, 212, 0},    {250, 175, 0},   {300, 175, 0},   {325, 200, 0},
    {325, 240, 0},   {270, 300, 0},   {212, 350, 0},    {155, 300, 0},   {100, 240, 0},   {100, 200, 0},
    {175, 250, -20}, {250, 250, -20}, {175, 125, 0},    {200, 125, 0},   {200, 100, 0},   {225, 100, 0},
    {225, 125, 0},   {250, 125, 0},   {250, 150, 0},    {225, 150, 0},   {225, 200, 0},   {200, 200, 0},
    {200, 150, 0},   {175, 150, 0},   {125, 175, 20},   {175, 175, 20},  {212, 212, 20},  {250, 175, 20},
    {300, 175, 20},  {325, 200, 20},  {325, 240, 20},   {270, 300, 20},  {212, 350, 20},  {155, 300, 20},
    {100, 240, 20},  {100, 200, 20},  {175, 250, 40},   {250, 250, 40},  {175, 125, 20},  {200, 125, 20},
    {200, 100, 20},  {225, 100, 20},  {225, 125, 20},   {250, 125, 20},  {250, 150, 20},  {225, 150, 20},
    {225, 200, 20},  {200, 200, 20},  {200, 150, 20},   {175, 150, 20},  {336, 250, 35},  {303, 250, 77},
    {245, 250, 102}, {179, 250, 102}, {121, 250, 77},   {88, 250, 35},   {88, 250, -15},  {121, 250, -57},
    {179, 250, -82}, {245, 250, -82}, {303, 250, -57},  {336, 250, -15}, {318, 265, 31},  {240, 265, 87},
    {134, 265, 67},  {106, 265, -11}, {184, 265, -67},  {290, 265, -47}, {331, 240, 109}, {169, 240, 145},
    {50, 240, 46},   {93, 240, -89},  {255, 240, -125}, {374, 240, -26},
};
static_assert(std::size(heart_vertices) == heart_vertex_count);

constexpr Face heart_faces[] = {
    {1, 0, 12},   {2, 1, 12},   {9, 8, 12},   {10, 9, 12},  {11, 10, 12}, {0, 11, 12},  {3, 2, 13},
    {4, 3, 13},   {5, 4, 13},   {6, 5, 13},   {7, 6, 13},   {8, 7, 13},   {2, 12, 13},  {8, 13, 12},
    {26, 27, 38}, {27, 28, 38}, {34, 35, 38}, {35, 36, 38}, {36, 37, 38}, {37, 26, 38}, {28, 29, 39},
    {29, 30, 39}, {30, 31, 39}, {31, 32, 39}, {32, 33, 39}, {33, 34, 39}, {38, 28, 39}, {39, 34, 38},
    {14, 25, 15}, {25, 24, 15}, {15, 24, 18}, {24, 21, 18}, {16, 15, 17}, {15, 18, 17}, {18, 21, 19},
    {21, 20, 19}, {24, 23, 21}, {23, 22, 21}, {40, 41, 51}, {51, 41, 50}, {41, 44, 50}, {50, 44, 47},
    {42, 43, 41}, {41, 43, 44}, {44, 45, 47}, {47, 45, 46}, {50, 47, 49}, {49, 47, 48}, {0, 1, 27},
    {0, 27, 26},  {1, 2, 28},   {1, 28, 27},  {2, 3, 29},   {2, 29, 28},  {3, 4, 30},   {3, 30, 29},
    {4, 5, 31},   {4, 31, 30},  {5, 6, 32},   {5, 32, 31},  {6, 7, 33},   {6, 33, 32},  {7, 8, 34},
    {7, 34, 33},  {8, 9, 35},   {8, 35, 34},  {9, 10, 36},  {9, 36, 35},  {10, 11, 37}, {10, 37, 36},
    {11, 0, 26},  {11, 26, 37}, {53, 52, 64}, {53, 64, 65}, {54, 53, 65}, {55, 54, 65}, {55, 65, 66},
    {56, 55, 66}, {57, 56, 66}, {57, 66, 67}, {58, 57, 67}, {59, 58, 67}, {59, 67, 68}, {60, 59, 68},
    {61, 60, 68}, {61, 68, 69}, {62, 61, 69}, {63, 62, 69}, {63, 69, 64}, {52, 63, 64}, {53, 70, 52},
    {54, 70, 53}, {52, 70, 54}, {55, 71, 54}, {56, 71, 55}, {54, 71, 56}, {57, 72, 56}, {58, 72, 57},
    {56, 72, 58}, {59, 73, 58}, {60, 73, 59}, {58, 73, 60}, {61, 74, 60}, {62, 74, 61}, {60, 74, 62},
    {63, 75, 62}, {52, 75, 63}, {62, 75, 52},
};
static_assert(std::size(heart_faces) == heart_face_count);

constexpr Vec3 tetrahedron_vertices[] = {{-1, -1, 1}, {1, -1, 1}, {0, 1, 0}, {0, -1, -1}};
constexpr Face tetrahedron_faces[] = {{0, 1, 2}, {2, 3, 0}, {2, 1, 3}, {1, 0, 3}};

// Sizes a fresh mesh, lets `fill` write it, prepares it and only then
// replaces the current object, so a refused allocation keeps the old one.
template <class Fill>
bool build_stored(Mesh& mesh, int vertex_count, int face_count, uint8_t mapping, Fill fill) {
  Mesh built;
  built.vertex_count = static_cast<uint16_t>(vertex_count);
  built.face_count = static_cast<uint16_t>(face_count);
  if (!allocate_mesh(built, AllocateMode::full)) return false;
  fill(built.vertex_array.data(), built.face_array.data());
  prepare_mesh(built, mapping);
  mesh = std::move(built);
  return true;
}

}  // namespace

bool build_heart(Mesh& mesh, uint8_t mapping) {
  return build_stored(mesh, heart_vertex_count, heart_face_count, mapping, [](Vec3* v, Face* f) {
    for (int i = 0; i < heart_vertex_count; ++i)
      v[i] = {static_cast<float>(heart_vertices[i][0]), static_cast<float>(heart_vertices[i][1]),
              static_cast<float>(heart_vertices[i][2])};
    for (int i = 0; i < heart_face_count; ++i) f[i] = heart_faces[i];
  });
}

bool build_tetrahedron(Mesh& mesh, uint8_t mapping) {
  return build_stored(mesh, 4, 4, mapping, [](Vec3* v, Face* f) {
    for (int i = 0; i < 4; ++i) {
      v[i] = tetrahedron_vertices[i];
      f[i] = tetrahedron_faces[i];
    }
  });
}

}  // namespace brandlow
