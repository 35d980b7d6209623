/*
 * Holds waiting messages in a deque, merging at the back, taking from the front and filtering
 * input by message id.
 */
#include "platform/message_queue.h"

#include <algorithm>

namespace brandlow {

bool is_input(const Message& message) {
  switch (message.message) {
    case wm_keydown:
    case wm_mousemove:
    case wm_lbuttondown:
    case wm_lbuttonup:
    case wm_rbuttondown:
    case wm_rbuttonup:
    case wm_mousewheel:
      return true;
    // wm_size and wm_destroy land here, so drop_input keeps them.
    default:
      return false;
  }
}

void MessageQueue::push(const Message& message) {
  const bool merges = message.message == wm_mousemove || message.message == wm_size;
  // Looks at the last entry only: motion, press, motion stays three entries.
  if (merges && !messages_.empty() && messages_.back().message == message.message) {
    messages_.back() = message;
    return;
  }
  messages_.push_back(message);
}

Message MessageQueue::pop() {
  // Copied first, since pop_front destroys the element.
  const Message next = messages_.front();
  messages_.pop_front();
  return next;
}

void MessageQueue::drop_input() { std::erase_if(messages_, is_input); }

bool MessageQueue::holds_quit() const {
  return std::any_of(messages_.begin(), messages_.end(), [](const Message& m) {
    // For a key, lparam holds modifier bits: Ctrl+Escape has 1 and doesn't count.
    return m.message == wm_destroy || (m.message == wm_keydown && m.wparam == vk_escape && m.lparam == 0);
  });
}

}  // namespace brandlow
