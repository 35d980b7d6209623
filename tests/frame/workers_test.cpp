#include "frame/workers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "frame/passes.h"
#include "raster/phong.h"
#include "ui/button_values.h"

namespace brandlow {
namespace {

constexpr int32_t w = 96, h = 64;

// A random mesh over (and past) the view, with random unit normals, random
// texture coordinates and random images.
struct RandomScene {
  std::vector<Vec3> screen, normals;
  std::vector<MapCoords> uv;
  std::vector<Face> faces;
  std::vector<Edge> edges;
  mutable std::vector<CornerInputs> corners;
  mutable std::vector<uint32_t> chunk_scratch = std::vector<uint32_t>(4 * chunk_scratch_words);
  std::unique_ptr<Images> images = std::make_unique<Images>();
  PixelLightTable pixel_lights = lit_table();

  static PixelLightTable lit_table() {
    PixelLightTable lights = default_pixel_light_table();
    normalise_pixel_lights(lights);
    return lights;
  }

  int32_t width = w, height = h;

  explicit RandomScene(uint32_t seed, int vertex_count = 40, int face_count = 60, int32_t view_width = w,
                       int32_t view_height = h)
      : width(view_width), height(view_height) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> x(-20, width + 20), y(-20, height + 20), z(-60, 60), unit(-1, 1);
    for (int i = 0; i < vertex_count; ++i) {
      screen.push_back(Vec3{x(random), y(random), z(random)});
      Vec3 n{unit(random), unit(random), unit(random)};
      const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z) + 1e-6f;
      normals.push_back(Vec3{n.x / length, n.y / length, n.z / length});
      uv.push_back(MapCoords{static_cast<uint16_t>(random() % 512), static_cast<uint16_t>(random() % 512)});
    }
    screen.push_back(Vec3{});
    normals.push_back(Vec3{});
    uv.push_back(MapCoords{});
    for (int f = 0; f < face_count; ++f) {
      const auto pick = [&] { return static_cast<uint16_t>(random() % vertex_count); };
      faces.push_back(Face{pick(), pick(), pick()});
      edges.push_back(Edge{faces.back().i0, faces.back().i1});
    }
    for (int t = 0; t < image_texels; ++t) {
      images->texture_map[t] = static_cast<uint32_t>(random()) & 0x00FFFFFF;
      images->environment_map[t] = (static_cast<uint32_t>(random()) & 0x00FFFFFF) | 0xFF000000;
      images->shade_map[t] = static_cast<uint32_t>(random()) & 0x00FFFFFF;
      images->bump_map[t] = static_cast<uint8_t>(random());
    }
  }

  // The depth pre-pass of the see-through models over the whole view.
  void pre_pass(DrawingModel model, uint32_t* depth) const {
    const PassMesh mesh{screen.data(), static_cast<uint32_t>(screen.size() - 1), faces.data(),
                        static_cast<uint32_t>(faces.size())};
    const RasterTarget cells{nullptr, depth, w, h, w};
    if (model_info(model).pre_pass == PrePass::nearest_depth) nearest_depth_pass(mesh, cells, Band{0, h, 0, w});
    if (model_info(model).pre_pass == PrePass::four_depth) four_depth_pass(mesh, cells, Band{0, h, 0, w});
  }

  FrameTask task(DrawingModel model, uint32_t* frame, uint32_t* depth) const {
    FrameTask t;
    t.target = RasterTarget{frame, depth, width, height, width};
    t.model = model;
    t.faces = faces.data();
    t.face_count = static_cast<uint32_t>(faces.size());
    t.edges = edges.data();
    t.edge_count = static_cast<uint32_t>(edges.size());
    t.screen_vertices = screen.data();
    t.rotated_normals = normals.data();
    t.texture_coords = uv.data();
    t.vertex_count = static_cast<uint32_t>(screen.size() - 1);
    corners.resize(t.vertex_count);
    t.corner_inputs = corners.data();
    t.chunk_scratch = chunk_scratch.data();
    t.light_position[0] = -500;
    t.light_position[1] = -500;
    t.light_position[2] = -900;
    t.light0 = LightTable{}.light[0];
    t.images = images.get();
    t.pixel_lights = &pixel_lights;
    return t;
  }
};

struct Target {
  std::vector<uint32_t> frame, depth;
  explicit Target(DrawingModel model, size_t pixels = size_t{w} * h)
      : frame(pixels, 0),
        depth(pixels * model_info(model).depth_layers,
              model_info(model).depth_clear == DepthClear::fixed ? depth_clear_fixed : depth_clear_float_bits) {}
};

// The models of the rows that `which` picks, in table order.
template <class Which>
std::vector<DrawingModel> models_where(Which which) {
  std::vector<DrawingModel> models;
  for (const DrawingModelInfo& row : drawing_models) {
    if (which(row)) models.push_back(row.model);
  }
  return models;
}

TEST(Workers, HalfBandsDrawExactlyWhatOneWholeViewCallDraws) {
  for (const DrawingModel model :
       models_where([](const DrawingModelInfo& row) { return row.split == BandSplit::halves; })) {
    for (uint32_t seed : {1u, 2u, 3u}) {
      const RandomScene scene(seed);
      Target split(model), whole(model);
      dispatch_faces(scene.task(model, split.frame.data(), split.depth.data()), DispatchMode::workers);
      dispatch_faces(scene.task(model, whole.frame.data(), whole.depth.data()), DispatchMode::single_thread_whole_view);
      int drawn = 0;
      for (uint32_t p : whole.frame) drawn += p != 0;
      EXPECT_GT(drawn, 100) << static_cast<int>(model);
      EXPECT_EQ(split.frame, whole.frame) << static_cast<int>(model) << " seed " << seed;
      EXPECT_EQ(split.depth, whole.depth) << static_cast<int>(model) << " seed " << seed;
    }
  }
}

// A frame given up draws no face more: no drawer claims a row chunk (so
// none is even cleared) or walks a face or an edge once the frame's stop
// says so, in every split, with and without row chunks; the same frames not
// given up draw.
TEST(Workers, AFrameGivenUpDrawsNoFaceInAnySplit) {
  constexpr uint32_t guard = 0x00C0FFEE;
  const RandomScene scene(5, 40, 400);
  for (const DrawingModel model : {DrawingModel::flat_shading, DrawingModel::flat_shading_float,
                                   DrawingModel::simple_line, DrawingModel::phong_shading}) {
    const uint32_t clear =
        model_info(model).depth_clear == DepthClear::fixed ? depth_clear_fixed : depth_clear_float_bits;
    for (const bool chunks : {true, false}) {
      for (const bool given_up : {false, true}) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(model) << (chunks ? " chunks" : " bands")
                                          << (given_up ? " given up" : ""));
        FrameStop stop;  // unwatched it never gives up
        if (given_up) {
          stop.watch([](void*) { return true; }, nullptr, 0);
          stop.start();
          ASSERT_TRUE(stop.given_up());
        }
        Target target(model);
        std::fill(target.frame.begin(), target.frame.end(), guard);
        FrameTask task = scene.task(model, target.frame.data(), target.depth.data());
        task.setup = BandSetup{true, true, clear, model_info(model).depth_layers, false};
        if (!chunks) task.chunk_scratch = nullptr;
        task.stop = &stop;
        dispatch_faces(task);
        const auto count = [&](auto&& which) {
          return std::count_if(target.frame.begin(), target.frame.end(), which);
        };
        const auto drawn = count([](uint32_t p) { return p != 0 && p != guard; });
        if (!given_up) {
          EXPECT_GT(drawn, 100);
        } else if (chunks && draws_in_chunks(task)) {
          EXPECT_EQ(count([](uint32_t p) { return p != guard; }), 0) << "a chunk was claimed";
        } else {
          EXPECT_EQ(drawn, 0);
        }
      }
    }
  }
}

// With nothing to draw, the band clears alone must cover the view, also
// for a height that the halves do not split evenly.
TEST(Workers, BandClearsCoverTheWholeViewInEverySplit) {
  constexpr int32_t odd_h = 37;
  for (const DrawingModelInfo& row : drawing_models) {
    const DrawingModel model = row.model;
    const int m = value_number(model);
    const uint32_t layers = model_info(model).depth_layers;
    for (DispatchMode mode : {DispatchMode::workers, DispatchMode::single_thread_whole_view}) {
      std::vector<uint32_t> frame(w * odd_h + 4, 0x00ABCDEFu), depth(w * odd_h * layers + 4, 0x01020304u);
      FrameTask task;
      task.target = RasterTarget{frame.data(), depth.data(), w, odd_h, w};
      task.model = model;
      task.setup = BandSetup{true, true, 0x0BADF00Du, layers, false};
      dispatch_faces(task, mode);
      const auto cleared = [](const std::vector<uint32_t>& words, size_t count, uint32_t value) {
        return std::all_of(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(count),
                           [value](uint32_t word) { return word == value; });
      };
      EXPECT_TRUE(cleared(frame, w * odd_h, 0u)) << m;
      EXPECT_TRUE(cleared(depth, w * odd_h * layers, 0x0BADF00Du)) << m;
      // Nothing past the view.
      EXPECT_EQ(frame[w * odd_h], 0x00ABCDEFu) << m;
      EXPECT_EQ(depth[w * odd_h * layers], 0x01020304u) << m;
    }
  }
}

int largest_channel_difference(uint32_t a, uint32_t b) {
  int largest = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int d = std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
    largest = std::max(largest, d);
  }
  return largest;
}

// The quadrant walks start their spans at the column border, so a pixel
// there may differ by rounding, never by more than 2 per channel.
TEST(Workers, QuadrantsDrawWhatOneWholeViewCallDrawsWithinRounding) {
  for (const DrawingModel model :
       models_where([](const DrawingModelInfo& row) { return row.split == BandSplit::quadrants; })) {
    for (uint32_t seed : {4u, 5u}) {
      const RandomScene scene(seed);
      Target split(model), whole(model);
      scene.pre_pass(model, whole.depth.data());
      FrameTask banded = scene.task(model, split.frame.data(), split.depth.data());
      banded.setup.depth_pre_pass = true;
      dispatch_faces(banded, DispatchMode::workers);
      dispatch_faces(scene.task(model, whole.frame.data(), whole.depth.data()), DispatchMode::single_thread_whole_view);
      int drawn = 0, largest = 0;
      for (size_t i = 0; i < whole.frame.size(); ++i) {
        drawn += whole.frame[i] != 0;
        largest = std::max(largest, largest_channel_difference(split.frame[i], whole.frame[i]));
      }
      EXPECT_GT(drawn, 100) << static_cast<int>(model);
      EXPECT_LE(largest, 2) << static_cast<int>(model) << " seed " << seed;
    }
  }
}

// The see-through models' depth pre-pass runs in each worker over its own
// band after the band's clears: depths and pixels must be exactly those of
// the pass over the whole view before the workers start.
TEST(Workers, DepthPrePassInTheBandsGivesTheWholeViewPassesDepthsAndPixels) {
  for (const DrawingModel model :
       models_where([](const DrawingModelInfo& row) { return pre_pass_in_bands(row.pre_pass); })) {
    const DrawingModelInfo& info = model_info(model);
    const int m = value_number(model);
    for (DispatchMode mode : {DispatchMode::workers, DispatchMode::single_thread_whole_view}) {
      for (uint32_t seed : {4u, 5u, 6u}) {
        const RandomScene scene(seed, 60, 120);
        Target before(model), in_bands(model);
        scene.pre_pass(model, before.depth.data());
        dispatch_faces(scene.task(model, before.frame.data(), before.depth.data()), mode);
        std::fill(in_bands.frame.begin(), in_bands.frame.end(), 0x00ABCDEFu);
        std::fill(in_bands.depth.begin(), in_bands.depth.end(), 0x01020304u);
        FrameTask task = scene.task(model, in_bands.frame.data(), in_bands.depth.data());
        task.setup = BandSetup{true, true, depth_clear_float_bits, info.depth_layers, true};
        dispatch_faces(task, mode);
        EXPECT_EQ(in_bands.depth, before.depth) << m << " seed " << seed;
        EXPECT_EQ(in_bands.frame, before.frame) << m << " seed " << seed;
      }
    }
  }
}

// The per-vertex inputs are made again every frame with what the model
// reads: whatever an earlier frame or model left in them must never show.
TEST(Workers, CornerInputsLeftFromEarlierFramesNeverShow) {
  for (const DrawingModelInfo& info : drawing_models) {
    const DrawingModel model = info.model;
    const int m = value_number(model);
    const RandomScene scene(8);
    std::vector<uint32_t> frames[2];
    for (int run = 0; run < 2; ++run) {
      Target target(model);
      FrameTask task = scene.task(model, target.frame.data(), target.depth.data());
      task.setup.depth_pre_pass = pre_pass_in_bands(info.pre_pass);
      for (CornerInputs& c : scene.corners) {
        std::memset(static_cast<void*>(&c), run == 0 ? 0x00 : 0xA5, sizeof c);
      }
      dispatch_faces(task, DispatchMode::workers);
      frames[run] = target.frame;
    }
    EXPECT_TRUE(frames[0] == frames[1]) << "model " << m;
  }
}

// A model whose task lacks an array it reads draws nothing (its row names
// the array: the task is not drawn); one it does not read changes no pixel.
// A routine reading an array its row leaves out crashes or draws otherwise.
TEST(Workers, WithoutAnArrayOfTheTaskAModelDrawsTheSameOrNothing) {
  const RandomScene scene(9, 400, 200);  // enough vertices for the nodes
  for (const DrawingModelInfo& row : drawing_models) {
    SCOPED_TRACE(std::string(drawing_model_name(row.model)));
    // array -1: the whole task; 0..3: without the normals, the texture
    // coordinates, the images or the pixel lights.
    const auto draw = [&](int array) {
      Target target(row.model);
      FrameTask task = scene.task(row.model, target.frame.data(), target.depth.data());
      task.setup.depth_pre_pass = pre_pass_in_bands(row.pre_pass);
      if (array == 0) task.rotated_normals = nullptr;
      if (array == 1) task.texture_coords = nullptr;
      if (array == 2) task.images = nullptr;
      if (array == 3) task.pixel_lights = nullptr;
      dispatch_faces(task);
      return target.frame;
    };
    const std::vector<uint32_t> full = draw(-1);
    ASSERT_GT(std::count_if(full.begin(), full.end(), [](uint32_t p) { return p != 0; }), 100);
    for (int array = 0; array < 4; ++array) {
      const std::vector<uint32_t> frame = draw(array);
      const bool nothing = std::all_of(frame.begin(), frame.end(), [](uint32_t p) { return p == 0; });
      EXPECT_TRUE(nothing || frame == full) << "array " << array;
    }
  }
}

// A band that sets itself up is drawn in row chunks, each chunk's faces in
// face order, each chunk's depths in its drawer's own cells where they fit:
// the pixels and depths must be those of the band drawn in one go. A
// 2048-column view makes chunks of 12 to 32 rows, 2 to 6 per band; the
// faces cross many. At 8192 columns model 19's chunks no longer fit a
// drawer's cells and are drawn on the depth buffer.
TEST(Workers, RowChunksDrawWhatTheWholeBandDraws) {
  struct View {
    int32_t width, height;
    std::vector<DrawingModel> models;
    bool own_cells;  // the chunks fit the drawers' cells
  };
  // Every model the program draws in chunks: those that split the view,
  // but for the one whose floor is drawn before its bands, which set
  // nothing up.
  const View views[] = {{2048, 128, models_where([](const DrawingModelInfo& row) {
                           return row.split != BandSplit::whole_view &&
                                  row.pre_pass != PrePass::floor_and_shadow;
                         }),
                         true},
                        {8192, 64, models_where([](const DrawingModelInfo& row) {
                           return row.split != BandSplit::whole_view && row.depth_layers == max_depth_layers;
                         }),
                         false}};
  constexpr uint32_t guard = 0x01020304u;
  for (const View& view : views) {
    const int32_t wide = view.width, tall = view.height;
    ASSERT_FALSE(view.models.empty());
    for (const DrawingModel model : view.models) {
      const DrawingModelInfo& info = model_info(model);
      const int m = value_number(model);
      RandomScene scene(12, 60, 120, wide, tall);
      // Flat-topped faces whose top row ends a chunk (chunk heights are
      // multiples of 4 here): they draw from the last row of one chunk on.
      for (int32_t y = 3; y < tall; y += 4) {
        const uint16_t base = static_cast<uint16_t>(scene.screen.size());
        const float x = static_cast<float>((y * 37) % (wide - 400));
        for (const Vec3& corner : {Vec3{x, float(y), 5}, Vec3{x + 300, float(y), -5}, Vec3{x + 150, y + 20.0f, 0}}) {
          scene.screen.push_back(corner);
          scene.normals.push_back(Vec3{0.6f, -0.8f, 0});
          scene.uv.push_back(MapCoords{100, 200});
        }
        scene.faces.push_back(Face{base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2)});
      }
      scene.screen.push_back(Vec3{});  // the sentinel past the last vertex
      scene.normals.push_back(Vec3{});
      scene.uv.push_back(MapCoords{});
      // In one go; in chunks by the workers and the calling thread, keeping
      // the depths and not; every chunk of every band by one drawer
      // starting at band 0 (as the calling thread does), 1, 2 or 3, as
      // when it finishes first and takes the chunks the others have not
      // reached.
      const int bands = worker_count(info.split);
      const int runs = 3 + bands, unkept = 2;
      std::vector<Target> targets(runs, Target(model, static_cast<size_t>(wide) * tall));
      std::fill(targets[unkept].depth.begin(), targets[unkept].depth.end(), guard);
      for (int run = 0; run < runs; ++run) {
        FrameTask task = scene.task(model, targets[run].frame.data(), targets[run].depth.data());
        const bool pre_pass = pre_pass_in_bands(info.pre_pass);
        const uint32_t clear =
            info.depth_clear == DepthClear::fixed ? depth_clear_fixed : depth_clear_float_bits;
        task.setup = BandSetup{true, true, clear, info.depth_layers, pre_pass};
        if (run == 0) task.chunk_scratch = nullptr;
        task.keep_depths = run != unkept;
        if (run <= unkept) {
          dispatch_faces(task, DispatchMode::workers);
          continue;
        }
        prepare_corner_inputs(task);
        ChunkedBand chunked[4];
        const int count = chunked_bands_of(task, false, chunked);
        draw_chunked_bands(task, chunked, count, run - 3, chunk_depths_of(task, run - 3));
      }
      for (int run = 1; run < runs; ++run) {
        EXPECT_TRUE(targets[0].frame == targets[run].frame) << "model " << m << " run " << run;
        if (run != unkept) {
          EXPECT_TRUE(targets[0].depth == targets[run].depth) << "model " << m << " run " << run;
        }
      }
      // Unkept depths stay in the drawers' cells: the buffer is not
      // written, unless the chunks did not fit.
      const bool untouched = std::all_of(targets[unkept].depth.begin(), targets[unkept].depth.end(),
                                         [](uint32_t word) { return word == guard; });
      EXPECT_EQ(untouched, view.own_cells) << "model " << m;
      if (!view.own_cells) {
        EXPECT_TRUE(targets[0].depth == targets[unkept].depth) << "model " << m;
      }
    }
  }
}

TEST(Workers, SpotLightFacingAwayFromTheLightGivesLightZerosFirstTriple) {
  RandomScene scene(7);
  for (size_t i = 0; i + 1 < scene.normals.size(); ++i) scene.normals[i] = Vec3{0, 0, 1};  // the light is at -z
  Target target(DrawingModel::shadow_spot_light);
  dispatch_faces(scene.task(DrawingModel::shadow_spot_light, target.frame.data(), target.depth.data()));
  int drawn = 0;
  for (uint32_t p : target.frame) {
    if (p == 0) continue;
    ++drawn;
    ASSERT_EQ(p, 0x0047330Bu);  // red 71, green 51, blue 11
  }
  EXPECT_GT(drawn, 100);
}

TEST(Workers, FloatFlatModelIsDrawnWholeByTheCallingThread) {
  RandomScene scene(11, 3, 0);
  scene.screen[0] = Vec3{-10, -10, 1};
  scene.screen[1] = Vec3{3 * w, -10, 1};
  scene.screen[2] = Vec3{-10, 3 * h, 1};
  scene.faces = {{0, 1, 2}, {0, 2, 1}};
  Target target(DrawingModel::flat_shading_float);
  dispatch_faces(scene.task(DrawingModel::flat_shading_float, target.frame.data(), target.depth.data()));
  for (uint32_t p : target.frame) ASSERT_NE(p, 0u);
}

}  // namespace
}  // namespace brandlow
