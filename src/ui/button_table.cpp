/*
 * Builds the button table at its defaults and answers the questions asked of it: which row lies
 * under a point, which row a key fires, and what value follows the present one. A constant array
 * gives the label, value range, default and keys of each button, in the order of the Button
 * numbers, and the constructor joins it to a position computed from the row number. Compile-time
 * checks tie that array to the value enums. Both look-ups yield a row number, or no_button, which
 * advance_button accepts; it changes nothing but the row's value.
 */
#include <cstring>
#include <iterator>

#include "platform/platform.h"
#include "scene/drawing_model_ids.h"
#include "ui/buttons.h"

namespace brandlow {
namespace {

// Entry n is the text of value n, so each array must follow its enum's order. names_row checks the
// array and the count, but cannot notice two texts that are swapped.
constexpr char rotary_labels[4][5] = {"y   ", "x   ", "z   ", "cust"};
constexpr char tex_mapp_labels[4][5] = {"p.xy", "p.xz", "p.yz", "sph."};
constexpr char bumps_labels[2][5] = {"rand", "tex "};
constexpr char texture_labels[3][5] = {"str.", "xor ", "none"};
constexpr char run_stop_labels[2][5] = {"stop", "run "};
constexpr char cur_object_labels[6][5] = {"file", "hrt ", "tetr", "r.s.", "pipe", "r.sp"};
constexpr char edit_mesh_labels[4][5] = {"off ", "vert", "face", "edge"};
constexpr char set_t_col_labels[2][5] = {"whit", "blck"};
constexpr char bezier_sr_labels[4][5] = {"off ", "pot ", "cup ", "spoo"};
constexpr char td_labels[2][5] = {"whol", "posi"};
constexpr char speed_labels[2][5] = {"idle", "full"};
constexpr char long_pipe_labels[3][5] = {"off ", "edit", "calc"};
constexpr char lp_segs_labels[4][5] = {" 2  ", " 4  ", " 8  ", " 11 "};
constexpr char lp_kind_labels[2][5] = {"Bezr", "Bspl"};

// The three columns of buttons: x0..x1 of each, rows 20 pixels apart.
struct Column {
  uint16_t x0, x1;
};
// Both ends are inclusive; x 86..129 and 213..257 lie between the columns and hit no button.
constexpr Column columns[3] = {{2, 85}, {130, 212}, {258, 340}};
constexpr int rows_per_column = 12;

// Holds what cannot be computed: make_row derives the rectangle and the command from the row
// number.
struct RowEntry {
  const char* label;
  uint8_t value_count;
  uint8_t value;
  const char (*value_labels)[5];
  uint16_t key;
  uint16_t alt_key;
};

// An entry's index is its Button number, its place on the panel and its command less one, so
// moving an entry changes all three. The order also settles shared keys: 'F' finds "dsp factor"
// (row 19) before "t&d wh|pos" (row 23).
constexpr RowEntry row_entries[] = {
    {"rotary    ", 4, value_number(Rotary::y), rotary_labels, vk_f12, 0},
    {"mot. blur ", 2, value_number(MotBlur::off), on_off_labels, vk_f1, 0},
    {"zoom in   ", 2, 0, nullptr, vk_f3, vk_add},
    {"zoom out  ", 2, 0, nullptr, vk_f4, vk_subtract},
    {"tex. mapp.", 4, value_number(TextureMapping::plane_xy), tex_mapp_labels, vk_f5, 0},
    {"ran. light", 2, 0, nullptr, vk_tab, 0},
    {"dr. model ", drawing_model_count, value_number(default_drawing_model), nullptr, vk_space, 0},
    {"bumps     ", 2, value_number(BumpSource::random), bumps_labels, vk_f6, 0},
    {"texture   ", 3, value_number(Texture::stripes), texture_labels, vk_f7, 0},
    {"save obj. ", 2, 0, nullptr, vk_f8, 0},
    {"run / stop", 2, value_number(RunStop::run), run_stop_labels, vk_f11, 0},
    {"cur.segm. ", 2, 0, nullptr, vk_f9, 0},
    {"do displ. ", 2, 0, nullptr, 'D', 0},
    {"do triang.", 2, 0, nullptr, 'T', 0},
    {"cur object", 6, value_number(CurObject::file), cur_object_labels, vk_f2, 0},
    {"rand. shd.", 255, 0, nullptr, 'U', 0},
    {"edit mesh.", 4, value_number(EditMode::off), edit_mesh_labels, 'V', 0},
    {"set t.area", 2, value_number(SetTArea::off), on_off_labels, 'W', 0},
    {"set t. col", 2, value_number(SetTCol::whit), set_t_col_labels, 'C', 0},
    {"dsp factor", 4, value_number(DspFactor::one), digit_labels, 'F', 0},
    {"bezier sr.", 4, value_number(BezierSr::off), bezier_sr_labels, 'B', 0},
    {"set ap tol", 3, value_number(SetApTol::two), digit_labels, 'A', 0},
    {"b. derives", 2, value_number(BDerives::off), on_off_labels, 'E', 0},
    {"t&d wh|pos", 2, value_number(TdWhPos::whol), td_labels, 'F', 0},
    {"speed     ", 2, value_number(Speed::idle), speed_labels, 'S', 0},
    {"rm unu ver", 2, 0, nullptr, 'H', 0},
    {"Long pipe ", 3, value_number(LongPipe::off), long_pipe_labels, 'P', 0},
    {"Lp segs cn", 4, value_number(LpSegsCn::eight), lp_segs_labels, 'I', 0},
    {"Lp Bez/Bsp", 2, value_number(CurveKind::bezier), lp_kind_labels, 'I', 0},
    {"Lp quality", 4, value_number(LpQuality::one), digit_labels, 'I', 0},
    {"NextM edit", 2, value_number(NextmEdit::off), on_off_labels, vk_ime_on, 'H'},
};
static_assert(std::size(row_entries) == button_count);

// Each enum of ui/button_values.h names exactly its row's values: the row
// shows these labels and cycles through as many values as the enum has.
template <class V, std::size_t N>
constexpr bool names_row(V last, const char (&labels)[N][5]) {
  const RowEntry& entry = row_entries[static_cast<int>(button_of(last))];
  // This equals the size of the enum while its values count up from 0 without gaps:
  // LpSegsCn::eleven is 3, so its row must have 4 values.
  const int count = value_number(last) + 1;
  // The labels are compared by address, so the row must use this very array. The array may be
  // longer than the count: SetApTol has 3 values and uses the first 3 of the 4 digit_labels.
  return entry.value_labels == labels && entry.value_count == count && count <= static_cast<int>(N);
}
// Each line must pass the enum's last value; these checks miss a value appended to an enum until
// its line names it.
static_assert(names_row(Rotary::cust, rotary_labels));
static_assert(names_row(MotBlur::off, on_off_labels));
static_assert(names_row(TextureMapping::sphere, tex_mapp_labels));
static_assert(names_row(BumpSource::texture, bumps_labels));
static_assert(names_row(Texture::none, texture_labels));
static_assert(names_row(RunStop::run, run_stop_labels));
static_assert(names_row(CurObject::rsp, cur_object_labels));
static_assert(names_row(EditMode::edge, edit_mesh_labels));
static_assert(names_row(SetTArea::off, on_off_labels));
static_assert(names_row(SetTCol::blck, set_t_col_labels));
static_assert(names_row(DspFactor::four, digit_labels));
static_assert(names_row(BezierSr::spoo, bezier_sr_labels));
static_assert(names_row(SetApTol::three, digit_labels));
static_assert(names_row(BDerives::off, on_off_labels));
static_assert(names_row(TdWhPos::posi, td_labels));
static_assert(names_row(Speed::full, speed_labels));
static_assert(names_row(LongPipe::calc, long_pipe_labels));
static_assert(names_row(LpSegsCn::eleven, lp_segs_labels));
static_assert(names_row(CurveKind::bspline, lp_kind_labels));
static_assert(names_row(LpQuality::four, digit_labels));
static_assert(names_row(NextmEdit::off, on_off_labels));
// 3 x 12 = 36 places hold the 31 rows, which keeps the column index in make_row below 3.
static_assert(std::size(columns) * rows_per_column >= button_count);

// Rows fill one column downwards before the next. Row 13 gives 13 / 12 = 1, so x is 130..212, and
// 13 % 12 = 1, so y is 22..40; its command is 14.
ButtonRecord make_row(int row) {
  const RowEntry& entry = row_entries[row];
  const Column& column = columns[row / rows_per_column];
  ButtonRecord record;
  record.x0 = column.x0;
  record.x1 = column.x1;
  record.y0 = static_cast<uint16_t>(2 + 20 * (row % rows_per_column));
  record.y1 = static_cast<uint16_t>(record.y0 + 18);
  // Copies 11 bytes whatever the text, so a label in row_entries must have ten characters, blanks
  // included; a shorter one would be read past its end.
  std::memcpy(record.label, entry.label, sizeof record.label);
  record.value_count = entry.value_count;
  record.value = entry.value;
  record.value_labels = entry.value_labels;
  record.command = static_cast<uint16_t>(row + 1);
  record.key = entry.key;
  record.alt_key = entry.alt_key;
  return record;
}

}  // namespace

ButtonTable::ButtonTable() {
  for (int row = 0; row < button_count; ++row) rows[row] = make_row(row);
  // The searches stop at this mark, not at a count, so no button's own state may ever be 0xFFFF.
  rows[button_count].state = terminator_state;
}

int find_button_at(const ButtonTable& table, int16_t px, int16_t py) {
  for (int row = 0; table.rows[row].state != terminator_state; ++row) {
    const ButtonRecord& r = table.rows[row];
    // The rectangles are stored unsigned but compared as signed 16-bit, so
    // a point left of or above the panel (negative) is never inside.
    if (static_cast<int16_t>(r.x0) <= px && px <= static_cast<int16_t>(r.x1) &&
        static_cast<int16_t>(r.y0) <= py && py <= static_cast<int16_t>(r.y1))
      return row;
  }
  return no_button;
}

int find_button_by_key(const ButtonTable& table, uint32_t vk) {
  // Row 0 has alt_key 0, so without this test code 0 would find it.
  if (vk == 0) return no_button;
  for (int row = 0; table.rows[row].state != terminator_state; ++row) {
    const ButtonRecord& r = table.rows[row];
    if (r.key == vk || r.alt_key == vk) return row;
  }
  return no_button;
}

uint16_t advance_button(ButtonTable& table, int row) {
  // Commands start at 1, so 0 cannot be mistaken for one.
  if (row < 0 || row >= button_count) return 0;
  ButtonRecord& r = table.rows[row];
  r.value = static_cast<uint8_t>(r.value + 1);
  // With the largest count, 255, the value goes from 254 to 255 and then to 0 here, so the 8-bit
  // sum itself never overflows.
  if (r.value >= r.value_count) r.value = 0;
  return r.command;
}

}  // namespace brandlow
