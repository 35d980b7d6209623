// The 31 button commands, run by the window procedure after the button's
// value has advanced, and the building of the current object.
//
// Commands whose new value is their whole effect (the settings other code
// reads) do nothing here. Every command runs between frames.
#pragma once

#include <cstdint>
#include <iterator>

#include "frame/app.h"

namespace brandlow {

// "zoom in" and "zoom out" keep zoom_scale within these factors of the
// start-up zoom (h / 2), so that it stays finite and non-zero.
inline constexpr float zoom_floor_factor = 1.0f / 64.0f;
inline constexpr float zoom_ceiling_factor = 64.0f;

// Carries out command `id` (1..31, a button's row + 1); other ids do nothing.
// A command that cannot get memory for the object throws std::bad_alloc;
// what it changed of the object by then is what the window procedure's
// undo step takes back (shell/undo.h).
void run_command(App& app, uint16_t id);

// The path segments of the "Lp segs cn" values.
inline constexpr int path_segment_counts[4] = {2, 4, 8, 11};
static_assert(std::size(path_segment_counts) == value_number(LpSegsCn::eleven) + 1);

// Rebuilds the current profile object ("cur object" "r.s.", "pipe" or "r.sp") from the
// profile as it stands, without the whole of prepare_mesh (the builders
// keep the edge list when the topology is the list's own); other values do
// nothing. Throws std::bad_alloc, the object kept, when memory is refused.
void rebuild_profile_object(App& app);

// Makes the object of a "cur object" value: "file" the kept object file,
// "hrt " the heart, "tetr" the tetrahedron, "r.s.", "pipe", "r.sp" the
// profile objects; each is prepared.
// A kept file that cannot be built leaves the current object as it was and
// returns false.
bool build_current_object(App& app, CurObject value);

// What follows every replacement of the mesh (a "cur object" build, a
// profile rebuild, "bezier sr.", "Long pipe" "calc" and "off", N), once the
// new object is in place: the merged object went with the old mesh, so the
// merged counts, placement and scale return to their start values; "bezier
// sr." reads "off" unless the new object is a Bezier surface (the button
// panel is redrawn when the label changes); `shown` records what the mesh
// now holds, which the side panel and the overlays follow, and the title
// names it.
void object_replaced(App& app, ShownObject shown);

}  // namespace brandlow
