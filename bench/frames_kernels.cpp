// Face dispatch over a full-size view: each model drawn by its workers and,
// for comparison, by one thread over the whole view; and the vertex
// transform plus the per-vertex inputs alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "frame/vertex_inputs.h"
#include "frame/workers.h"
#include "raster/phong.h"

namespace brandlow {
namespace {

// Times face dispatch, worker start and per-vertex lighting on one synthetic scene. A BenchScene
// owns the buffers, mesh, images and lights; task() hands them out as raw pointers for one drawing
// model, so the scene must outlive the task. The model travels as the benchmark's integer
// argument: every_model or split_models puts it in, and dispatch() casts it back, then clears the
// depth and draws in each pass.
constexpr int32_t w = 1520, h = 980;

struct BenchScene {
  std::vector<Vec3> screen, normals;
  std::vector<MapCoords> uv;
  std::vector<Face> faces;
  std::vector<Edge> edges;
  std::unique_ptr<Images> images = std::make_unique<Images>();
  PixelLightTable lights = default_pixel_light_table();
  std::vector<uint32_t> frame = std::vector<uint32_t>(static_cast<size_t>(w) * h);
  std::vector<uint32_t> depth = std::vector<uint32_t>(static_cast<size_t>(w) * h * max_depth_layers);
  std::vector<CornerInputs> corners;
  std::vector<uint32_t> chunk_scratch = std::vector<uint32_t>(4 * chunk_scratch_words);

  BenchScene() {
    normalise_pixel_lights(lights);
    // A sphere-like grid of small faces in the middle of the view.
    constexpr int rings = 80, columns = 160;
    for (int r = 0; r <= rings; ++r) {
      // Both ends of a ring are stored, which makes 81 x 161 = 13,041 vertices. Columns 0 and 160
      // meet in space but carry u = 0 and u = 511, so the map does not run backwards across the
      // seam.
      for (int c = 0; c <= columns; ++c) {
        const float a = 3.14159265f * r / rings, b = 6.2831853f * c / columns;
        const Vec3 n{std::sin(a) * std::cos(b), std::cos(a), std::sin(a) * std::sin(b)};
        normals.push_back(n);
        // Centre (760, 490) and radius 400 put x in 360 to 1160 and y in 90 to 890, so no vertex
        // leaves the view.
        screen.push_back(Vec3{w / 2 + 400 * n.x, h / 2 + 400 * n.y, 400 * n.z});
        uv.push_back(MapCoords{static_cast<uint16_t>(511 * c / columns), static_cast<uint16_t>(511 * r / rings)});
      }
    }
    for (int r = 0; r < rings; ++r) {
      for (int c = 0; c < columns; ++c) {
        // A ring takes 161 indices: at(1, 0) is 161 and the last, at(80, 160), is 13,040. A finer
        // grid must stay below 65,536 or the cast wraps.
        const auto at = [](int rr, int cc) { return static_cast<uint16_t>(rr * (columns + 1) + cc); };
        // The two faces of a quad share the diagonal from (r + 1, c) to (r, c + 1). In row 0 the
        // first face has two corners at the pole and so no area.
        faces.push_back(Face{at(r, c), at(r + 1, c), at(r, c + 1)});
        faces.push_back(Face{at(r + 1, c), at(r + 1, c + 1), at(r, c + 1)});
        edges.push_back(Edge{at(r, c), at(r, c + 1)});
      }
    }
    // One zero entry past the real vertices; task() leaves it out of vertex_count.
    screen.push_back(Vec3{});
    normals.push_back(Vec3{});
    std::mt19937 random(1);
    for (int t = 0; t < image_texels; ++t) {
      // All four images draw in turn from one fixed seed: they repeat from run to run, but adding
      // or dropping a draw changes them all.
      images->texture_map[t] = static_cast<uint32_t>(random()) & 0x00FFFFFF;
      images->environment_map[t] = static_cast<uint32_t>(random()) | 0xFF000000;
      images->shade_map[t] = static_cast<uint32_t>(random()) & 0x00FFFFFF;
      images->bump_map[t] = static_cast<uint8_t>(random());
    }
  }

  FrameTask task(DrawingModel model) {
    FrameTask t;
    t.target = RasterTarget{frame.data(), depth.data(), w, h, w};
    t.model = model;
    t.faces = faces.data();
    t.face_count = static_cast<uint32_t>(faces.size());
    t.edges = edges.data();
    t.edge_count = static_cast<uint32_t>(edges.size());
    t.screen_vertices = screen.data();
    t.rotated_normals = normals.data();
    t.texture_coords = uv.data();
    t.vertex_count = static_cast<uint32_t>(screen.size() - 1);
    // Must come before data() is taken, since growing the vector can move its storage.
    corners.resize(t.vertex_count);
    t.corner_inputs = corners.data();
    t.chunk_scratch = chunk_scratch.data();
    t.light_position[0] = -500;
    t.light_position[1] = -500;
    t.light_position[2] = -900;
    t.light0 = LightTable{}.light[0];
    t.images = images.get();
    t.pixel_lights = &lights;
    return t;
  }

  void clear(DrawingModel model) {
    const DrawingModelInfo& info = model_info(model);
    std::fill(depth.begin(), depth.begin() + static_cast<std::ptrdiff_t>(w) * h * info.depth_layers,
              info.depth_clear == DepthClear::fixed ? depth_clear_fixed : depth_clear_float_bits);
  }
};

void dispatch(benchmark::State& state, DispatchMode mode) {
  const auto model = static_cast<DrawingModel>(state.range(0));
  BenchScene s;
  const FrameTask task = s.task(model);
  for (auto _ : state) {
    // The same faces return at the same depths, so without this they would meet the previous
    // pass's values. The fill is timed along with the drawing, in both modes.
    s.clear(model);
    dispatch_faces(task, mode);
    benchmark::DoNotOptimize(s.frame.data());
  }
  state.SetLabel(std::string(drawing_model_name(model)));
}

void BM_DispatchWorkers(benchmark::State& state) { dispatch(state, DispatchMode::workers); }
void BM_DispatchOneThread(benchmark::State& state) { dispatch(state, DispatchMode::single_thread_whole_view); }
// Every model; the models that split the view, which one thread may also
// draw whole.
void every_model(benchmark::internal::Benchmark* b) {
  for (const DrawingModelInfo& row : drawing_models) b->Arg(static_cast<int64_t>(row.model));
}
void split_models(benchmark::internal::Benchmark* b) {
  for (const DrawingModelInfo& row : drawing_models) {
    if (row.split != BandSplit::whole_view) b->Arg(static_cast<int64_t>(row.model));
  }
}
BENCHMARK(BM_DispatchWorkers)->Apply(every_model)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DispatchOneThread)->Apply(split_models)->Unit(benchmark::kMillisecond);

// Thread start, placement and join alone: the workers get no faces.
void BM_WorkerStart(benchmark::State& state) {
  const auto model = static_cast<DrawingModel>(state.range(0));
  BenchScene s;
  FrameTask task = s.task(model);
  // Changed in the task alone; the scene keeps its faces, and vertex_count stays at 13,041.
  task.face_count = 0;
  task.edge_count = 0;
  for (auto _ : state) dispatch_faces(task, DispatchMode::workers);
  state.SetLabel(std::to_string(worker_count(model_info(model).split)) + " workers");
}
BENCHMARK(BM_WorkerStart)
    ->Arg(static_cast<int64_t>(DrawingModel::gouraud_shading))  // halves
    ->Arg(static_cast<int64_t>(DrawingModel::phong_shading))    // quadrants
    ->Unit(benchmark::kMicrosecond);

void BM_SpotLightColours(benchmark::State& state) {
  BenchScene s;
  const Light light0 = LightTable{}.light[0];
  const float light_position[3] = {-500, -500, -900};
  for (auto _ : state) {
    uint32_t sum = 0;
    // Stops before the extra zero entry, so one iteration makes 13,041 calls; divide the reported
    // time by that for the cost of one vertex.
    for (size_t i = 0; i + 1 < s.screen.size(); ++i) {
      sum += spot_light_colour(light0, light_position, s.screen[i], s.normals[i]).red;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_SpotLightColours);

}  // namespace
}  // namespace brandlow
