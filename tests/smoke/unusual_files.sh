#!/usr/bin/env bash
# Paths that are not ordinary files and saves under limits, through
# brandlow-render as a user meets them: a FIFO, a device or a folder given
# at start-up or to N, M and X is refused at once with the reader's usual
# message and the object kept; a file past the size bound is refused without
# being read into memory; a save past the file size limit (ulimit -f) is
# reported like any failed save and leaves no temporary file; a saved file's
# mode follows the umask, and a replaced one keeps its mode.
# Usage: unusual_files.sh BRANDLOW BRANDLOW_RENDER
set -euo pipefail

render=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
sample="$here/../../samples/torus.3ds"
fail() { echo "FAIL: $*"; exit 1; }
[[ -f $sample ]] || fail "$sample is missing"
command -v mkfifo >/dev/null || fail "mkfifo is not installed"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkfifo "$work/fifo"
mkdir "$work/folder.3ds"
# Far past the bound on object files, yet taking no room on disk.
truncate -s 8G "$work/huge.3ds"
object_message='Not an 3d object file or read error.'
raw_message='Not an RAW 512X512 file or read error.'
torus_counts='^Tri-mesh, Vertices:  1152 Faces:  2304 '

# Runs brandlow-render in the current folder, keeping stdout, stderr and the
# exit status. A reader that waits on the FIFO would never return, so a run
# that has not ended after a minute is stopped (status 124); the memory
# ceiling keeps a reader that takes a huge file whole from filling the
# machine (it then ends with an uncaught allocation failure instead).
run() {
  set +e
  (ulimit -v 4194304 && exec timeout 60 "$render" "$@") >"$work/out" 2>"$work/err"
  status=$?
  set -e
}
what() { echo "status $status: $(head -c 300 "$work/err")"; }

for bad in "$work/fifo" /dev/zero "$work/folder.3ds" "$work/huge.3ds"; do
  # Each message names the file and says why.
  case $bad in
    */folder.3ds) reason="Is a directory" ;;
    */huge.3ds) reason="too large for an object file (over 64 MiB)" ;;
    *) reason="not a regular file" ;;
  esac
  # At start-up, from the command line and from the dialog.
  for form in "$bad" "--open $bad"; do
    # shellcheck disable=SC2086
    run $form
    [[ $status == 1 ]] || fail "start-up with '$form': $(what)"
    grep -qxF "brandlow-render: $object_message ($bad: $reason)" "$work/err" ||
      fail "start-up with '$form' gave no message: $(what)"
  done
  # N and M refuse it with the reader's message and keep the object: the
  # save has its counts.
  rm -f object.asc object.3ds
  run --keys N,M,F8 --open "$bad" --open "$bad" "$sample"
  [[ $status == 0 ]] || fail "N and M with $bad: $(what)"
  [[ $(grep -cxF "brandlow-render: $object_message ($bad: $reason)" "$work/err") == 2 ]] ||
    fail "N and M with $bad gave not one message each: $(what)"
  grep -q "$torus_counts" object.asc || fail "N or M with $bad changed the object: $(sed -n 3p object.asc)"
  # X shows the RAW reader's message (a huge regular file is a RAW image:
  # its first 786,432 bytes are read).
  [[ $bad == */huge.3ds ]] && continue
  run --keys X --open "$bad" "$sample"
  [[ $status == 0 ]] || fail "X with $bad: $(what)"
  grep -qxF "brandlow-render: $raw_message ($bad: $reason)" "$work/err" || fail "X with $bad gave no message: $(what)"
done

# ulimit -f: 8 KiB is too little for either file. The old files stay as they
# were, each failed save is reported, and no temporary file is left.
mkdir "$work/limited"
cd "$work/limited"
echo old >object.asc
echo old >object.3ds
set +e
(ulimit -f 8 && exec "$render" --keys F8 "$sample") >"$work/out" 2>"$work/err"
status=$?
set -e
((status < 128)) || fail "the save under ulimit -f ended the program: $(what)"
for name in object.asc object.3ds; do
  grep -qxF "brandlow-render: Could not write \"$name\" in $work/limited: File too large" "$work/err" ||
    fail "no message for $name: $(what)"
done
[[ $(cat object.asc) == old && $(cat object.3ds) == old ]] || fail "a failed save changed the old files"
[[ $(find . -mindepth 1 | sort | tr '\n' ' ') == "./object.3ds ./object.asc " ]] ||
  fail "files left behind: $(ls -A)"

# A save killed halfway leaves its temporary file; the next save in that
# folder removes it, and leaves a live process's alone.
mkdir "$work/leftovers"
cd "$work/leftovers"
sh -c 'echo $$ >dead.pid'
dead=$(cat dead.pid)
rm dead.pid
echo half >".object.asc.brandlow-$dead.Ab12Cd"
sleep 300 &
live=$!
echo half >".object.3ds.brandlow-$live.Ab12Cd"
run --keys F8 "$sample"
kill "$live"
[[ $status == 0 ]] || fail "the save beside leftovers: $(what)"
[[ ! -e .object.asc.brandlow-$dead.Ab12Cd ]] || fail "a dead save's leftover stayed"
[[ -e .object.3ds.brandlow-$live.Ab12Cd ]] || fail "a live process's temporary file was removed"

# umask 077: new files for the owner only. A replaced file keeps its mode,
# whatever the umask.
mkdir "$work/modes"
cd "$work/modes"
(umask 077 && exec "$render" --keys F8 "$sample") || fail "the save under umask 077 failed"
for name in object.asc object.3ds; do
  [[ $(stat -c %a "$name") == 600 ]] || fail "new $name under umask 077 has mode $(stat -c %a "$name")"
done
chmod 664 object.asc
chmod 600 object.3ds
(umask 022 && exec "$render" --keys F8 "$sample") || fail "the second save failed"
grep -q "$torus_counts" object.asc || fail "the second save did not replace object.asc"
[[ $(stat -c %a object.asc) == 664 ]] || fail "replaced object.asc has mode $(stat -c %a object.asc), not 664"
[[ $(stat -c %a object.3ds) == 600 ]] || fail "replaced object.3ds has mode $(stat -c %a object.3ds), not 600"
echo "PASS"
