// The messages waiting for the program, in the order they arrived, as both
// backends keep them. A burst of pointer motion does not queue a pass per
// pixel: a motion that follows a motion replaces it, so the window
// procedure sees the pointer's latest position (presses, releases, keys and
// the wheel keep their order, and a drag that adds up "current minus last" still adds
// up the whole way). What the user typed or clicked while a dialog was
// opening or open is dropped when it closes, not replayed as hot keys. A
// client size right after a client size takes its place too: a window
// dragged to a new size is laid out once for where it ends.
#pragma once

#include <deque>

#include "platform/platform.h"

namespace brandlow {

// Key, button, wheel and motion messages: what drop_input drops.
bool is_input(const Message& message);

class MessageQueue {
 public:
  // Appends `message`; a motion right after a motion, or a client size
  // right after a client size, takes its place.
  void push(const Message& message);
  bool empty() const { return messages_.empty(); }
  // The oldest message; call only when not empty.
  Message pop();
  // Drops every waiting input message and keeps the others (the window's
  // close) in order.
  void drop_input();
  // True when a message waits that ends the program: Escape (without Ctrl
  // or Shift) or the window's close.
  bool holds_quit() const;

 private:
  std::deque<Message> messages_;
};

}  // namespace brandlow
