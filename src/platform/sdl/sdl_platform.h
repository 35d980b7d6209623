// The desktop backend: an SDL2 window whose client area is kept in memory
// and uploaded on present, SDL keys mapped to the program's virtual-key
// codes, mouse events in client coordinates, window close as wm_destroy,
// SDL message boxes, and the desktop's dialog program for open-file dialogs.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/client_area.h"
#include "platform/file_dialog.h"
#include "platform/memory.h"
#include "platform/platform.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace brandlow {

// The virtual-key code of an SDL key code, or 0 for keys the program does
// not know: letters, digits, F1..F12, Space, Tab, Escape, Up, keypad + and -.
uint32_t virtual_key_of(int32_t sdl_keycode);

class SdlPlatform final : public Platform {
 public:
  SdlPlatform();
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  // False when SDL could not start its video subsystem.
  bool ready() const { return ready_; }

  ScreenSize screen_size() override;
  bool create_window(int width, int height, const char* title) override;
  void copy_bitmap(int x, int y, int width, int height, const uint32_t* pixels, int pitch) override;
  void fill_rect(int x, int y, int width, int height, uint32_t colour) override;
  void present() override;
  bool peek_message() override;
  Message get_message() override;
  void post_quit(int code) override;
  std::optional<std::string> open_file_dialog(const char* title,
                                              std::span<const FileFilter> filters) override;
  void message_box(const char* text, const char* caption, MessageIcon icon) override;
  void sleep_ms(int milliseconds) override;
  uint64_t clock_ns() override;

 private:
  void translate(const SDL_Event& event);

  bool ready_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  PageArray<uint32_t> client_pixels_;
  ClientArea client_;
  std::deque<Message> pending_;
  bool quit_posted_ = false;
  int quit_code_ = 0;
  FileDialogs dialogs_;
};

}  // namespace brandlow
