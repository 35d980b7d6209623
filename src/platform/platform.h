// The program's own window-system interface: what start-up, the main loop
// and the window procedure ask of a desktop. Two backends implement it:
// SdlPlatform (a real window) and HeadlessPlatform (memory only, scripted).
//
// Order of calls: screen_size, create_window once (and its minimum size),
// then per frame any
// copy_bitmap / fill_rect calls, drawing in place into client_pixels
// (fetched afresh each frame) with mark_changed, and one present; between frames at most one
// peek_message + get_message, or wait_message while nothing would change. Dialogs and message boxes are
// modal: while one is open the caller's loop is blocked, so no message is handled meanwhile.
//
// Messages keep the numeric ids and virtual-key codes the button table and
// the window procedure use. Nothing here draws text: the name strip is drawn
// with the panel font into a bitmap and copied like any other.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace brandlow {

// Message ids.
inline constexpr uint32_t wm_destroy = 0x0002;
// The client area changed size; lparam holds its new width (low 16 bits)
// and height (high 16 bits).
inline constexpr uint32_t wm_size = 0x0005;
inline constexpr uint32_t wm_quit = 0x0012;
inline constexpr uint32_t wm_keydown = 0x0100;
inline constexpr uint32_t wm_mousemove = 0x0200;
inline constexpr uint32_t wm_lbuttondown = 0x0201;
inline constexpr uint32_t wm_lbuttonup = 0x0202;
inline constexpr uint32_t wm_rbuttondown = 0x0204;
inline constexpr uint32_t wm_rbuttonup = 0x0205;
// The mouse wheel turned: wparam holds the steps as a signed 32-bit value,
// positive away from the user; lparam the pointer's client position.
inline constexpr uint32_t wm_mousewheel = 0x020A;

// Virtual-key codes; letters and digits are their upper-case ASCII codes
// ('A'..'Z', '0'..'9').
inline constexpr uint32_t vk_tab = 0x09;
inline constexpr uint32_t vk_ime_on = 0x16;  // the input-method key, on no ordinary keyboard
inline constexpr uint32_t vk_escape = 0x1B;
inline constexpr uint32_t vk_space = 0x20;
inline constexpr uint32_t vk_up = 0x26;
inline constexpr uint32_t vk_add = 0x6B;
inline constexpr uint32_t vk_subtract = 0x6D;
inline constexpr uint32_t vk_f1 = 0x70;  // F1..F12 are 0x70..0x7B, in order
inline constexpr uint32_t vk_f2 = 0x71;
inline constexpr uint32_t vk_f3 = 0x72;
inline constexpr uint32_t vk_f4 = 0x73;
inline constexpr uint32_t vk_f5 = 0x74;
inline constexpr uint32_t vk_f6 = 0x75;
inline constexpr uint32_t vk_f7 = 0x76;
inline constexpr uint32_t vk_f8 = 0x77;
inline constexpr uint32_t vk_f9 = 0x78;
inline constexpr uint32_t vk_f10 = 0x79;
inline constexpr uint32_t vk_f11 = 0x7A;
inline constexpr uint32_t vk_f12 = 0x7B;
static_assert(vk_f12 - vk_f1 == 11);

// One window message. For mouse messages lparam holds the client position,
// x in the low 16 bits and y in the high 16 bits, both signed.
struct Message {
  uint32_t message = 0;
  uint32_t wparam = 0;
  uint32_t lparam = 0;
};

inline constexpr uint32_t make_lparam(int x, int y) {
  return (static_cast<uint32_t>(x) & 0xFFFFu) | ((static_cast<uint32_t>(y) & 0xFFFFu) << 16);
}
inline constexpr int lparam_x(uint32_t lparam) { return static_cast<int16_t>(lparam & 0xFFFFu); }
inline constexpr int lparam_y(uint32_t lparam) { return static_cast<int16_t>(lparam >> 16); }

// Key messages carry in lparam the modifier keys held down with the key.
inline constexpr uint32_t key_ctrl = 1u << 0;
inline constexpr uint32_t key_shift = 1u << 1;

inline constexpr Message key_message(uint32_t code, uint32_t modifiers = 0) {
  return {wm_keydown, code, modifiers};
}
inline constexpr Message mouse_message(uint32_t id, int x, int y) { return {id, 0, make_lparam(x, y)}; }
inline constexpr Message wheel_message(int steps, int x, int y) {
  return {wm_mousewheel, static_cast<uint32_t>(steps), make_lparam(x, y)};
}
inline constexpr int wheel_steps(const Message& message) { return static_cast<int32_t>(message.wparam); }

struct ScreenSize {
  int width = 0;
  int height = 0;
};

// One filter of an open-file dialog: "3ds objects (*.3ds)" with "*.3ds".
struct FileFilter {
  const char* description;
  const char* pattern;
};

enum class MessageIcon : uint8_t { none, stop, warning, information };

// The client area as memory, for drawing in place: top-down 32-bit pixels
// (bytes B, G, R, ignored), rows `pitch` pixels apart.
struct ClientPixels {
  uint32_t* pixels = nullptr;  // client (0, 0); null while there is no window
  int pitch = 0;
  int width = 0;
  int height = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;

  virtual ScreenSize screen_size() = 0;

  // Creates the one window with a client area of width x height pixels.
  // Returns false when the window system refuses. The user may resize it:
  // the client area then takes the new size (keeping what the old one
  // showed at its top left) and wm_size is queued.
  virtual bool create_window(int width, int height, const char* title) = 0;
  // The smallest client area the user can resize the window to.
  virtual void set_minimum_client_size(int width, int height) = 0;
  // Sets the window's title.
  virtual void set_title(const char* title) = 0;

  // Copies a 32-bit top-down bitmap (bytes B, G, R, ignored) of width x
  // height pixels, `pitch` pixels per source row, 1:1 to client (x, y).
  // Parts outside the client area are clipped.
  virtual void copy_bitmap(int x, int y, int width, int height, const uint32_t* pixels,
                           int pitch) = 0;
  // Fills a client rectangle with one colour (0x00RRGGBB), clipped.
  virtual void fill_rect(int x, int y, int width, int height, uint32_t colour) = 0;
  // The client area's pixels, to draw into in place. Valid until the next
  // present or message call: a resize or an uncovered window may move them
  // (keeping what they show), so fetch them again for every frame.
  virtual ClientPixels client_pixels() = 0;
  // Marks a client rectangle drawn in place as changed, so that present
  // shows it; clipped to the client area.
  virtual void mark_changed(int x, int y, int width, int height) = 0;
  // Makes everything copied, filled or marked since the last call visible.
  virtual void present() = 0;

  // True when a message (or the quit message) is waiting.
  virtual bool peek_message() = 0;
  // The next message, waiting for one if needed; wm_quit once quit was
  // posted and every earlier message has been taken.
  virtual Message get_message() = 0;
  // Queues wm_quit with `code` as its wparam.
  virtual void post_quit(int code) = 0;
  // Blocks until a message is waiting or about `timeout_ms` have passed,
  // using no processor meanwhile.
  virtual void wait_message(int timeout_ms) = 0;
  // True when the user has asked to end the program (Escape, or closing the
  // window) among the messages waiting, or quit was posted; the window
  // system's events are taken into the queue first, none is removed. Asked
  // during a frame that runs long (frame/frame_stop.h).
  virtual bool quit_requested() = 0;

  // False when the desktop has no file dialog to show.
  virtual bool file_dialog_available() = 0;
  // A modal open-file dialog; nullopt when cancelled (or unavailable, which
  // the platform has already told the user).
  virtual std::optional<std::string> open_file_dialog(const char* title,
                                                      std::span<const FileFilter> filters) = 0;
  // A modal save-file dialog, which asks before an existing file is chosen;
  // nullopt when cancelled (or unavailable, which the platform has already
  // told the user).
  virtual std::optional<std::string> save_file_dialog(const char* title,
                                                      std::span<const FileFilter> filters) = 0;
  // A modal message box with an OK button; a null caption means the
  // default one ("Error").
  // The text also reaches the user when no box can be shown.
  virtual void message_box(const char* text, const char* caption, MessageIcon icon) = 0;
  // A one-line notice that needs no box (a refused edit): the terminal's
  // standard error on the desktop.
  virtual void notice(const char* text) = 0;

  virtual void sleep_ms(int milliseconds) = 0;
  // Monotonic clock in nanoseconds.
  virtual uint64_t clock_ns() = 0;
};

}  // namespace brandlow
