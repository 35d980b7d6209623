// The button table: 31 rows, the single store of the user's settings.
#pragma once

#include <cstdint>

#include "ui/button_ids.h"

namespace brandlow {

struct ButtonRecord {
  uint16_t state = 0;  // 0 idle, 1 armed; 0xFFFF marks the terminator row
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

  uint8_t value(Button b) const { return rows[static_cast<int>(b)].value; }
  ButtonRecord& row(Button b) { return rows[static_cast<int>(b)]; }
};

}  // namespace brandlow
