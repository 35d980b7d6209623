/*
 * Checks how the message queue merges, drops and searches what waits in it. The tests push a list
 * of messages, perhaps apply drop_input or holds_quit, then empty the queue with drain and compare
 * what came out by means of same.
 */
#include "platform/message_queue.h"

#include <gtest/gtest.h>

#include <vector>

namespace brandlow {
namespace {

// Leaves the queue empty, so a test can look at its contents once.
std::vector<Message> drain(MessageQueue& queue) {
  std::vector<Message> out;
  while (!queue.empty()) out.push_back(queue.pop());
  return out;
}

bool same(const std::vector<Message>& a, const std::vector<Message>& b) {
  // Comparing the sizes first keeps the index within b and makes a missing or extra message a
  // difference.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].message != b[i].message || a[i].wparam != b[i].wparam || a[i].lparam != b[i].lparam)
      return false;
  }
  return true;
}

TEST(MessageQueue, AMotionAfterAMotionTakesItsPlaceAndNothingElseMerges) {
  const Message move1 = mouse_message(wm_mousemove, 1, 1), move2 = mouse_message(wm_mousemove, 2, 5);
  const Message move3 = mouse_message(wm_mousemove, 3, 9), press = mouse_message(wm_lbuttondown, 2, 5);
  const Message key = key_message('F'), shifted = key_message('F', key_shift);
  const Message size1{wm_size, 0, make_lparam(800, 600)}, size2{wm_size, 0, make_lparam(900, 700)};
  struct Case {
    const char* name;
    std::vector<Message> pushed;
    std::vector<Message> taken;
  };
  // A new motion replaces the message at the back of the queue if that is a motion too. With
  // move1, move2, press, move3 the second replaces the first, but move3 finds the press at the
  // back and stays, so the press keeps its place between the positions. Window sizes merge by the
  // same rule, while equal keys do not, since each press counts.
  const Case cases[] = {
      {"a burst of motion", {move1, move2, move3}, {move3}},
      {"a press between motions", {move1, move2, press, move3}, {move2, press, move3}},
      {"keys keep their order and count", {key, key, shifted, key}, {key, key, shifted, key}},
      {"a key between motions", {move1, key, move2, move3}, {move1, key, move3}},
      {"a window dragged to a size", {size1, size2, move1, size1}, {size2, move1, size1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MessageQueue queue;
    for (const Message& m : c.pushed) queue.push(m);
    EXPECT_TRUE(same(drain(queue), c.taken));
  }
}

TEST(MessageQueue, DroppingInputKeepsTheOtherMessagesInOrder) {
  MessageQueue queue;
  // The close is pushed twice to show that it is neither dropped nor merged.
  const Message close{wm_destroy, 0, 0}, size{wm_size, 0, make_lparam(800, 600)};
  for (const Message& m : {key_message('M'), mouse_message(wm_mousemove, 4, 4), close, size,
                           mouse_message(wm_rbuttondown, 4, 4), mouse_message(wm_rbuttonup, 4, 4),
                           mouse_message(wm_lbuttondown, 4, 4), mouse_message(wm_lbuttonup, 4, 4), close}) {
    queue.push(m);
  }
  // Keys, motion and the presses and releases of both buttons go; the close and the size stay.
  queue.drop_input();
  EXPECT_TRUE(same(drain(queue), {close, size, close}));
}

// What a long frame asks of the queue: does a quit wait in it, anywhere?
TEST(MessageQueue, AQuitWaitsForEscapeAloneOrAClose) {
  // The lists must hold no two motions in a row, because the last check expects to get back
  // exactly what was pushed.
  const struct {
    const char* name;
    std::vector<Message> pushed;
    bool quit;
  } cases[] = {
      {"nothing", {}, false},
      {"keys and motion", {key_message('M'), mouse_message(wm_mousemove, 1, 1), key_message(vk_f1)}, false},
      {"Escape behind a key", {key_message('M'), key_message(vk_escape)}, true},
      {"Shift+Escape", {key_message(vk_escape, key_shift)}, false},
      {"Ctrl+Escape", {key_message(vk_escape, key_ctrl)}, false},
      {"the window closed", {mouse_message(wm_lbuttondown, 1, 1), Message{wm_destroy, 0, 0}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MessageQueue queue;
    for (const Message& m : c.pushed) queue.push(m);
    // Escape counts behind another key, so the search covers more than the front. Shift or Ctrl
    // held with it makes it an ordinary key.
    EXPECT_EQ(queue.holds_quit(), c.quit);
    EXPECT_TRUE(same(drain(queue), c.pushed)) << "asking takes nothing";
  }
}

}  // namespace
}  // namespace brandlow
