// The messages waiting for the program, in the order they arrived, as both
// backends keep them. A burst of pointer motion does not queue a pass per
// pixel: a motion that follows a motion replaces it, so the window
// procedure sees the pointer's latest position (presses, releases and keys
// keep their order, and a drag that adds up "current minus last" still adds
// up the whole way).
#pragma once

#include <deque>

#include "platform/platform.h"

namespace brandlow {

class MessageQueue {
 public:
  // Appends `message`; a motion right after a motion takes its place.
  void push(const Message& message);
  bool empty() const { return messages_.empty(); }
  // The oldest message; call only when not empty.
  Message pop();

 private:
  std::deque<Message> messages_;
};

}  // namespace brandlow
