#include "platform/sdl/sdl_platform.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>

namespace brandlow {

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

SdlPlatform::SdlPlatform() { ready_ = SDL_Init(SDL_INIT_VIDEO) == 0; }

SdlPlatform::~SdlPlatform() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (ready_) SDL_Quit();
}

ScreenSize SdlPlatform::screen_size() {
  SDL_DisplayMode mode{};
  if (!ready_ || SDL_GetDesktopDisplayMode(0, &mode) != 0) return {};
  return {mode.w, mode.h};
}

bool SdlPlatform::create_window(int width, int height, const char* title) {
  if (!ready_ || width <= 0 || height <= 0) return false;
  const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  if (!client_pixels_.allocate(bytes)) return false;
  client_ = {client_pixels_.data(), width, height};
  window_ = SDL_CreateWindow(title, 0, 0, width, height, SDL_WINDOW_SHOWN);
  if (window_ == nullptr) return false;
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) return false;
  // The window manager may give a smaller window than asked; the logical
  // size keeps the picture whole and the mouse in client coordinates.
  SDL_RenderSetLogicalSize(renderer_, width, height);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
  return texture_ != nullptr;
}

void SdlPlatform::copy_bitmap(int x, int y, int width, int height, const uint32_t* pixels, int pitch) {
  copy_to_client(client_, x, y, width, height, pixels, pitch);
}

void SdlPlatform::fill_rect(int x, int y, int width, int height, uint32_t colour) {
  fill_client(client_, x, y, width, height, colour);
}

void SdlPlatform::present() {
  if (texture_ == nullptr) return;
  SDL_UpdateTexture(texture_, nullptr, client_.pixels, client_.width * 4);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

void SdlPlatform::translate(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN: {
      // Auto-repeat arrives as further key-down events and is passed on.
      const uint32_t code = virtual_key_of(event.key.keysym.sym);
      if (code != 0) pending_.push_back(key_message(code));
      break;
    }
    case SDL_MOUSEMOTION:
      pending_.push_back(mouse_message(wm_mousemove, event.motion.x, event.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      if (event.button.button == SDL_BUTTON_LEFT) {
        pending_.push_back(mouse_message(down ? wm_lbuttondown : wm_lbuttonup, event.button.x, event.button.y));
      } else if (event.button.button == SDL_BUTTON_RIGHT) {
        pending_.push_back(mouse_message(down ? wm_rbuttondown : wm_rbuttonup, event.button.x, event.button.y));
      }
      break;
    }
    case SDL_QUIT:
      pending_.push_back({wm_destroy, 0, 0});
      break;
    default:
      break;
  }
}

bool SdlPlatform::peek_message() {
  SDL_Event event;
  while (pending_.empty() && SDL_PollEvent(&event) != 0) translate(event);
  return !pending_.empty() || quit_posted_;
}

Message SdlPlatform::get_message() {
  SDL_Event event;
  while (pending_.empty() && !quit_posted_) {
    if (SDL_WaitEvent(&event) == 0) return {wm_quit, 0, 0};
    translate(event);
  }
  if (!pending_.empty()) {
    const Message next = pending_.front();
    pending_.pop_front();
    return next;
  }
  return {wm_quit, static_cast<uint32_t>(quit_code_), 0};
}

void SdlPlatform::post_quit(int code) {
  quit_posted_ = true;
  quit_code_ = code;
}

std::optional<std::string> SdlPlatform::open_file_dialog(const char* title,
                                                         std::span<const FileFilter> filters) {
  const char* path = std::getenv("PATH");
  const DialogOutcome outcome = dialogs_.open(title, filters, path != nullptr ? path : "/usr/bin:/bin");
  if (outcome.status == DialogStatus::unavailable) {
    message_box("No file dialog program (zenity or kdialog) was found. "
                "An object file can be given on the command line.",
                nullptr, MessageIcon::warning);
  }
  if (outcome.status != DialogStatus::chosen) return std::nullopt;
  return outcome.path;
}

void SdlPlatform::message_box(const char* text, const char* caption, MessageIcon icon) {
  Uint32 flags = 0;
  switch (icon) {
    case MessageIcon::stop: flags = SDL_MESSAGEBOX_ERROR; break;
    case MessageIcon::warning: flags = SDL_MESSAGEBOX_WARNING; break;
    case MessageIcon::information: flags = SDL_MESSAGEBOX_INFORMATION; break;
    case MessageIcon::none: break;
  }
  SDL_ShowSimpleMessageBox(flags, caption != nullptr ? caption : "Error", text, window_);
}

void SdlPlatform::sleep_ms(int milliseconds) { SDL_Delay(static_cast<Uint32>(milliseconds < 0 ? 0 : milliseconds)); }

uint64_t SdlPlatform::clock_ns() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

}  // namespace brandlow
