// brandlow-render: the program on the headless platform, for scripted
// renders, screenshots and timing. See --help.
#include "shell/programs.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  brandlow::ignore_file_size_signal();
  return brandlow::run_render(brandlow::arguments_of(argc, argv));
}
