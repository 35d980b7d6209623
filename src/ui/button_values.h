// Every button's values by name, in the order of its value labels, and
// button_of, the one list of which enum names which button's values.
// ui/button_table.cpp holds each enum to its row: the same labels, as many
// values as the row cycles through. A setting is read, tested and set by
// its enum (ui/buttons.h):
//
//   app.buttons.setting<LongPipe>()   app.buttons.is(MotBlur::on)
//   app.buttons.set(BezierSr::off)
//
// Five buttons take the enum of the code that reads them: "dr. model" a
// DrawingModel, "tex. mapp." a TextureMapping, "bumps" a BumpSource,
// "edit mesh." an EditMode and "Lp Bez/Bsp" a CurveKind. The buttons
// without value labels are actions: nothing reads their values.
#pragma once

#include <concepts>
#include <cstdint>
#include <type_traits>

#include "geometry/bezier_curve.h"
#include "geometry/interactive_edit.h"
#include "geometry/mesh_prepare.h"
#include "io/textures.h"
#include "scene/drawing_model_ids.h"
#include "ui/button_ids.h"

namespace brandlow {

enum class Rotary : uint8_t { y, x, z, cust };
enum class MotBlur : uint8_t { on, off };
enum class Texture : uint8_t { stripes, xor_pattern, none };  // "str.", "xor ", "none"
enum class RunStop : uint8_t { stop, run };                   // also the angle step per pass, 0 or 1
enum class CurObject : uint8_t { file, hrt, tetr, rs, pipe, rsp };
enum class SetTArea : uint8_t { on, off };
enum class SetTCol : uint8_t { whit, blck };
enum class DspFactor : uint8_t { one, two, three, four };
enum class BezierSr : uint8_t { off, pot, cup, spoo };
enum class SetApTol : uint8_t { one, two, three };
enum class BDerives : uint8_t { on, off };
enum class TdWhPos : uint8_t { whol, posi };
enum class Speed : uint8_t { idle, full };
enum class LongPipe : uint8_t { off, edit, calc };
enum class LpSegsCn : uint8_t { two, four, eight, eleven };
enum class LpQuality : uint8_t { one, two, three, four };
enum class NextmEdit : uint8_t { on, off };

constexpr Button button_of(Rotary) { return Button::rotary; }
constexpr Button button_of(MotBlur) { return Button::mot_blur; }
constexpr Button button_of(TextureMapping) { return Button::tex_mapp; }
constexpr Button button_of(DrawingModel) { return Button::dr_model; }
constexpr Button button_of(BumpSource) { return Button::bumps; }
constexpr Button button_of(Texture) { return Button::texture; }
constexpr Button button_of(RunStop) { return Button::run_stop; }
constexpr Button button_of(CurObject) { return Button::cur_object; }
constexpr Button button_of(EditMode) { return Button::edit_mesh; }
constexpr Button button_of(SetTArea) { return Button::set_t_area; }
constexpr Button button_of(SetTCol) { return Button::set_t_col; }
constexpr Button button_of(DspFactor) { return Button::dsp_factor; }
constexpr Button button_of(BezierSr) { return Button::bezier_sr; }
constexpr Button button_of(SetApTol) { return Button::set_ap_tol; }
constexpr Button button_of(BDerives) { return Button::b_derives; }
constexpr Button button_of(TdWhPos) { return Button::td_wh_pos; }
constexpr Button button_of(Speed) { return Button::speed; }
constexpr Button button_of(LongPipe) { return Button::long_pipe; }
constexpr Button button_of(LpSegsCn) { return Button::lp_segs_cn; }
constexpr Button button_of(CurveKind) { return Button::lp_bez_bsp; }
constexpr Button button_of(LpQuality) { return Button::lp_quality; }
constexpr Button button_of(NextmEdit) { return Button::nextm_edit; }

// An enum that names the values of one button.
template <class V>
concept ButtonValue = std::is_enum_v<V> && requires(V v) {
  { button_of(v) } -> std::same_as<Button>;
};

// The value's number in its row (0 .. value_count - 1).
template <ButtonValue V>
constexpr uint8_t value_number(V v) {
  return static_cast<uint8_t>(v);
}

// The profile objects of "cur object", built from the side panel's profile.
constexpr bool is_profile_object(CurObject object) {
  return object == CurObject::rs || object == CurObject::pipe || object == CurObject::rsp;
}

}  // namespace brandlow
