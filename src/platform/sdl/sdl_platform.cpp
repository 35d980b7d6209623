#include "platform/sdl/sdl_platform.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace brandlow {
namespace {

// More rectangles than this are joined: each costs one upload call.
constexpr std::size_t max_changed_rects = 8;

// The user may resize and maximise the window; the program lays itself
// out again for the new client area.
constexpr Uint32 window_flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE;

// Formats whose 32-bit pixels are 0x??RRGGBB, as the client area's are.
bool same_pixels(uint32_t format) {
  return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

// One line: a message with line breaks keeps them out of the terminal log.
std::string one_line(const char* text) {
  std::string line = text != nullptr ? text : "";
  std::replace(line.begin(), line.end(), '\n', ' ');
  return line;
}

}  // namespace

uint32_t virtual_key_of(int32_t key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<uint32_t>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<uint32_t>('0' + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return vk_f1 + static_cast<uint32_t>(key - SDLK_F1);
  switch (key) {
    case SDLK_SPACE: return vk_space;
    case SDLK_TAB: return vk_tab;
    case SDLK_ESCAPE: return vk_escape;
    case SDLK_UP: return vk_up;
    case SDLK_KP_PLUS: return vk_add;
    case SDLK_KP_MINUS: return vk_subtract;
    default: return 0;
  }
}

bool shows_windows(const char* driver) {
  return driver != nullptr && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0);
}

namespace {

// Where no Wayland display can be reached (no socket handed over, no
// display path, and no XDG_RUNTIME_DIR to find one in), SDL is not sent to
// look for one: libwayland would print its own complaint about
// XDG_RUNTIME_DIR before the program's one line.
bool wayland_reachable() {
  const char* socket = std::getenv("WAYLAND_SOCKET");
  const char* display = std::getenv("WAYLAND_DISPLAY");
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return (socket != nullptr && socket[0] != '\0') || (display != nullptr && display[0] == '/') ||
         (runtime != nullptr && runtime[0] != '\0');
}

}  // namespace

SdlPlatform::SdlPlatform(const char* program, VideoDriverCheck runs_on) : program_(program) {
  // A hint, not an override: SDL_VIDEODRIVER in the environment still wins.
  if (!wayland_reachable()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    failure_ = "no display available";
    return;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!runs_on(driver)) {
    // Without a window system SDL falls back to drivers that draw nowhere;
    // running on one would be an invisible program that never ends.
    failure_ = "no display available";
    SDL_Quit();
    return;
  }
  // On X11 the window surface is shared memory the server reads directly;
  // SDL would otherwise put an OpenGL texture behind it, which without a
  // GPU costs more than drawing the frame.
  if (std::strcmp(driver, "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  ready_ = true;
}

SdlPlatform::~SdlPlatform() {
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (ready_) SDL_Quit();
}

ScreenSize SdlPlatform::usable_client_space() {
  if (!ready_) return {};
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 && SDL_GetDisplayBounds(0, &usable) != 0) return {};
  usable_x_ = usable.x;
  usable_y_ = usable.y;
  if (window_ == nullptr) {
    window_ = SDL_CreateWindow("", usable.x, usable.y, std::max(usable.w / 2, 1), std::max(usable.h / 2, 1),
                               window_flags);
    if (window_ == nullptr) return {};
  }
  // The borders are known once the window manager has framed the window;
  // without one (or when it will not say) they are taken as none.
  SDL_PumpEvents();
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
  border_left_ = left;
  border_top_ = top;
  return {std::max(usable.w - left - right, 0), std::max(usable.h - top - bottom, 0)};
}

ScreenSize SdlPlatform::screen_size() {
  if (screen_) return *screen_;
  SDL_DisplayMode mode{};
  if (!ready_ || SDL_GetDesktopDisplayMode(0, &mode) != 0) return {};
  return {mode.w, mode.h};
}

bool SdlPlatform::create_window(int width, int height, const char* title) {
  if (!ready_ || width <= 0 || height <= 0) return false;
  const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  if (!client_pixels_.allocate(bytes)) return false;
  client_ = {client_pixels_.data(), width, height};
  const int x = usable_x_ + border_left_, y = usable_y_ + border_top_;
  if (window_ == nullptr) {
    window_ = SDL_CreateWindow(title, x, y, width, height, window_flags);
    if (window_ == nullptr) return false;
  } else {
    SDL_SetWindowTitle(window_, title);
    SDL_SetWindowSize(window_, width, height);
    SDL_SetWindowPosition(window_, x, y);
  }
  if (SDL_GetWindowSurface(window_) == nullptr) return false;
  attach_surface();
  mark_all_changed();
  return true;
}

void SdlPlatform::set_minimum_client_size(int width, int height) {
  if (window_ != nullptr) SDL_SetWindowMinimumSize(window_, std::max(width, 1), std::max(height, 1));
}

void SdlPlatform::follow_window_size(int width, int height) {
  detach_surface();
  // Refused memory keeps the old size: copies are clipped to the surface.
  if ((width != client_.width || height != client_.height) &&
      resize_client_area(client_pixels_, client_, width, height)) {
    changed_.clear();
  }
  if (SDL_GetWindowSurface(window_) != nullptr) attach_surface();
}

void SdlPlatform::set_title(const char* title) {
  if (window_ != nullptr) SDL_SetWindowTitle(window_, title != nullptr ? title : "");
}

void SdlPlatform::attach_surface() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || SDL_MUSTLOCK(surface) || surface->w != client_.width || surface->h != client_.height ||
      surface->pitch != client_.width * 4 || surface->format->BytesPerPixel != 4 ||
      !same_pixels(surface->format->format)) {
    return;
  }
  auto* pixels = static_cast<uint32_t*>(surface->pixels);
  std::memcpy(pixels, client_.pixels, static_cast<std::size_t>(client_.width) * static_cast<std::size_t>(client_.height) * 4);
  client_.pixels = pixels;
  on_surface_ = true;
}

void SdlPlatform::detach_surface() {
  if (!on_surface_) return;
  // SDL frees the old surface only when it is asked for the new one, so
  // the picture can still be saved from it.
  std::memcpy(client_pixels_.data(), client_.pixels,
              static_cast<std::size_t>(client_.width) * static_cast<std::size_t>(client_.height) * 4);
  client_.pixels = client_pixels_.data();
  on_surface_ = false;
}

void SdlPlatform::add_changed(const ClientRect& rect) {
  if (rect.empty()) return;
  if (changed_.size() < max_changed_rects) {
    changed_.push_back(rect);
  } else {
    changed_.back() = merge_rects(changed_.back(), rect);
  }
}

void SdlPlatform::copy_bitmap(int x, int y, int width, int height, const uint32_t* pixels, int pitch) {
  add_changed(copy_to_client(client_, x, y, width, height, pixels, pitch));
}

void SdlPlatform::fill_rect(int x, int y, int width, int height, uint32_t colour) {
  add_changed(fill_client(client_, x, y, width, height, colour));
}

void SdlPlatform::mark_changed(int x, int y, int width, int height) {
  add_changed(clip_rect(client_, x, y, width, height));
}

bool SdlPlatform::upload_changed() {
  SDL_Rect rects[max_changed_rects];
  int count = 0;
  for (const ClientRect& r : changed_) rects[count++] = {r.x, r.y, r.width, r.height};
  return SDL_UpdateWindowSurfaceRects(window_, rects, count) == 0;
}

void SdlPlatform::present() {
  if (window_ == nullptr || changed_.empty()) return;
  if (on_surface_) {
    if (upload_changed()) {
      changed_.clear();
      return;
    }
    // The window was resized and its surface is stale: move to a new one.
    detach_surface();
    attach_surface();
    mark_all_changed();
    if (on_surface_) {
      upload_changed();
      changed_.clear();
      return;
    }
  }
  copy_changed_to_surface();
}

void SdlPlatform::copy_changed_to_surface() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) {
    changed_.clear();
    return;
  }
  SDL_Rect rects[max_changed_rects];
  int count = 0;
  const bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
  for (const ClientRect& r : changed_) {
    // What the window manager may have cut off the window is not shown.
    const int x1 = std::min(r.x + r.width, surface->w), y1 = std::min(r.y + r.height, surface->h);
    if (r.x >= x1 || r.y >= y1) continue;
    const int w = x1 - r.x, h = y1 - r.y;
    const uint32_t* from = client_.pixels + static_cast<std::size_t>(r.y) * static_cast<std::size_t>(client_.width) +
                           static_cast<std::size_t>(r.x);
    uint8_t* to = static_cast<uint8_t*>(surface->pixels) +
                  static_cast<std::size_t>(r.y) * static_cast<std::size_t>(surface->pitch) +
                  static_cast<std::size_t>(r.x) * surface->format->BytesPerPixel;
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGB888, from, client_.width * 4, surface->format->format, to,
                      surface->pitch);
    rects[count++] = {r.x, r.y, w, h};
  }
  if (locked) SDL_UnlockSurface(surface);
  changed_.clear();
  if (count > 0) SDL_UpdateWindowSurfaceRects(window_, rects, count);
}

std::optional<Message> message_of(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN: {
      // Auto-repeat arrives as further key-down events and is passed on.
      const uint32_t code = virtual_key_of(event.key.keysym.sym);
      if (code == 0) return std::nullopt;
      const uint16_t mod = event.key.keysym.mod;
      return key_message(code,
                         ((mod & KMOD_CTRL) != 0 ? key_ctrl : 0) | ((mod & KMOD_SHIFT) != 0 ? key_shift : 0));
    }
    case SDL_MOUSEMOTION:
      return mouse_message(wm_mousemove, event.motion.x, event.motion.y);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      if (event.button.button == SDL_BUTTON_LEFT) {
        return mouse_message(down ? wm_lbuttondown : wm_lbuttonup, event.button.x, event.button.y);
      }
      if (event.button.button == SDL_BUTTON_RIGHT) {
        return mouse_message(down ? wm_rbuttondown : wm_rbuttonup, event.button.x, event.button.y);
      }
      return std::nullopt;
    }
    case SDL_MOUSEWHEEL: {
      // Natural scrolling flips the sign; "away from the user" stays up.
      const int steps = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
      if (steps == 0) return std::nullopt;
      return wheel_message(steps, event.wheel.mouseX, event.wheel.mouseY);
    }
    case SDL_QUIT:
      return Message{wm_destroy, 0, 0};
    case SDL_WINDOWEVENT:
      if (event.window.event != SDL_WINDOWEVENT_SIZE_CHANGED) return std::nullopt;
      return Message{wm_size, 0, make_lparam(event.window.data1, event.window.data2)};
    default:
      return std::nullopt;
  }
}

void SdlPlatform::translate(const SDL_Event& event) {
  if (event.type == SDL_WINDOWEVENT) {
    switch (event.window.event) {
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && window_ != nullptr) {
          follow_window_size(event.window.data1, event.window.data2);
        }
        // Only changes are uploaded, so an uncovered or new surface gets
        // the whole client area again, at once: a resting program draws
        // no pass that would send it.
        mark_all_changed();
        present();
        break;
      default:
        break;
    }
  }
  if (const std::optional<Message> message = message_of(event)) queue_.push(*message);
}

void SdlPlatform::take_events() {
  if (!ready_) return;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) translate(event);
}

bool SdlPlatform::quit_requested() {
  take_events();
  return quit_posted_ || queue_.holds_quit();
}

bool SdlPlatform::peek_message() {
  take_events();
  return !queue_.empty() || quit_posted_;
}

Message SdlPlatform::get_message() {
  take_events();
  while (queue_.empty() && !quit_posted_) {
    SDL_Event event;
    if (SDL_WaitEvent(&event) == 0) return {wm_quit, 0, 0};
    translate(event);
    take_events();
  }
  if (!queue_.empty()) return queue_.pop();
  return {wm_quit, static_cast<uint32_t>(quit_code_), 0};
}

void SdlPlatform::post_quit(int code) {
  quit_posted_ = true;
  quit_code_ = code;
}

void SdlPlatform::wait_message(int timeout_ms) {
  if (!queue_.empty() || quit_posted_) return;
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, std::max(timeout_ms, 1)) == 0) return;
  translate(event);
  take_events();
}

std::string SdlPlatform::search_path() const {
  const char* path = std::getenv("PATH");
  return path != nullptr ? path : "/usr/bin:/bin";
}

bool SdlPlatform::file_dialog_available() {
  const std::string path = search_path();
  return find_executable("zenity", path) || find_executable("kdialog", path);
}

template <class Show>
auto SdlPlatform::modal(Show show) {
  // The window may have been covered (a dialog just closed): the box goes
  // over the picture the program last drew, not over what covered it.
  take_events();
  mark_all_changed();
  present();
  // Typed for the dialog (or while it was starting), not for the program:
  // a path with m and n in it would open more dialogs.
  struct DropInput {
    SdlPlatform& platform;
    ~DropInput() {
      platform.take_events();
      platform.queue_.drop_input();
    }
  } drop_input{*this};
  return show();
}

std::optional<std::string> SdlPlatform::open_file_dialog(const char* title,
                                                         std::span<const FileFilter> filters) {
  const DialogOutcome outcome = modal([&] { return dialogs_.open(title, filters, search_path()); });
  if (outcome.status == DialogStatus::unavailable) {
    message_box(no_dialog_program_message, nullptr, MessageIcon::stop);
  }
  if (outcome.status != DialogStatus::chosen) return std::nullopt;
  return outcome.path;
}

std::optional<std::string> SdlPlatform::save_file_dialog(const char* title,
                                                         std::span<const FileFilter> filters) {
  const DialogOutcome outcome = modal([&] { return dialogs_.save(title, filters, search_path()); });
  if (outcome.status == DialogStatus::unavailable) {
    message_box(no_dialog_program_message, nullptr, MessageIcon::stop);
  }
  if (outcome.status != DialogStatus::chosen) return std::nullopt;
  return outcome.path;
}

void SdlPlatform::message_box(const char* text, const char* caption, MessageIcon icon) {
  const std::string line = one_line(text);
  std::fprintf(stderr, "%s: %s\n", program_, line.c_str());
  Uint32 flags = 0;
  switch (icon) {
    case MessageIcon::stop: flags = SDL_MESSAGEBOX_ERROR; break;
    case MessageIcon::warning: flags = SDL_MESSAGEBOX_WARNING; break;
    case MessageIcon::information: flags = SDL_MESSAGEBOX_INFORMATION; break;
    case MessageIcon::none: break;
  }
  modal([&] {
    if (ready_ &&
        SDL_ShowSimpleMessageBox(flags, caption != nullptr ? caption : "Error", text, window_) == 0) {
      return;
    }
    // SDL cannot show its box everywhere (an X server without the fonts it
    // needs): the desktop's dialog program, else the line above alone.
    run_error_dialog(text != nullptr ? text : "", search_path());
  });
}

void SdlPlatform::notice(const char* text) { std::fprintf(stderr, "%s: %s\n", program_, one_line(text).c_str()); }

void SdlPlatform::sleep_ms(int milliseconds) { SDL_Delay(static_cast<Uint32>(milliseconds < 0 ? 0 : milliseconds)); }

uint64_t SdlPlatform::clock_ns() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

}  // namespace brandlow
