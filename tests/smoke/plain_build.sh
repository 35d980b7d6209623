#!/usr/bin/env bash
# A plain build, BUILD_TESTING=OFF: it configures with GoogleTest and Google
# Benchmark hidden from CMake and makes the two programs and no test or
# benchmark; the default build does need GoogleTest. In the default build
# the target `programs`, which `make run` builds, makes the programs and
# nothing of the tests or benchmarks.
# Usage: plain_build.sh BRANDLOW BRANDLOW_RENDER (the build is found from them)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/build-dir.sh
source "$here/../../scripts/build-dir.sh"
build=$(build_dir_of "$1") || exit 1
source=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

hidden=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)
configure() {
  local dir=$1
  shift
  cmake -S "$source" -B "$work/$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${hidden[@]}" "$@" \
    >"$work/$dir.log" 2>&1
}

configure plain -DBUILD_TESTING=OFF || fail "BUILD_TESTING=OFF needs a test library: $(tail -n 20 "$work/plain.log")"
targets=$(cmake --build "$work/plain" --target help)
for program in brandlow brandlow-render; do
  grep -q "^$program:" <<<"$targets" || fail "the plain build does not make $program"
done
! grep -Eq '^(test_|bench_)' <<<"$targets" || fail "the plain build makes tests or benchmarks: $(grep -E '^(test_|bench_)' <<<"$targets")"
grep -q 'install' <<<"$targets" || fail "the plain build has no install"

# What `make run` builds: every command of the target, whether done or not.
commands=$(ninja -C "$build" -t commands programs)
for program in brandlow brandlow-render; do
  grep -q -- "-o app/$program " <<<"$commands" || fail "the target programs does not make $program"
done
! grep -Eq '(tests|bench|fuzz)/' <<<"$commands" || fail "the target programs builds tests or benchmarks"

# The check above means something only if hiding the library is noticed.
! configure default || fail "the default build configured without GoogleTest"
grep -q 'GTest' "$work/default.log" || fail "the default build failed for another reason: $(tail -n 20 "$work/default.log")"
echo "PASS"
