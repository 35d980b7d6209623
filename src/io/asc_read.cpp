#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

#include "io/file_asc.h"

namespace brandlow {

namespace {

bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }

class Scanner {
 public:
  Scanner(const uint8_t* bytes, std::size_t length) : bytes_(bytes), length_(length) {}

  // First occurrence of `word` at or after `from`, bytes compared exactly.
  std::optional<std::size_t> find(std::string_view word, std::size_t from) const {
    for (std::size_t at = from; at < length_ && length_ - at >= word.size(); ++at)
      if (std::memcmp(bytes_ + at, word.data(), word.size()) == 0) return at;
    return std::nullopt;
  }

  template <class Accept>
  std::optional<std::size_t> skip_to(std::size_t from, Accept accept) const {
    for (std::size_t at = from; at < length_; ++at)
      if (accept(bytes_[at])) return at;
    return std::nullopt;
  }

  std::optional<std::size_t> next_digit(std::size_t from) const { return skip_to(from, is_digit); }

  // The digit run at `at` (a digit): its value's low 16 bits, and the
  // position of its last digit.
  uint16_t integer(std::size_t at, std::size_t& last) const {
    uint32_t value = 0;  // unsigned wrap keeps the low 16 bits exact
    for (; at < length_ && is_digit(bytes_[at]); ++at) value = value * 10 + (bytes_[at] - '0');
    last = at - 1;
    return static_cast<uint16_t>(value);
  }

  // "Vertices", the first digit run after it, then "Face" and its digit run.
  // Gives the counts and the position of the face count's last digit.
  std::optional<std::size_t> header(MeshCounts& counts) const {
    std::size_t last = 0;
    std::optional<std::size_t> at = find("Vertices", 0);
    if (!at || !(at = next_digit(*at + 8))) return std::nullopt;
    counts.vertices = integer(*at, last);
    if (!(at = find("Face", last + 1)) || !(at = next_digit(*at + 4))) return std::nullopt;
    counts.faces = integer(*at, last);
    return last;
  }

  const uint8_t* bytes() const { return bytes_; }
  std::size_t length() const { return length_; }

 private:
  const uint8_t* bytes_;
  std::size_t length_;
};

constexpr const char* no_header_reason = "not a 3DS or ASC file";

// Nothing when the header's counts can be read, else why not.
const char* refusal_of(const MeshCounts& counts) {
  if (counts.vertices > max_mesh_count || counts.faces > max_mesh_count) return too_many_reason;
  if (counts.vertices == 0 || counts.faces == 0) return no_face_reason;
  return nullptr;
}

// Positions: each vertex line is found by "Vert", then X, Y and Z in turn.
// Returns where the last real began, or nothing when the text ran out.
std::optional<std::size_t> read_vertices(const Scanner& scan, std::size_t q, uint16_t count, Vec3* vertices) {
  for (uint32_t i = 0; i < count; ++i) {
    std::optional<std::size_t> at = scan.find("Vert", q + 1);
    if (!at) return std::nullopt;
    q = *at;
    float* coordinate = &vertices[i].x;
    for (const char letter : {'X', 'Y', 'Z'}) {
      at = scan.find(std::string_view(&letter, 1), q + 1);
      if (!at) return std::nullopt;
      at = scan.skip_to(*at + 1, [](uint8_t c) { return c == '.' || c == '-' || is_digit(c); });
      if (!at) return std::nullopt;
      *coordinate++ = read_asc_real(scan.bytes(), scan.length(), *at);
      q = *at;
    }
  }
  return q;
}

// Faces: "Face", the face number, then three indices; an index starts at
// least three bytes after the previous one ends, as in "A:0 B:1 C:2".
void read_faces(const Scanner& scan, std::size_t q, uint16_t count, Face* faces) {
  for (uint32_t j = 0; j < count; ++j) {
    std::optional<std::size_t> at = scan.find("Face", q + 1);
    if (!at || !(at = scan.next_digit(*at + 4))) return;
    std::size_t last = 0;
    scan.integer(*at, last);  // the face number
    std::size_t from = last + 2;
    uint16_t* index = &faces[j].i0;
    for (int k = 0; k < 3; ++k) {
      if (!(at = scan.next_digit(from))) return;
      *index++ = scan.integer(*at, last);
      from = last + 3;
    }
    q = last + 2;
  }
}

}  // namespace

float read_asc_real(const uint8_t* bytes, std::size_t length, std::size_t at) {
  static constexpr long double fraction_scale[7] = {10.0L, 100.0L, 1e3L, 1e4L, 1e5L, 1e6L, 1e7L};
  const bool negative = at < length && bytes[at] == '-';
  if (negative) ++at;
  long double value = 0;
  for (; at < length && is_digit(bytes[at]); ++at) value = 10 * value + (bytes[at] - '0');
  if (at < length && bytes[at] == '.') {
    ++at;
    for (int k = 0; k < 7 && at < length && is_digit(bytes[at]); ++k, ++at)
      value += (bytes[at] - '0') / fraction_scale[k];
  }
  if (negative) value = -value;
  // Beyond the float range the value is infinite rather than undefined.
  if (value > FLT_MAX) return std::numeric_limits<float>::infinity();
  if (value < -FLT_MAX) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

MeshCounts count_asc(const uint8_t* bytes, std::size_t length) {
  MeshCounts counts;
  if (!Scanner(bytes, length).header(counts)) return refused_because(no_header_reason);
  const char* refusal = refusal_of(counts);
  return refusal == nullptr ? counts : refused_because(refusal);
}

MeshCounts load_asc(const uint8_t* bytes, std::size_t length, Vec3* vertices, Face* faces) {
  const Scanner scan(bytes, length);
  MeshCounts counts;
  const std::optional<std::size_t> header_end = scan.header(counts);
  if (!header_end) return refused_because(no_header_reason);
  if (const char* refusal = refusal_of(counts)) return refused_because(refusal);
  std::optional<std::size_t> at = scan.find("Vert", *header_end + 1);
  if (at) {
    at = read_vertices(scan, *at + 1, counts.vertices, vertices);
    if (at && (at = scan.find("Face", *at + 1))) read_faces(scan, *at, counts.faces, faces);
  }
  put_end_mark(vertices + counts.vertices);
  put_end_mark(faces + counts.faces);
  if (!faces_in_range(faces, counts.faces, counts.vertices)) return refused_because(bad_index_reason);
  // A real too long for a float reads as infinity; such an object cannot be
  // fitted or shown.
  for (uint32_t i = 0; i < counts.vertices; ++i)
    if (!std::isfinite(vertices[i].x) || !std::isfinite(vertices[i].y) || !std::isfinite(vertices[i].z))
      return refused_because(not_finite_reason);
  return counts;
}

}  // namespace brandlow
