// The rotation advance of the main loop: one step per frame about the axis
// "rotary" names, or the angles taken from the mouse drag ("cust", and
// always while the Long pipe path is edited). Angles stay in 0..255.
#pragma once

#include "scene/scene_state.h"
#include "ui/buttons.h"

namespace brandlow {

void advance_rotation(SceneState& scene, const ButtonTable& buttons);

}  // namespace brandlow
