#include "platform/message_queue.h"

namespace brandlow {

void MessageQueue::push(const Message& message) {
  if (message.message == wm_mousemove && !messages_.empty() && messages_.back().message == wm_mousemove) {
    messages_.back() = message;
    return;
  }
  messages_.push_back(message);
}

Message MessageQueue::pop() {
  const Message next = messages_.front();
  messages_.pop_front();
  return next;
}

}  // namespace brandlow
