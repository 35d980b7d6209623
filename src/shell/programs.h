// The mains of brandlow, brandlow-render and brandlow-thumbnailer as
// functions of their arguments: the options, the run and the exit status.
// What a program prints goes to the streams it is given. app/*/main.cpp
// only adds what needs the desktop: brandlow's SdlPlatform, made between
// read_brandlow_command and run_brandlow.
#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace brandlow {

// The exit statuses of all three programs.
inline constexpr int exit_done = 0;         // also after a cancelled start-up dialog
inline constexpr int exit_failed = 1;       // no display, start-up failed, a file not read or not written
inline constexpr int exit_bad_options = 2;  // with a one-line message (or the usage)

// Where a program writes: its standard output and its standard error.
struct ProgramStreams {
  std::FILE* out = stdout;
  std::FILE* err = stderr;
};

// The arguments after the program's name.
std::vector<std::string> arguments_of(int argc, char** argv);

// brandlow [--screen WxH] [OBJECT_FILE] | --help | --version.
struct BrandlowCommand {
  // Set when the program ends at once with it: --help and --version
  // (printed), a bad option (its message printed).
  std::optional<int> exit_status;
  std::optional<std::string> object_path;  // none: the start-up dialog asks
  std::optional<ScreenSize> client_space;  // --screen: the client area asked for
};

BrandlowCommand read_brandlow_command(std::span<const std::string> arguments, ProgramStreams streams = {});

// Runs brandlow on `platform`, whose screen is laid out already; null when
// there is no window system, which `failure` names. The status: exit_failed
// without a platform or when start-up fails, exit_done after a cancelled
// start-up dialog, else the code of the quit that ends the main loop.
int run_brandlow(const BrandlowCommand& command, Platform* platform, const std::string& failure,
                 ProgramStreams streams = {});

// brandlow-render, the whole run on the headless platform (its --help).
int run_render(std::span<const std::string> arguments, ProgramStreams streams = {});

// brandlow-thumbnailer [-s SIZE] INPUT OUTPUT | --help | --version.
int run_thumbnailer(std::span<const std::string> arguments, ProgramStreams streams = {});

}  // namespace brandlow
