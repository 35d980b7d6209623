/*
 * Forks a child, lets it run the given work and gathers the bytes it sends, while one monotonic
 * deadline covers both the reading and the wait for its exit. Reading comes first and gives a
 * verdict: a closed pipe leads on to polling for the exit status, any other verdict to killing and
 * reaping the child. That verdict outranks the wait status, so a kill made here is not reported as
 * a crash.
 */
#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <new>

namespace brandlow {
namespace {

int64_t now_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

[[noreturn]] void run_child(const std::function<void(int)>& work, int fd) {
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS}) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
  }
  try {
    work(fd);
  } catch (...) {
    // The child holds a copy of the parent's stack, so an exception must not unwind from here into
    // the caller's code. The parent sees it as exited with detail 2.
    _exit(2);
  }
  _exit(0);
}

// Reads until the child closes the pipe, the limit or the deadline.
ChildEnd collect(int fd, std::size_t max_output, int64_t deadline, std::vector<uint8_t>& output) {
  uint8_t chunk[65536];
  for (;;) {
    // Worked out anew on each pass, so neither interrupted calls nor a child that sends a few
    // bytes at a time can stretch the limit.
    const int64_t left = deadline - now_ms();
    if (left <= 0) return ChildEnd::timed_out;
    pollfd wait_for{fd, POLLIN, 0};
    const int ready = poll(&wait_for, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return ChildEnd::timed_out;
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return ChildEnd::finished;  // closed: the child's status tells the rest
    // With a limit of 100 and 90 bytes held, a read of 10 is kept, but one of 20 ends the run and
    // is dropped whole, leaving 90.
    if (output.size() + static_cast<std::size_t>(got) > max_output) return ChildEnd::too_much;
    output.insert(output.end(), chunk, chunk + got);
  }
}

}  // namespace

bool write_to_parent(int fd, std::span<const uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

ChildResult run_in_child(const std::function<void(int fd)>& work, std::size_t max_output, int time_limit_ms) {
  ChildResult result;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return result;
  const int64_t deadline = now_ms() + time_limit_ms;
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    run_child(work, ends[1]);
  }
  // If the parent kept its own write end open, read would not report the end of the stream once
  // the child had gone.
  close(ends[1]);
  if (child < 0) {
    close(ends[0]);
    return result;
  }
  ChildEnd end = ChildEnd::finished;
  try {
    end = collect(ends[0], max_output, deadline, result.output);
  } catch (const std::bad_alloc&) {
    end = ChildEnd::too_much;
  }
  close(ends[0]);
  // A child that closed the pipe is expected to end at once; the deadline
  // still holds until it has.
  int status = 0;
  while (end == ChildEnd::finished) {
    // A blocking wait could not notice the deadline, so the status is polled with pauses of 0.2
    // ms.
    const pid_t ended = waitpid(child, &status, WNOHANG);
    // Reaped elsewhere (SIGCHLD ignored): what it sent is all there is.
    if (ended == child || (ended < 0 && errno != EINTR)) break;
    if (now_ms() >= deadline) {
      end = ChildEnd::timed_out;
      break;
    }
    const timespec pause{0, 200000};
    nanosleep(&pause, nullptr);
  }
  if (end != ChildEnd::finished) {
    kill(child, SIGKILL);
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (end != ChildEnd::finished) {
    result.end = end;
  } else if (WIFSIGNALED(status)) {
    result.end = ChildEnd::signalled;
    result.detail = WTERMSIG(status);
  } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    result.end = ChildEnd::exited;
    result.detail = WEXITSTATUS(status);
  } else {
    result.end = ChildEnd::finished;
  }
  return result;
}

}  // namespace brandlow
