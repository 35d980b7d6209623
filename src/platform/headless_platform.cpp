/*
 * Plays the window system from memory: drawing calls change the client pixels and grow one pending
 * rectangle, which present hands over as the last presented one and then clears. Messages come
 * from the queue first, and a quit follows once it is empty, so a program run on a finite script
 * comes to an end. Dialogs and message boxes return at once, after recording what was asked and
 * dropping queued input.
 */
#include "platform/headless_platform.h"

#include <chrono>
#include <cstddef>
#include <cstring>
#include <utility>

namespace brandlow {

bool HeadlessPlatform::create_window(int width, int height, const char* title) {
  if (refuse_window_ || width <= 0 || height <= 0) return false;
  const std::size_t bytes =
      static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * sizeof(uint32_t);
  if (!client_pixels_.allocate(bytes)) return false;
  client_ = {client_pixels_.data(), width, height};
  title_ = title != nullptr ? title : "";
  return true;
}

bool HeadlessPlatform::resize_window(int width, int height) {
  if (!resize_client_area(client_pixels_, client_, width, height)) return false;
  // Only a resize that succeeded is announced, and the new area is already in place when the
  // program handles the message.
  messages_.push({wm_size, 0, make_lparam(width, height)});
  return true;
}

bool HeadlessPlatform::move_client_area() {
  if (client_.pixels == nullptr) return false;
  const std::size_t bytes =
      static_cast<std::size_t>(client_.width) * static_cast<std::size_t>(client_.height) * sizeof(uint32_t);
  PageArray<uint32_t> moved;
  if (!moved.allocate(bytes)) return false;
  std::memcpy(moved.data(), client_.pixels, bytes);
  client_pixels_ = std::move(moved);
  // client_ holds a plain pointer into client_pixels_, so it has to follow the move. A pointer
  // taken earlier from client_pixels() is stale from here on.
  client_.pixels = client_pixels_.data();
  return true;
}

void HeadlessPlatform::copy_bitmap(int x, int y, int width, int height, const uint32_t* pixels,
                                   int pitch) {
  // Copying pixels that are already there adds nothing, since copy_to_client reports only the span
  // of rows that differ.
  changed_ = merge_rects(changed_, copy_to_client(client_, x, y, width, height, pixels, pitch));
}

void HeadlessPlatform::fill_rect(int x, int y, int width, int height, uint32_t colour) {
  changed_ = merge_rects(changed_, fill_client(client_, x, y, width, height, colour));
}

void HeadlessPlatform::mark_changed(int x, int y, int width, int height) {
  // Nothing is compared here: the whole clipped rectangle counts as changed, which suits pixels
  // written directly through client_pixels().
  changed_ = merge_rects(changed_, clip_rect(client_, x, y, width, height));
}

void HeadlessPlatform::present() {
  ++presentations_;
  // A present with nothing pending still counts, and leaves last_presented_ empty.
  last_presented_ = changed_;
  changed_ = {};
}

bool HeadlessPlatform::peek_message() { return !messages_.empty() || quit_code_.has_value(); }

Message HeadlessPlatform::get_message() {
  // Queued messages go before a posted quit: after post_quit(3) with two messages waiting, both
  // are handed out first, then wm_quit with 3, again on each call while the queue stays empty.
  if (!messages_.empty()) return messages_.pop();
  // An empty script ends the program, as a real user closing the window would.
  return {wm_quit, static_cast<uint32_t>(quit_code_.value_or(0)), 0};
}

void HeadlessPlatform::post_quit(int code) { quit_code_ = code; }

void HeadlessPlatform::wait_message(int /*timeout_ms*/) {
  ++waits_;
  // A code that was already posted is kept rather than overwritten with 0.
  if (messages_.empty() && !quit_code_) quit_code_ = 0;
}

std::optional<std::string> HeadlessPlatform::answer_dialog(const char* title,
                                                           std::span<const FileFilter> filters, bool save) {
  const AllocationRefusalPause pause;
  RecordedDialog dialog{title != nullptr ? title : "", {}, save};
  for (const FileFilter& f : filters) dialog.filters.push_back(std::string(f.description) + "|" + f.pattern);
  dialogs_.push_back(std::move(dialog));
  // What was queued for the dialog is not replayed (message_queue.h).
  messages_.drop_input();
  // Refused dialogs leave the scripted answers in the queue. A queued nullopt is a cancel that
  // uses up its turn.
  if (refuse_dialogs_ || answers_.empty()) return std::nullopt;
  std::optional<std::string> answer = std::move(answers_.front());
  answers_.pop_front();
  return answer;
}

std::optional<std::string> HeadlessPlatform::open_file_dialog(const char* title,
                                                              std::span<const FileFilter> filters) {
  return answer_dialog(title, filters, false);
}

std::optional<std::string> HeadlessPlatform::save_file_dialog(const char* title,
                                                              std::span<const FileFilter> filters) {
  return answer_dialog(title, filters, true);
}

void HeadlessPlatform::set_title(const char* title) {
  const AllocationRefusalPause pause;
  title_ = title != nullptr ? title : "";
}

void HeadlessPlatform::notice(const char* text) {
  const AllocationRefusalPause pause;
  notices_.emplace_back(text != nullptr ? text : "");
}

void HeadlessPlatform::message_box(const char* text, const char* caption, MessageIcon icon) {
  const AllocationRefusalPause pause;
  RecordedMessageBox box{text != nullptr ? text : "", std::nullopt, icon};
  // A null caption stays nullopt, so the record tells it from an empty one.
  if (caption != nullptr) box.caption = caption;
  message_boxes_.push_back(std::move(box));
  messages_.drop_input();
}

uint64_t HeadlessPlatform::clock_ns() {
  // Real time plus what advance_clock added; sleep_ms only adds to its own total and does not move
  // this clock.
  return clock_offset_ns_ + static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                      std::chrono::steady_clock::now().time_since_epoch())
                                                      .count());
}

uint32_t HeadlessPlatform::pixel(int x, int y) const {
  // Before a window exists both sides are 0, so this test also keeps the null pixel pointer from
  // being read. The 0 returned cannot be told from a pixel whose value is 0.
  if (x < 0 || y < 0 || x >= client_.width || y >= client_.height) return 0;
  return client_.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(client_.width) +
                        static_cast<std::size_t>(x)];
}

}  // namespace brandlow
