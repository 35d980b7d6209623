/*
 * Checks that a value-initialised App on the heap already holds the nonzero defaults of its scene,
 * input, light table and profile.
 */
#include "frame/app.h"

#include <gtest/gtest.h>

#include <memory>

namespace brandlow {
namespace {

TEST(App, StartsWithTheDefaultsOfItsRecords) {
  auto app = std::make_unique<App>();
  EXPECT_EQ(app->scene.merge_scale_setting, 200);
  EXPECT_EQ(app->input.displacement_divisor, 5800);
  EXPECT_EQ(app->light_table.light[0].c[1], 255);
  EXPECT_EQ(app->profile.axis_handles[1][0], 30);
}

}  // namespace
}  // namespace brandlow
