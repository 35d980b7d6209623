// The 31 button commands, run by the window procedure after the button's
// value has advanced, and the building of the current object.
//
// Commands whose new value is their whole effect (the settings other code
// reads) do nothing here. Every command runs between frames.
#pragma once

#include <cstdint>

namespace brandlow {

struct App;

// "zoom in" and "zoom out" keep zoom_scale within these factors of the
// start-up zoom (h / 2), so that it stays finite and non-zero.
inline constexpr float zoom_floor_factor = 1.0f / 64.0f;
inline constexpr float zoom_ceiling_factor = 64.0f;

// The message that names a file the "save obj." command could not write.
inline constexpr const char* save_error_prefix = "Could not write ";

// Carries out command `id` (1..31, a button's row + 1); other ids do nothing.
void run_command(App& app, uint16_t id);

// The path segments of the "Lp segs cn" values 0..3.
inline constexpr int path_segment_counts[4] = {2, 4, 8, 11};

// Rebuilds the current profile object ("cur object" 3, 4 or 5) from the
// profile as it stands, without prepare_mesh (a profile edit keeps the
// topology); other values do nothing.
void rebuild_profile_object(App& app);

// Makes the object of a "cur object" value: 0 the kept object file, 1 the
// heart, 2 the tetrahedron, 3..5 the profile objects; each is prepared.
// A kept file that cannot be built leaves the current object as it was.
void build_current_object(App& app, uint8_t value);

}  // namespace brandlow
