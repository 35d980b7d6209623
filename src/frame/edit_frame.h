// The frame of the Long pipe editor, drawn instead of render_frame while
// "Long pipe" is "edit": the path's control points through the current view
// rotation, the sampled curve in white, the control polygon in green and a
// handle with its index as pick record on every control point. The mesh is
// not drawn.
#pragma once

namespace brandlow {

struct App;

void edit_frame(App& app);

}  // namespace brandlow
