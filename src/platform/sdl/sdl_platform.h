// The desktop backend: an SDL2 window on a real window system (X11 or
// Wayland), whose client area is kept in memory (the window surface itself
// where it can be) and whose changed rectangles are uploaded to the window
// on present; SDL keys mapped
// to the program's virtual-key codes, mouse events in client coordinates,
// window close as wm_destroy; message boxes that also go to stderr and fall
// back to the desktop's dialog program; that program for file dialogs.
//
// Order of calls: check ready(); optionally usable_client_space() (which
// opens the window to learn its borders) and set_screen_size(); then the
// Platform calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/client_area.h"
#include "platform/file_dialog.h"
#include "platform/memory.h"
#include "platform/message_queue.h"
#include "platform/platform.h"

struct SDL_Window;
union SDL_Event;

namespace brandlow {

// The virtual-key code of an SDL key code, or 0 for keys the program does
// not know: letters, digits, F1..F12, Space, Tab, Escape, Up, keypad + and -.
uint32_t virtual_key_of(int32_t sdl_keycode);

// The message an SDL event gives, if any: keys the program knows (with the
// Ctrl and Shift keys held), pointer motion, the left and right buttons,
// the wheel's vertical steps, a new client size as wm_size and the
// window's close as wm_destroy. A plain function of the event, so
// that the table can be tested without a window.
std::optional<Message> message_of(const SDL_Event& event);

// True for the SDL video drivers that show a window to a user; the
// offscreen and dummy drivers draw nowhere.
bool shows_windows(const char* video_driver);

// Which SDL video drivers a platform runs on: shows_windows for the
// program. The backend's tests run it on SDL's dummy driver, whose window
// is memory and whose events are only the ones pushed to it.
using VideoDriverCheck = bool (*)(const char* video_driver);

class SdlPlatform final : public Platform {
 public:
  // `program` prefixes the lines written to stderr ("brandlow").
  explicit SdlPlatform(const char* program = "brandlow", VideoDriverCheck runs_on = shows_windows);
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  // False when there is no window system to show a window on; failure()
  // then says why, in one line.
  bool ready() const { return ready_; }
  const std::string& failure() const { return failure_; }

  // The largest client area a window can show whole: the display's usable
  // area (without panels and docks) less the window's borders. Opens the
  // window, which create_window then sizes. {0, 0} when that fails.
  ScreenSize usable_client_space();
  // The size screen_size reports from now on (by default the display's).
  void set_screen_size(ScreenSize screen) { screen_ = screen; }

  ScreenSize screen_size() override;
  bool create_window(int width, int height, const char* title) override;
  void set_minimum_client_size(int width, int height) override;
  void set_title(const char* title) override;
  void copy_bitmap(int x, int y, int width, int height, const uint32_t* pixels, int pitch) override;
  void fill_rect(int x, int y, int width, int height, uint32_t colour) override;
  ClientPixels client_pixels() override { return {client_.pixels, client_.width, client_.width, client_.height}; }
  void mark_changed(int x, int y, int width, int height) override;
  void present() override;
  bool peek_message() override;
  Message get_message() override;
  void post_quit(int code) override;
  void wait_message(int timeout_ms) override;
  bool quit_requested() override;
  bool file_dialog_available() override;
  std::optional<std::string> open_file_dialog(const char* title,
                                              std::span<const FileFilter> filters) override;
  std::optional<std::string> save_file_dialog(const char* title,
                                              std::span<const FileFilter> filters) override;
  void message_box(const char* text, const char* caption, MessageIcon icon) override;
  void notice(const char* text) override;
  void sleep_ms(int milliseconds) override;
  uint64_t clock_ns() override;

 private:
  // Handles the window's own events (uncovered, resized) and queues the
  // event's message.
  void translate(const SDL_Event& event);
  // Translates every event SDL holds, so that a burst of motion merges.
  void take_events();
  // Every modal dialog and message box runs inside this: the window shows
  // the current picture (view and panels) under it, and the keys and clicks
  // that arrived meanwhile are dropped when it closes.
  template <class Show>
  auto modal(Show show);
  void add_changed(const ClientRect& rect);
  void mark_all_changed() { add_changed({0, 0, client_.width, client_.height}); }
  std::string search_path() const;
  // The client area takes the window's new size, keeping its picture.
  void follow_window_size(int width, int height);
  void attach_surface();
  bool upload_changed();
  void copy_changed_to_surface();
  void detach_surface();

  const char* program_;
  bool ready_ = false;
  std::string failure_;
  std::optional<ScreenSize> screen_;
  int border_left_ = 0;
  int border_top_ = 0;
  int usable_x_ = 0;
  int usable_y_ = 0;
  SDL_Window* window_ = nullptr;
  // The client area is the window surface itself when the two agree in
  // size and pixel format (present then only uploads); else it is
  // client_pixels_, copied into the surface on present.
  PageArray<uint32_t> client_pixels_;
  ClientArea client_;
  bool on_surface_ = false;
  // Rectangles changed since the last present, at most a few: a copy that
  // would make more joins the last one.
  std::vector<ClientRect> changed_;
  MessageQueue queue_;
  bool quit_posted_ = false;
  int quit_code_ = 0;
  FileDialogs dialogs_;
};

}  // namespace brandlow
