// The instruction-set level the build assumes (x86-64-v2: SSE3, SSSE3,
// SSE4.1, SSE4.2, POPCNT), checked before any other code runs. This file
// is compiled for the plain x86-64 baseline so that the check itself runs
// on any x86-64 processor; everything else may use the newer instructions.
#include <unistd.h>

#include <cerrno>  // program_invocation_short_name

namespace {

constexpr char lacking_message[] =
    ": this processor lacks the x86-64-v2 instructions (SSE3, SSSE3, SSE4.1, SSE4.2, POPCNT) "
    "this build needs; it cannot run here.\n";

void say(const char* text) {
  const char* end = text;
  while (*end != '\0') ++end;
  // Nothing to do when stderr is closed: the exit status still says it.
  if (write(STDERR_FILENO, text, static_cast<size_t>(end - text)) < 0) return;
}

// Before every constructor of default priority, which may already use
// the newer instructions.
__attribute__((constructor(101))) void check_instruction_level() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("x86-64-v2")) return;
  say(program_invocation_short_name);
  say(lacking_message);
  _exit(1);
}

}  // namespace
