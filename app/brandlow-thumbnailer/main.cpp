// brandlow-thumbnailer [-s SIZE] INPUT OUTPUT: a freedesktop thumbnailer on
// the program's own renderer. It needs no display and opens no dialog.
#include "shell/programs.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  brandlow::ignore_file_size_signal();
  return brandlow::run_thumbnailer(brandlow::arguments_of(argc, argv));
}
