# Sourced by the smoke tests that work on the build a program came from.
#
#   build=$(build_dir_of PROGRAM) || exit 1
#
# Prints the CMake build folder holding PROGRAM (the nearest folder above it
# with a CMakeCache.txt); says so on stderr and returns 1 when there is none.
build_dir_of() {
  local dir
  dir=$(realpath -e "$1" 2>/dev/null) || { echo "FAIL: no $1" >&2; return 1; }
  dir=$(dirname "$dir")
  while [[ ! -f $dir/CMakeCache.txt ]]; do
    [[ $dir != / ]] || { echo "FAIL: no CMakeCache.txt above $1" >&2; return 1; }
    dir=$(dirname "$dir")
  done
  echo "$dir"
}
