// Previews for file managers: a file made into a picture as
// brandlow-thumbnailer makes it, checked by what a file manager shows.
#include "shell/thumbnail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "frame/vertex_inputs.h"
#include "io/images.h"
#include "io/lights.h"
#include "platform/headless_platform.h"

namespace brandlow {
namespace {

std::string sample(const char* name) { return std::string(BRANDLOW_SOURCE_DIR) + "/samples/" + name; }

Thumbnail thumbnail_of(const std::string& path, int size) {
  HeadlessPlatform platform;
  auto app = std::make_unique<App>();
  app->platform = &platform;
  Thumbnail thumbnail = make_thumbnail(*app, path, size);
  EXPECT_EQ(platform.presentations(), 0);  // nothing was shown anywhere
  EXPECT_TRUE(platform.message_boxes().empty());
  EXPECT_TRUE(platform.dialogs().empty());
  return thumbnail;
}

uint32_t alpha(const Thumbnail& t, int size, int x, int y) { return t.pixels[y * size + x] >> 24; }

// The sphere fills the square (but for a small margin) in the middle, on a
// transparent background, its outline smoothed by the four samples of each
// pixel; the same triangles in another format give the same picture.
TEST(Thumbnail, TheObjectAloneFittedIntoTheSquareOnATransparentBackground) {
  constexpr int size = 64;
  const Thumbnail sphere = thumbnail_of(sample("sphere.3ds"), size);
  ASSERT_TRUE(sphere.ok) << sphere.message;
  ASSERT_EQ(sphere.pixels.size(), std::size_t{size * size});
  int left = size, right = -1, top = size, bottom = -1, partial = 0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const uint32_t a = alpha(sphere, size, x, y);
      if (a == 0) {
        EXPECT_EQ(sphere.pixels[y * size + x], 0u) << x << ", " << y;  // transparent black
        continue;
      }
      partial += a < 255;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
      bottom = std::max(bottom, y);
    }
  EXPECT_EQ(alpha(sphere, size, size / 2, size / 2), 255u);
  EXPECT_GT(partial, 0);
  // A sphere's outline is as wide as it is high, whatever the angle: 92 %
  // of the side, centred.
  for (const int extent : {right - left + 1, bottom - top + 1}) EXPECT_NEAR(extent, 0.92 * size, 2.0);
  EXPECT_LE(std::abs(left - (size - 1 - right)), 1);
  EXPECT_LE(std::abs(top - (size - 1 - bottom)), 1);

  for (const char* twin : {"sphere.ply", "sphere.gltf"}) {
    const Thumbnail other = thumbnail_of(sample(twin), size);
    ASSERT_TRUE(other.ok) << twin << ": " << other.message;
    EXPECT_EQ(other.pixels, sphere.pixels) << twin;
  }
}

// Of the shade map only the texels the frame reads are built: each must be
// the whole map's texel there.
TEST(Thumbnail, EveryShadeTexelTheFrameReadIsTheWholeMaps) {
  HeadlessPlatform platform;
  auto app = std::make_unique<App>();
  app->platform = &platform;
  ASSERT_TRUE(make_thumbnail(*app, sample("torus.obj"), 32).ok);
  std::vector<uint32_t> whole(image_texels);
  build_shade_map(app->light_table, whole.data());
  const Mesh& mesh = app->mesh;
  for (uint16_t v = 0; v < mesh.vertex_count; ++v) {
    const Vec3& n = mesh.rotated_normals[v];  // as the frame turned them
    const int texel = normal_index(n.y) * image_size + normal_index(n.x);
    ASSERT_EQ(app->images.shade_map[texel], whole[texel]) << "vertex " << v;
  }
}

TEST(Thumbnail, RefusedFilesAndSizesGiveNoPicture) {
  const Thumbnail missing = thumbnail_of(sample("missing.obj"), 32);
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.message,
            "Not an 3d object file or read error. (" + sample("missing.obj") + ": No such file or directory)");
  EXPECT_TRUE(missing.pixels.empty());
  for (const int size : {0, max_thumbnail_size + 1})
    EXPECT_FALSE(thumbnail_of(sample("sphere.3ds"), size).ok);
  const Thumbnail largest = thumbnail_of(sample("tetrahedron.asc"), max_thumbnail_size);
  ASSERT_TRUE(largest.ok) << largest.message;
  EXPECT_EQ(largest.pixels.size(), std::size_t{max_thumbnail_size} * max_thumbnail_size);
}

}  // namespace
}  // namespace brandlow
