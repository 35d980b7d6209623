// Work that must not take the program down with it: run in a child process
// (a fork of this one) that hands back bytes through a pipe, within a time
// limit. A crash, an abort or an endless loop in the work ends the child
// only; the caller learns how it ended.
//
// The child runs `work` with the write end of the pipe and ends with
// _exit(0) when it returns (no destructors, no atexit handlers, nothing of
// the parent's buffered output written twice). Its fatal signals take their
// default action, so that a crash ends it at once, without any handler the
// parent installed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace brandlow {

enum class ChildEnd : uint8_t {
  finished,     // exit status 0
  exited,       // another exit status (`detail`)
  signalled,    // ended by signal `detail` (a crash, an abort)
  timed_out,    // killed when the time limit passed
  too_much,     // killed when it sent more than the most bytes asked for
  not_started,  // no pipe or no process could be had
};

struct ChildResult {
  ChildEnd end = ChildEnd::not_started;
  int detail = 0;
  std::vector<uint8_t> output;  // what the child wrote, also when it did not finish
};

// Runs `work(fd)` in a child; `fd` is the pipe to write to. At most
// `max_output` bytes are taken.
ChildResult run_in_child(const std::function<void(int fd)>& work, std::size_t max_output, int time_limit_ms);

// Writes all of `bytes` to `fd` (the child's side); false when the pipe
// closed.
bool write_to_parent(int fd, std::span<const uint8_t> bytes);

}  // namespace brandlow
