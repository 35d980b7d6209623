// The window's layout: the view geometry of a screen (shell/view_geometry.h)
// and the buffers it sizes, made the same way at start-up and whenever the
// window takes a new client size. A resize keeps the object, the settings,
// the texture and the drags; the zoom and the texture area follow the view.
#pragma once

#include <cstdint>

#include "frame/app.h"
#include "platform/platform.h"

namespace brandlow {

// The buffers of a w x h view whose rows lie `pitch` pixels apart (the
// client area's width, at least w): the frame buffer pitch * h pixels and
// 16 bytes of slack, the depth buffer and shadow mask at the same pitch,
// the pick buffer and the copy of the last picture at w.
bool allocate_buffers(FrameBuffers& buffers, uint16_t view_width, uint16_t view_height, int32_t pitch);

// Lays the program out for `screen`, the buffers' rows `client_width`
// pixels apart (the client area's width; the screen's W when smaller).
// False, with the scene and the buffers as they were, for a screen too
// small to hold a view or refused memory.
bool lay_out(App& app, ScreenSize screen, int32_t client_width);

// Lays the program out for a client area of `client` pixels, as a start
// with that client area would (the screen is 30 rows shorter), unless it
// already is. The zoom keeps its ratio to the start-up zoom h / 2, the
// texture area stays over the same part of the object (the whole view when
// it was the whole view), and the client area is cleared for the new
// layout. A client area below the smallest layout, or refused memory (with
// a notice), keeps the layout as it was.
void fit_to_client_area(App& app, ScreenSize client);

}  // namespace brandlow
