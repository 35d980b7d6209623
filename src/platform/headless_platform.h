// A platform without a window system: the client area is memory, messages
// come from a scripted queue, open-file and save-file dialogs take their
// answers from one scripted queue (none left: cancel) and message boxes are
// recorded. It
// drives the end-to-end tests and brandlow-render.
//
// Use: set the screen size, queue messages and dialog answers at any time,
// run the program on it, then read the client area, the presentation count
// and the recorded message boxes. The records are kept outside any
// refusal of memory a test makes (platform/memory.h): they are the test's,
// not the program's.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/client_area.h"
#include "platform/memory.h"
#include "platform/message_queue.h"
#include "platform/platform.h"

namespace brandlow {

struct RecordedMessageBox {
  std::string text;
  std::optional<std::string> caption;
  MessageIcon icon = MessageIcon::none;
};

struct RecordedDialog {
  std::string title;
  std::vector<std::string> filters;  // "description|pattern"
  bool save = false;                 // a save-file dialog
};

class HeadlessPlatform final : public Platform {
 public:
  explicit HeadlessPlatform(ScreenSize screen = {1920, 1080}) : screen_(screen) {}

  ScreenSize screen_size() override { return screen_; }
  bool create_window(int width, int height, const char* title) override;
  void set_minimum_client_size(int width, int height) override { minimum_client_size_ = {width, height}; }
  void set_title(const char* title) override;
  void copy_bitmap(int x, int y, int width, int height, const uint32_t* pixels, int pitch) override;
  void fill_rect(int x, int y, int width, int height, uint32_t colour) override;
  ClientPixels client_pixels() override { return {client_.pixels, client_.width, client_.width, client_.height}; }
  void mark_changed(int x, int y, int width, int height) override;
  void present() override;
  bool peek_message() override;
  Message get_message() override;
  void post_quit(int code) override;
  // Nothing can arrive while the program waits: with an empty script the
  // wait ends the program, as a user closing the window would.
  void wait_message(int timeout_ms) override;
  bool quit_requested() override { return quit_code_.has_value() || messages_.holds_quit(); }
  bool file_dialog_available() override { return !refuse_dialogs_; }
  std::optional<std::string> open_file_dialog(const char* title,
                                              std::span<const FileFilter> filters) override;
  std::optional<std::string> save_file_dialog(const char* title,
                                              std::span<const FileFilter> filters) override;
  void message_box(const char* text, const char* caption, MessageIcon icon) override;
  void notice(const char* text) override;
  void sleep_ms(int milliseconds) override { slept_ms_ += milliseconds; }
  uint64_t clock_ns() override;

  // Scripting. Messages queued together arrive together: a motion right
  // after a motion replaces it, as in a window system's queue, and the
  // input messages still queued when a dialog or a message box closes are
  // dropped, as the user's typing for it would be.
  void push_message(const Message& message) { messages_.push(message); }
  void push_dialog_answer(std::optional<std::string> path) { answers_.push_back(std::move(path)); }
  // Moves the clock on, as time passing would (a notice's few seconds).
  void advance_clock(uint64_t ns) { clock_offset_ns_ += ns; }
  // Refuses the window (create_window returns false), for start-up failures.
  void refuse_window() { refuse_window_ = true; }
  // A desktop without a dialog program: dialogs are cancelled at once.
  void refuse_dialogs() { refuse_dialogs_ = true; }
  // The user resizes the window: the client area takes the new size (the
  // old picture at its top left) and wm_size is queued. False (nothing
  // changed) when memory is refused or a side is not positive.
  bool resize_window(int width, int height);
  // Moves the client area to new memory, keeping what it shows, as a
  // window system may move a window's surface; the old memory is freed.
  // False (nothing moved) when memory is refused.
  bool move_client_area();

  // What a user would see or what was asked of the desktop.
  const ClientArea& client() const { return client_; }
  uint32_t pixel(int x, int y) const;
  const std::string& title() const { return title_; }
  ScreenSize minimum_client_size() const { return minimum_client_size_; }
  int presentations() const { return presentations_; }
  // The smallest rectangle holding everything the last present had to show
  // anew (copied, filled or marked since the one before): what a window
  // would have uploaded.
  const ClientRect& last_presented() const { return last_presented_; }
  long slept_ms() const { return slept_ms_; }
  const std::vector<RecordedMessageBox>& message_boxes() const { return message_boxes_; }
  const std::vector<RecordedDialog>& dialogs() const { return dialogs_; }
  const std::vector<std::string>& notices() const { return notices_; }
  int waits() const { return waits_; }
  // Escape or the window's close posted the quit message.
  bool quit_posted() const { return quit_code_.has_value(); }

 private:
  std::optional<std::string> answer_dialog(const char* title, std::span<const FileFilter> filters, bool save);

  ScreenSize screen_;
  PageArray<uint32_t> client_pixels_;
  ClientArea client_;
  std::string title_;
  ScreenSize minimum_client_size_;
  bool refuse_window_ = false;
  bool refuse_dialogs_ = false;
  int presentations_ = 0;
  ClientRect changed_;
  ClientRect last_presented_;
  long slept_ms_ = 0;
  uint64_t clock_offset_ns_ = 0;
  MessageQueue messages_;
  std::optional<int> quit_code_;
  std::deque<std::optional<std::string>> answers_;
  std::vector<RecordedMessageBox> message_boxes_;
  std::vector<RecordedDialog> dialogs_;
  std::vector<std::string> notices_;
  int waits_ = 0;
};

}  // namespace brandlow
