/*
 * Checks the ASC mesh text in both directions. Writer tests compare the output of build_asc
 * character for character, and reader tests feed hand-written text to count_asc, load_asc and
 * read_asc_real. Whole meshes go through load, which counts first to size the arrays and then
 * fills them, while the refusal cases call load_asc directly. One test joins both halves by
 * reading written text back within a rounding tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "io/file_asc.h"

namespace brandlow {
namespace {

// The pointer borrows the string's storage, so the string must outlive the call that uses it.
const uint8_t* bytes_of(const std::string& text) { return reinterpret_cast<const uint8_t*>(text.data()); }

struct Loaded {
  MeshCounts counts;
  std::vector<Vec3> vertices;
  std::vector<Face> faces;
};

// Sizes the arrays from the counting pass but returns the counts of the loading pass, so the tests
// see what load_asc itself reports.
Loaded load(const std::string& text) {
  Loaded out;
  const MeshCounts counted = count_asc(bytes_of(text), text.size());
  // Leaves room past the last vertex, where load_asc puts its end mark.
  out.vertices.resize(counted.vertices + 2);
  out.faces.resize(counted.faces + 1);
  out.counts = load_asc(bytes_of(text), text.size(), out.vertices.data(), out.faces.data());
  return out;
}

TEST(AscWriter, WritesTheExampleObjectExactly) {
  const Vec3 vertices[2] = {{1.5f, -2.25f, 0}, {100, 0.1f, -7}};
  const Face faces[1] = {{0, 1, 1}};
  // The expansion of 1.5 ends after one digit and is written whole; that of 0.1f runs on and is
  // cut to six digits, 0.100000. Whole numbers still get ".0".
  EXPECT_EQ(build_asc(vertices, 2, faces, 1),
            "Ambient light color: Red=0.3 Green=0.3 Blue=0.3\r\n"
            "Named Object: \"Object01\"\r\n"
            "Tri-mesh, Vertices:  2 Faces:  1 \r\n"
            "Vertex list: \r\n"
            "Vertex  0:  X:  1.5 Y: -2.25 Z:  0.0\r\n"
            "Vertex  1:  X:  100.0 Y:  0.100000 Z: -7.0\r\n"
            "Face list: \r\n"
            "Face 0:    A: 0  B:  1 C: 1  AB:1 BC:1 CA:1  \r\n"
            "Material:\"r0g0b255a255\"\r\n");
}

TEST(AscWriter, RealsAreTruncatedExpansionsWithTheSignInThePrecedingSpace) {
  struct Case {
    float value;
    const char* text;  // as it follows "X:"
  };
  // 0.999999999f is already 1.0f as a literal, since floats just below 1 lie about 6e-8 apart.
  // -1e-7f loses its digits to the cut after six places but keeps its sign.
  const Case cases[] = {
      {2.0f, "  2.0"},
      {123.456f, "  123.456001"},
      {-0.0f, " -0.0"},
      {0.999999999f, "  1.0"},
      {0.3333333f, "  0.333333"},
      {-1e-7f, " -0.000000"},
      {4294967296.0f, "  4294967296.0"},                  // past 32 bits
      {1e20f, "  100000002004087734272.0"},             // the float's exact integer part
      {NAN, "  0.0"},                                   // no expansion
      {-INFINITY, " -0.0"},
  };
  for (const Case& c : cases) {
    const Vec3 vertex = {c.value, 0, 0};
    const std::string text = build_asc(&vertex, 1, nullptr, 0);
    // Starts right after the label, so the spaces or the sign in front of the digits are compared
    // too.
    const std::size_t at = text.find("X:") + 2;
    EXPECT_EQ(text.substr(at, text.find(" Y:") - at), c.text) << c.value;
  }
}

TEST(AscReader, RealsFollowTheScanningRules) {
  struct Case {
    const char* text;
    float value;
  };
  // Reading stops at a character that does not fit: 1e-3 gives 1, and a leading plus gives 0. Of
  // 1.123456789 seven fraction digits count.
  const Case cases[] = {
      {"1.5", 1.5f},          {"-2.25", -2.25f},    {"1e-3", 1.0f},         {".5", 0.5f},
      {"-.25", -0.25f},       {"7", 7.0f},          {"+3", 0.0f},           {"1.123456789", 1.1234567f},
      {"12.", 12.0f},         {"-", -0.0f},         {"0.100000", 0.1f},     {"99999999999999999999999999999999999999999", INFINITY},
  };
  for (const Case& c : cases) {
    const std::string text = c.text;
    EXPECT_EQ(read_asc_real(bytes_of(text), text.size(), 0), c.value) << c.text;
  }
}

TEST(AscReader, ReadsTheWrittenTextBack) {
  const Vec3 vertices[4] = {{320.5f, -17.25f, 0.001f}, {-0.0f, 12345.678f, -99}, {1, 2, 3}, {-4, -5, -6}};
  const Face faces[3] = {{0, 1, 2}, {3, 2, 1}, {0, 3, 3}};
  const Loaded got = load(build_asc(vertices, 4, faces, 3));
  ASSERT_EQ(got.counts.vertices, 4);
  ASSERT_EQ(got.counts.faces, 3);
  for (int v = 0; v < 4; ++v)
    for (int k = 0; k < 3; ++k) {
      const float expected = (&vertices[v].x)[k], actual = (&got.vertices[v].x)[k];
      // The cut after six digits loses up to 1e-6; the relative part covers the float rounding of
      // large values such as 12345.678.
      EXPECT_NEAR(actual, expected, 1e-6f + 1e-6f * std::fabs(expected)) << v << " " << k;
    }
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(got.faces[j].i0, faces[j].i0);
    EXPECT_EQ(got.faces[j].i1, faces[j].i1);
    EXPECT_EQ(got.faces[j].i2, faces[j].i2);
  }
  uint32_t end_mark;
  // Compared as an integer because these bits, taken as a float, are a NaN, which equals nothing.
  std::memcpy(&end_mark, &got.vertices[4], 4);
  EXPECT_EQ(end_mark, 0xFFFFFFFFu);
}

TEST(AscReader, ScannerQuirks) {
  // Eight fraction digits: the eighth and ninth are skipped by the next
  // search; flags, materials and the A:/B:/C: words are not read.
  const Loaded fraction = load(
      "Tri-mesh, Vertices: 3 Faces: 1\r\nVertex list:\r\n"
      "Vertex 0: X: 1.123456789 Y: 2 Z: 3\r\nVertex 1: X: 1e-3 Y: -4 Z: .5\r\nVertex 2: X:0 Y:0 Z:0\r\n"
      "Face list:\r\nFace 0: A:2 B:1 C:0 AB:1 BC:1 CA:1\r\nSmoothing: 1\r\n");
  ASSERT_EQ(fraction.counts.faces, 1);
  EXPECT_FLOAT_EQ(fraction.vertices[0].x, 1.1234567f);
  EXPECT_EQ(fraction.vertices[0].y, 2);
  EXPECT_EQ(fraction.vertices[1].x, 1);
  EXPECT_EQ(fraction.vertices[1].z, 0.5f);
  // "CA:1" and "BC:1" contain "A:1" and "C:1"; had the flags been taken for indices, i0 and i2
  // would both be 1.
  EXPECT_EQ(fraction.faces[0].i0, 2);
  EXPECT_EQ(fraction.faces[0].i2, 0);

  // More vertices promised than present: the pass ends at the end of the
  // text; what it did not reach stays zero.
  const Loaded short_text = load(
      "Tri-mesh, Vertices: 3 Faces: 1\r\nVertex list:\r\n"
      "Vertex 0: X: 1 Y: 2 Z: 3\r\nVertex 1: X: 4 Y: 5 Z: 6\r\nFace list:\r\nFace 0: A:0 B:1 C:1\r\n");
  ASSERT_EQ(short_text.counts.vertices, 3);
  EXPECT_EQ(short_text.vertices[1].z, 6);
  EXPECT_EQ(short_text.vertices[2].x, 0);
  // The text says B:1, so 0 shows that the face was not reached: the search for the third vertex
  // used up the text.
  EXPECT_EQ(short_text.faces[0].i1, 0);
}

TEST(AscReader, RefusedTexts) {
  constexpr const char* no_header = "not a 3DS or ASC file";
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"", no_header},
      {"no header here", no_header},
      {"Tri-mesh, Vertices: 0 Faces: 1\r\nVertex list:\r\nFace list:\r\nFace 0: A:0 B:0 C:0\r\n",
       no_face_reason},
      {"Tri-mesh, Vertices: 3 Faces: 0\r\n", no_face_reason},
      {"Tri-mesh, Vertices: 3\r\n", no_header},
      {"Tri-mesh, Vertices: 65535 Faces: 1\r\n", too_many_reason},
      {"Tri-mesh, Vertices: 2 Faces: 1\r\nVertex list:\r\nVertex 0: X: 1 Y: 2 Z: 3\r\n"
       "Vertex 1: X: 4 Y: 5 Z: 6\r\nFace list:\r\nFace 0: A:0 B:1 C:2\r\n",
       bad_index_reason},
      // A real beyond the float range (40 digits) reads as infinity.
      {"Tri-mesh, Vertices: 3 Faces: 1\r\nVertex list:\r\nVertex 0: X: 1 Y: 2 Z: 3\r\n"
       "Vertex 1: X: 4 Y: -1000000000000000000000000000000000000000 Z: 6\r\nVertex 2: X: 7 Y: 8 Z: 9\r\n"
       "Face list:\r\nFace 0: A:0 B:1 C:2\r\n",
       not_finite_reason},
  };
  for (const auto& c : cases) {
    const std::string s = c.text;
    // More elements than a 16-bit count can ask for, as no counting pass sizes these arrays.
    std::vector<Vec3> vertices(70000);
    std::vector<Face> faces(70000);
    const MeshCounts loaded = load_asc(bytes_of(s), s.size(), vertices.data(), faces.data());
    EXPECT_TRUE(loaded.refused()) << c.text;
    EXPECT_STREQ(loaded.refusal, c.reason) << c.text;
  }
  // A count of ten digits keeps its low 16 bits: 4294967298 is 2 mod 65536.
  const std::string wide = "Vertices: 4294967298 Faces: 65537";
  EXPECT_EQ(count_asc(bytes_of(wide), wide.size()).vertices, 2);
  // 65537 is 65536 + 1, so its low 16 bits leave 1.
  EXPECT_EQ(count_asc(bytes_of(wide), wide.size()).faces, 1);
}

}  // namespace
}  // namespace brandlow
