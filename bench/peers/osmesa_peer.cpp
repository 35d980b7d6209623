// osmesa_peer: renders a 3DS object with Mesa's off-screen GL (llvmpipe) in
// the same view, projection and spin as Brandlow's frame benchmarks, for one
// of the comparable drawing models, and prints the per-frame times.
//   osmesa_peer [--model N] [--frames N] [--size WxH] [--ppm FILE] FILE.3ds
// The vertices are taken as view pixels (x right, y down, z smaller nearer),
// as Brandlow's "save obj." writes them. Threads: LP_NUM_THREADS.
#define GL_GLEXT_PROTOTYPES
#include <GL/osmesa.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "mesh_3ds.h"
#include "peer_geometry.h"
#include "peer_shaders.h"

namespace {

using namespace brandlow::peers;

constexpr int warm_up_frames = 2;  // shader compilation happens at the first draws
// 1.40625 degrees per frame: a full turn takes 256 frames.
constexpr double spin_step_degrees = 360.0 / 256.0;

struct Options {
  int model = 15;
  int frames = 100;
  int width = 1520;
  int height = 980;
  std::string ppm_path;
  std::string object_path;
};

enum class Geometry { flat_faces, faces, edges };

// What the peer draws for each comparable drawing model.
struct PeerModel {
  int model;
  Geometry geometry;
  const char* vertex_shader;
  const char* fragment_shader;
  GLint texture_filter;  // 0: no texture
};

constexpr PeerModel peer_models[] = {
    {1, Geometry::flat_faces, vertex_lit_vertex, colour_fragment, 0},
    {2, Geometry::faces, vertex_lit_vertex, colour_fragment, 0},
    {5, Geometry::faces, coords_vertex, texture_fragment, GL_NEAREST},
    {9, Geometry::edges, vertex_lit_vertex, colour_fragment, 0},
    {15, Geometry::faces, pixel_lit_vertex, pixel_lit_fragment, 0},
    {16, Geometry::faces, pixel_lit_vertex, pixel_lit_texture_fragment, GL_LINEAR},
};

// The result points into the constant table and stays valid throughout. It is null for a model
// with no entry; parse_options refuses those numbers.
const PeerModel* find_model(int model) {
  for (const PeerModel& entry : peer_models) {
    if (entry.model == model) return &entry;
  }
  return nullptr;
}

bool parse_count(const std::string& text, int low, int high, int& out) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  // Empty text needs its own test, because strtol then stops at the terminating zero just as it
  // does after a good number. A value too large for long comes back as the largest long and fails
  // the range check. `out` changes only on success.
  if (text.empty() || *end != '\0' || value < low || value > high) return false;
  out = static_cast<int>(value);
  return true;
}

// Splits at the first x, so "640x480x2" fails on the "480x2" that is left for the height.
bool parse_size(const std::string& text, int& width, int& height) {
  const std::size_t x = text.find('x');
  return x != std::string::npos && parse_count(text.substr(0, x), 1, 16384, width) &&
         parse_count(text.substr(x + 1), 1, 16384, height);
}

int usage(const std::string& message) {
  std::fprintf(stderr,
               "osmesa_peer: %s\n"
               "usage: osmesa_peer [--model 1|2|5|9|15|16] [--frames N] [--size WxH] [--ppm FILE] FILE.3ds\n",
               message.c_str());
  return 2;
}

// Empty error when the options are good.
std::string parse_options(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that comes last, without its value, matches none of the value branches and is
    // reported as an unexpected argument.
    const bool has_value = i + 1 < argc;
    if (arg == "--model" && has_value) {
      // Two tests: 3 is within the range but has no table entry, so it is refused as well.
      if (!parse_count(argv[++i], 0, 19, options.model) || !find_model(options.model)) {
        return "model must be one of 1, 2, 5, 9, 15, 16";
      }
    } else if (arg == "--frames" && has_value) {
      if (!parse_count(argv[++i], 1, 1000000, options.frames)) return "frames must be a positive count";
    } else if (arg == "--size" && has_value) {
      if (!parse_size(argv[++i], options.width, options.height)) return "size must be WxH";
    } else if (arg == "--ppm" && has_value) {
      options.ppm_path = argv[++i];
    } else if (arg.starts_with("--") || !options.object_path.empty()) {
      return "unexpected argument '" + arg + "'";
    } else {
      // A word with a single dash, such as -x, also lands here and is opened as a file name.
      options.object_path = arg;
    }
  }
  return options.object_path.empty() ? "no object file given" : "";
}

// GL joins the three strings into one source. The version line must come first, and the light
// functions must precede the body that may call them. A shader that does not compile ends the
// program, so callers need no check.
GLuint compile(GLenum stage, const char* body) {
  const char* sources[3] = {"#version 120\n", light_functions, body};
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 3, sources, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    // Zero-filled and offered to GL one byte short, so the text is always terminated.
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
    std::fprintf(stderr, "osmesa_peer: shader: %s\n", log);
    std::exit(1);
  }
  return shader;
}

GLuint program_for(const PeerModel& model) {
  const GLuint program = glCreateProgram();
  glAttachShader(program, compile(GL_VERTEX_SHADER, model.vertex_shader));
  glAttachShader(program, compile(GL_FRAGMENT_SHADER, model.fragment_shader));
  glLinkProgram(program);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    std::fprintf(stderr, "osmesa_peer: shader program did not link\n");
    std::exit(1);
  }
  return program;
}

// Leaves the new buffer bound, which set_up_arrays depends on. glBufferData copies the bytes, so
// the caller's data may be a temporary.
GLuint upload(GLenum target, const void* data, std::size_t bytes) {
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);
  glBindBuffer(target, buffer);
  glBufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW);
  return buffer;
}

template <typename T>
GLuint upload(GLenum target, const std::vector<T>& data) {
  return upload(target, data.data(), data.size() * sizeof(T));
}

void make_texture(GLint filter) {
  const std::vector<uint32_t> texels = stripe_texture();
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // Set explicitly because only level 0 is uploaded: GL's default minifying filter expects
  // mipmaps, and the texture would count as incomplete without them.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture_size, texture_size, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
}

// The vertex arrays and the draw call of one model, set up once.
struct DrawSetup {
  GLenum primitive = GL_TRIANGLES;
  GLsizei count = 0;
  bool indexed = true;
};

// Each gl...Pointer call records the buffer bound at that moment, so every upload must come
// directly before its own pointer call. The null pointers are offsets to the start of that buffer.
DrawSetup set_up_arrays(const PeerModel& model, const PeerMesh& mesh) {
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  // Drawn without indices, so that neighbouring faces share no vertex and each can keep its own
  // normal.
  if (model.geometry == Geometry::flat_faces) {
    const FlatCopy flat = flat_copy(mesh);
    upload(GL_ARRAY_BUFFER, flat.positions);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    upload(GL_ARRAY_BUFFER, flat.normals);
    glNormalPointer(GL_FLOAT, 0, nullptr);
    return {GL_TRIANGLES, static_cast<GLsizei>(flat.positions.size() / 3), false};
  }
  upload(GL_ARRAY_BUFFER, mesh.positions);
  glVertexPointer(3, GL_FLOAT, 0, nullptr);
  upload(GL_ARRAY_BUFFER, vertex_normals(mesh));
  glNormalPointer(GL_FLOAT, 0, nullptr);
  if (model.texture_filter != 0) {
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    upload(GL_ARRAY_BUFFER, planar_coords(mesh));
    glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
  }
  if (model.geometry == Geometry::edges) {
    const std::vector<uint32_t> edges = unique_edges(mesh);
    // Stays bound until the draw calls, where glDrawElements reads its indices from offset 0.
    upload(GL_ELEMENT_ARRAY_BUFFER, edges);
    // The count is of indices, two for each line.
    return {GL_LINES, static_cast<GLsizei>(edges.size()), true};
  }
  upload(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
  return {GL_TRIANGLES, static_cast<GLsizei>(mesh.indices.size()), true};
}

void write_ppm(const std::string& path, const std::vector<uint8_t>& bgra, int width, int height) {
  std::ofstream file(path, std::ios::binary);
  file << "P6\n" << width << ' ' << height << "\n255\n";
  for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
    // Reorders blue, green, red, alpha to the red, green, blue of the PPM format and drops alpha:
    // bytes 10 20 30 FF are written as 30 20 10.
    const char rgb[3] = {static_cast<char>(bgra[4 * i + 2]), static_cast<char>(bgra[4 * i + 1]),
                         static_cast<char>(bgra[4 * i])};
    file.write(rgb, 3);
  }
  // A failed write is only reported; the exit status stays as it was.
  if (!file) std::fprintf(stderr, "osmesa_peer: cannot write '%s'\n", path.c_str());
}

// Takes a copy, so the caller's order survives the sort. It needs at least one value, which the
// lower limit of 1 on --frames provides. For 1, 2, 4, 9 the result is 3.
double median_of(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  const std::string error = parse_options(argc, argv, options);
  if (!error.empty()) return usage(error);
  PeerMesh mesh;
  std::string read_error;
  if (!read_3ds(options.object_path, mesh, read_error)) {
    std::fprintf(stderr, "osmesa_peer: %s\n", read_error.c_str());
    return 1;
  }

  // The compatibility profile is needed for the matrix stack and the client vertex arrays used
  // below. The closing 0 ends the list.
  const int attributes[] = {OSMESA_FORMAT, OSMESA_BGRA, OSMESA_DEPTH_BITS, 24, OSMESA_PROFILE, OSMESA_COMPAT_PROFILE,
                            OSMESA_CONTEXT_MAJOR_VERSION, 2, 0};
  OSMesaContext context = OSMesaCreateContextAttribs(attributes, nullptr);
  // GL draws straight into this memory, so it must not be resized while the context is current.
  std::vector<uint8_t> pixels(static_cast<std::size_t>(options.width) * options.height * 4);
  if (!context || !OSMesaMakeCurrent(context, pixels.data(), GL_UNSIGNED_BYTE, options.width, options.height)) {
    std::fprintf(stderr, "osmesa_peer: no OSMesa context\n");
    return 1;
  }
  OSMesaPixelStore(OSMESA_Y_UP, 0);  // row 0 at the top, as in Brandlow's frame buffer

  const double centre_x = options.width / 2.0;
  // One pixel beyond the farthest reach of the spin; near > far because the
  // depth grows away from the viewer.
  const double reach = spin_radius(mesh, static_cast<float>(centre_x)) + 1.0;
  glViewport(0, 0, options.width, options.height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Bottom and top are swapped to make y grow downwards. With near = reach, a vertex at z = -reach
  // gets depth 0 and one at z = +reach gets depth 1, so GL_LESS keeps the smaller z.
  glOrtho(0, options.width, options.height, 0, reach, -reach);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Both sides of a face are drawn; the depth test alone decides what is seen.
  glDisable(GL_CULL_FACE);
  glClearColor(0, 0, 0, 0);
  // Never null here: the default of 15 is in the table, and parse_options refuses numbers that are
  // not.
  const PeerModel& model = *find_model(options.model);
  glShadeModel(model.geometry == Geometry::flat_faces ? GL_FLAT : GL_SMOOTH);

  const GLuint program = program_for(model);
  // Must come before glUniform1i, which sets a uniform of the program in use. The 0 there is the
  // texture unit that make_texture leaves its texture bound to.
  glUseProgram(program);
  if (model.texture_filter != 0) {
    make_texture(model.texture_filter);
    glUniform1i(glGetUniformLocation(program, "image"), 0);
  }
  const DrawSetup draw = set_up_arrays(model, mesh);

  std::vector<double> frame_ms;
  frame_ms.reserve(static_cast<std::size_t>(options.frames));
  for (int frame = 0; frame < warm_up_frames + options.frames; ++frame) {
    const auto start = std::chrono::steady_clock::now();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // GL applies these to a vertex in reverse order: the view's centre line moves to x = 0, the
    // turn about the y axis follows, and the last step moves it back. The angle counts warm-up
    // frames too, so the first timed frame stands at 2.8125 degrees.
    glTranslated(centre_x, 0, 0);
    glRotated(spin_step_degrees * frame, 0, 1, 0);
    glTranslated(-centre_x, 0, 0);
    if (draw.indexed) {
      glDrawElements(draw.primitive, draw.count, GL_UNSIGNED_INT, nullptr);
    } else {
      glDrawArrays(draw.primitive, 0, draw.count);
    }
    // Waits until the drawing is complete. Without it the clock could stop while work was still
    // queued.
    glFinish();
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    if (frame >= warm_up_frames) frame_ms.push_back(spent.count());
  }
  // GL holds an error until it is read, so this one check also catches errors made during set-up.
  if (glGetError() != GL_NO_ERROR) {
    std::fprintf(stderr, "osmesa_peer: GL reported an error\n");
    return 1;
  }
  // Holds the last frame drawn: with 100 timed frames that is frame 101, turned by 142.03125
  // degrees.
  if (!options.ppm_path.empty()) write_ppm(options.ppm_path, pixels, options.width, options.height);
  const auto [least, most] = std::minmax_element(frame_ms.begin(), frame_ms.end());
  std::printf("frames=%zu median_ms=%.3f min_ms=%.3f max_ms=%.3f\n", frame_ms.size(), median_of(frame_ms), *least,
              *most);
  OSMesaDestroyContext(context);
  return 0;
}
