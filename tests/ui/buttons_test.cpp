/*
 * Checks the panel's button table from four sides: its fixed rows, its default settings, the
 * searches that turn a key or a point into a row, and the step that moves a row to its next value.
 * The searches yield a row number, advance_button takes one and returns the row's command, and the
 * typed settings read back what the step stored. Each test builds its own table, so a value
 * advanced in one cannot reach another.
 */
#include "ui/buttons.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/platform.h"

namespace brandlow {
namespace {

TEST(ButtonTable, RowsKeepTheirCommandLabelAndPlace) {
  const ButtonTable table;
  for (int row = 0; row < button_count; ++row) {
    const ButtonRecord& r = table.rows[row];
    SCOPED_TRACE(row);
    // Commands count from 1, which leaves 0 free for advance_button to return when the row is out
    // of range.
    EXPECT_EQ(r.command, row + 1);
    EXPECT_EQ(std::strlen(r.label), 10u);
    EXPECT_LT(r.value, r.value_count);
    EXPECT_LE(r.x1, 399);
    EXPECT_LE(r.y1, 249);
    for (int other = 0; other < row; ++other) {
      const ButtonRecord& o = table.rows[other];
      // Both corners belong to a button, so the comparison is strict: two buttons sharing even one
      // column and one row of pixels overlap.
      const bool apart = r.x1 < o.x0 || o.x1 < r.x0 || r.y1 < o.y0 || o.y1 < r.y0;
      EXPECT_TRUE(apart) << "overlaps row " << other;
    }
  }
  // The table has one row beyond the buttons, marked by its state as the end.
  EXPECT_EQ(table.rows[button_count].state, terminator_state);
}

TEST(ButtonTable, DefaultsAndSharedValueLabels) {
  const ButtonTable table;
  EXPECT_EQ(table.setting<DrawingModel>(), DrawingModel::glass_texture);
  EXPECT_EQ(table.setting<RunStop>(), RunStop::run);
  EXPECT_EQ(table.setting<LpSegsCn>(), LpSegsCn::eight);
  EXPECT_EQ(table.setting<SetApTol>(), SetApTol::two);
  EXPECT_EQ(table.setting<NextmEdit>(), NextmEdit::off);
  EXPECT_EQ(table.setting<MotBlur>(), MotBlur::off);
  EXPECT_EQ(table.setting<SetTArea>(), SetTArea::off);
  EXPECT_EQ(table.setting<BDerives>(), BDerives::off);
  EXPECT_STREQ(table.row(Button::rotary).label, "rotary    ");
  EXPECT_STREQ(table.row(Button::td_wh_pos).label, "t&d wh|pos");
  // These compare pointers, not text: the rows must refer to the one shared label array, and an
  // equal copy would fail.
  for (Button b : {Button::mot_blur, Button::set_t_area, Button::b_derives, Button::nextm_edit})
    EXPECT_EQ(table.row(b).value_labels, on_off_labels);
  for (Button b : {Button::dsp_factor, Button::set_ap_tol, Button::lp_quality})
    EXPECT_EQ(table.row(b).value_labels, digit_labels);
  for (Button b :
       {Button::zoom_in, Button::ran_light, Button::dr_model, Button::rand_shd, Button::rm_unu_ver})
    EXPECT_EQ(table.row(b).value_labels, nullptr);
  EXPECT_STREQ(table.row(Button::cur_object).value_labels[5], "r.sp");
  EXPECT_STREQ(table.row(Button::lp_segs_cn).value_labels[3], " 11 ");
}

TEST(ButtonTable, FindByKeyTakesTheFirstRow) {
  const ButtonTable table;
  // A row can answer to two keys, as row 2 does to F3 and the keypad plus. The last case sets a
  // bit above the low 16, so a search that cut the code down to 16 bits would wrongly find 'F'.
  const struct {
    uint32_t vk;
    int row;
  } cases[] = {
      {'F', 19},     {'I', 27},       {'H', 25},    {vk_ime_on, 30},  {vk_f12, 0},
      {vk_f1, 1},    {vk_add, 2},     {vk_f3, 2},   {vk_subtract, 3}, {vk_tab, 5},
      {vk_space, 6}, {'D', 12},       {'U', 15},    {'P', 26},        {vk_f2, 14},
      {vk_f9, 11},   {vk_f11, 10},    {'M', -1},    {'N', -1},        {'X', -1},
      {vk_up, -1},   {vk_escape, -1}, {vk_f10, -1}, {0, no_button},   {0x10000 | 'F', -1},
  };
  for (const auto& c : cases) EXPECT_EQ(find_button_by_key(table, c.vk), c.row) << std::hex << c.vk;
}

TEST(ButtonTable, FindAtIncludesBordersAndMissesGaps) {
  const ButtonTable table;
  // Row 0 covers (2, 2) to (85, 20) with its border, so x = 86 and y = 21 miss. Row 21 is a gap,
  // and row 1 begins at y = 22. The extreme 16-bit values must miss as well.
  const struct {
    int16_t x, y;
    int row;
  } cases[] = {
      {2, 2, 0},      {85, 20, 0},    {2, 20, 0},   {85, 2, 0},   {2, 21, -1},          {40, 21, -1},
      {2, 22, 1},     {1, 2, -1},     {86, 2, -1},  {2, 1, -1},   {100, 10, -1},        {130, 2, 12},
      {212, 240, 23}, {213, 240, -1}, {2, 240, 11}, {2, 241, -1}, {258, 122, 30},       {340, 140, 30},
      {340, 141, -1}, {399, 249, -1}, {-1, 5, -1},  {5, -1, -1},  {-32768, -32768, -1}, {32767, 2, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(find_button_at(table, c.x, c.y), c.row) << c.x << "," << c.y;
}

TEST(ButtonTable, AdvanceWrapsAndReturnsTheCommand) {
  ButtonTable table;
  EXPECT_EQ(table.setting<DrawingModel>(), default_drawing_model);
  EXPECT_EQ(advance_button(table, static_cast<int>(Button::dr_model)), 7);
  EXPECT_EQ(value_number(table.setting<DrawingModel>()), value_number(default_drawing_model) + 1);
  table.set(static_cast<DrawingModel>(drawing_model_count - 1));
  advance_button(table, static_cast<int>(Button::dr_model));
  EXPECT_EQ(table.setting<DrawingModel>(), DrawingModel::shadow_spot_light);

  const int shade = static_cast<int>(Button::rand_shd);
  // The shade has 255 values, 0 to 254: 254 presses climb to 254 and the next one wraps to 0. The
  // command is 16 at each of these steps.
  for (int i = 1; i <= 254; ++i) {
    EXPECT_EQ(advance_button(table, shade), 16);
    ASSERT_EQ(table.value(Button::rand_shd), i);
  }
  advance_button(table, shade);
  EXPECT_EQ(table.value(Button::rand_shd), 0);

  // Rows just outside the table do nothing and give command 0; button_count would otherwise reach
  // the terminator row.
  EXPECT_EQ(advance_button(table, -1), 0);
  EXPECT_EQ(advance_button(table, button_count), 0);
}

TEST(ButtonTable, AdvanceLeavesTheArmedStateAlone) {
  ButtonTable table;
  // The state field is kept apart from the value, so a button armed by a press stays armed while
  // its setting moves on.
  table.row(Button::speed).state = 1;
  advance_button(table, static_cast<int>(Button::speed));
  EXPECT_EQ(table.row(Button::speed).state, 1);
  EXPECT_EQ(table.setting<Speed>(), Speed::full);
}

}  // namespace
}  // namespace brandlow
