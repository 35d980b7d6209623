// The button table: 31 rows, the single store of the user's settings, with
// the look-ups the window procedure makes (by panel point, by key) and the
// advance that fires a button.
//
// A default-constructed ButtonTable holds the 31 rows at their default
// values. Firing a button: advance_button, then the caller stores the
// returned command as its pending command and redraws the panel
// (ui/button_panel.h).
#pragma once

#include <cstdint>

#include "ui/button_ids.h"
#include "ui/button_values.h"

namespace brandlow {

inline constexpr int no_button = -1;
inline constexpr uint16_t terminator_state = 0xFFFF;

struct ButtonRecord {
  uint16_t state = 0;                       // 0 idle, 1 armed; 0xFFFF marks the terminator row
  uint16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // inclusive rectangle, panel pixels
  char label[11] = {};                      // ten characters and a NUL
  uint8_t value_count = 0;
  uint8_t value = 0;
  const char (*value_labels)[5] = nullptr;  // one 5-byte entry per value, or none
  uint16_t command = 0;                     // row number + 1
  uint16_t key = 0;                         // virtual-key code
  uint16_t alt_key = 0;                     // second code, 0 = none
};

struct ButtonTable {
  ButtonRecord rows[button_count + 1];  // the last row is the terminator

  ButtonTable();  // every row at its default value

  uint8_t value(Button b) const { return rows[static_cast<int>(b)].value; }
  // A setting by its named values (ui/button_values.h).
  template <ButtonValue V>
  V setting() const {
    return static_cast<V>(value(button_of(V{})));
  }
  template <ButtonValue V>
  bool is(V v) const {
    return setting<V>() == v;
  }
  template <ButtonValue V>
  void set(V v) {
    row(button_of(v)).value = value_number(v);
  }
  ButtonRecord& row(Button b) { return rows[static_cast<int>(b)]; }
  const ButtonRecord& row(Button b) const { return rows[static_cast<int>(b)]; }
};

// Value-label arrays that several buttons share.
inline constexpr char on_off_labels[2][5] = {"on  ", "off "};
inline constexpr char digit_labels[4][5] = {"1   ", "2   ", "3   ", "4   "};

// First row whose inclusive rectangle holds the panel point (signed 16-bit
// compares), or no_button.
int find_button_at(const ButtonTable& table, int16_t px, int16_t py);

// First row whose key or alt_key is vk (both keys of a row before the next
// row), or no_button. vk 0 finds nothing: 0 is the "no alt key" mark.
int find_button_by_key(const ButtonTable& table, uint32_t vk);

// Advances the row's value (wrapping to 0 at value_count) and returns its
// command, which the caller queues. An out-of-range row returns 0.
uint16_t advance_button(ButtonTable& table, int row);

}  // namespace brandlow
