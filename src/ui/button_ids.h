// Row numbers of the button table. A setting is named in the code by its
// row (Button::dr_model) and read as that row's current value.
#pragma once

#include <cstdint>

namespace brandlow {

enum class Button : uint8_t {
  rotary = 0,        // "rotary    "
  mot_blur,          // "mot. blur "
  zoom_in,           // "zoom in   "
  zoom_out,          // "zoom out  "
  tex_mapp,          // "tex. mapp."
  ran_light,         // "ran. light"
  dr_model,          // "dr. model "
  bumps,             // "bumps     "
  texture,           // "texture   "
  save_obj,          // "save obj. "
  run_stop,          // "run / stop"
  cur_segm,          // "cur.segm. "
  do_displ,          // "do displ. "
  do_triang,         // "do triang."
  cur_object,        // "cur object"
  rand_shd,          // "rand. shd."
  edit_mesh,         // "edit mesh."
  set_t_area,        // "set t.area"
  set_t_col,         // "set t. col"
  dsp_factor,        // "dsp factor"
  bezier_sr,         // "bezier sr."
  set_ap_tol,        // "set ap tol"
  b_derives,         // "b. derives"
  td_wh_pos,         // "t&d wh|pos"
  speed,             // "speed     "
  rm_unu_ver,        // "rm unu ver"
  long_pipe,         // "Long pipe "
  lp_segs_cn,        // "Lp segs cn"
  lp_bez_bsp,        // "Lp Bez/Bsp"
  lp_quality,        // "Lp quality"
  nextm_edit,        // "NextM edit"
};

inline constexpr int button_count = 31;
static_assert(static_cast<int>(Button::nextm_edit) + 1 == button_count);

// A button's command id is its row number plus one.
inline constexpr uint16_t command_of(Button b) { return static_cast<uint16_t>(static_cast<int>(b) + 1); }

}  // namespace brandlow
