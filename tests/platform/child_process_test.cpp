/*
 * Tests running work in a child process that sends its output back through a pipe, under a limit
 * on the output and one on the time. The result tells how the child ended, with a detail such as a
 * signal number or exit code, and holds the bytes received. The crashes and endless loops below
 * happen in the child, so the test program itself goes on.
 */
#include "platform/child_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace brandlow {
namespace {

void send(int fd, const std::string& text) {
  write_to_parent(fd, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

std::string text_of(const ChildResult& result) { return {result.output.begin(), result.output.end()}; }

TEST(ChildProcess, HandsBackWhatTheChildWrote) {
  // This is more than a Linux pipe holds by default, 64 KiB, so the child would block in its write
  // unless the parent reads while it runs.
  const ChildResult result =
      run_in_child([](int fd) { send(fd, std::string(200000, 'x') + "end"); }, 1 << 20, 10000);
  EXPECT_EQ(result.end, ChildEnd::finished);
  ASSERT_EQ(result.output.size(), 200003u);
  EXPECT_EQ(text_of(result).substr(199998), "xxend");
}

TEST(ChildProcess, ACrashAnAbortOrAnExitEndsTheChildOnly) {
  struct Case {
    const char* name;
    void (*work)(int fd);
    ChildEnd end;
    int detail;
  };
  const Case cases[] = {
      {"crash",
       [](int fd) {
         send(fd, "before");
         raise(SIGSEGV);
       },
       ChildEnd::signalled, SIGSEGV},
      {"abort",
       [](int fd) {
         send(fd, "before");
         std::abort();
       },
       ChildEnd::signalled, SIGABRT},
      {"exit",
       [](int fd) {
         send(fd, "before");
         _exit(3);
       },
       ChildEnd::exited, 3},
      {"throw",
       [](int fd) {
         send(fd, "before");
         // An exception that leaves the work is reported as exit code 2, not as the SIGABRT an
         // uncaught one normally raises.
         throw 1;
       },
       ChildEnd::exited, 2},
  };
  for (const Case& c : cases) {
    const ChildResult result = run_in_child(c.work, 100, 10000);
    EXPECT_EQ(result.end, c.end) << c.name;
    EXPECT_EQ(result.detail, c.detail) << c.name;
    EXPECT_EQ(text_of(result), "before") << c.name;  // what came before the end is kept
  }
}

TEST(ChildProcess, AChildPastTheTimeOrTheOutputLimitIsKilled) {
  const ChildResult endless = run_in_child(
      [](int) {
        for (;;) pause();
      },
      100, 200);
  EXPECT_EQ(endless.end, ChildEnd::timed_out);
  // Closing the pipe is not ending: the deadline holds until the child ends.
  const ChildResult closed = run_in_child(
      [](int fd) {
        close(fd);
        for (;;) pause();
      },
      100, 200);
  EXPECT_EQ(closed.end, ChildEnd::timed_out);
  const ChildResult talkative = run_in_child(
      [](int fd) {
        // The third write brings the total to 12288 bytes, past the limit of 10000; what is handed
        // back stays within the limit.
        for (;;) send(fd, std::string(4096, 'y'));
      },
      10000, 10000);
  EXPECT_EQ(talkative.end, ChildEnd::too_much);
  EXPECT_LE(talkative.output.size(), 10000u);
}

}  // namespace
}  // namespace brandlow
