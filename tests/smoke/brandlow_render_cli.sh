#!/usr/bin/env bash
# brandlow-render (and the options of brandlow) as a user runs them: exit codes, messages, the picture and
# the timing line. Usage: brandlow_render_cli.sh BRANDLOW BRANDLOW_RENDER
set -euo pipefail

brandlow=$(realpath "$1")
render=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
sample="$here/../../samples/torus.3ds"
[[ -f $sample ]] || { echo "FAIL: $sample is missing"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() { echo "FAIL: $*"; exit 1; }

# Runs the tool, keeping stdout, stderr and the exit status.
run() {
  set +e
  "$render" "$@" >"$work/out" 2>"$work/err"
  status=$?
  set -e
}

# brandlow itself: its two options and a bad one need no display.
for option in --help --version; do
  set +e; "$brandlow" "$option" >"$work/out" 2>&1; status=$?; set -e
  [[ $status == 0 && -s $work/out ]] || fail "brandlow $option exits $status"
done
set +e; "$brandlow" --bogus >"$work/out" 2>"$work/err"; status=$?; set -e
[[ $status == 2 && ! -s $work/out && $(wc -l <"$work/err") == 1 ]] || fail "brandlow --bogus exits $status"

# Both programs show the version the build was made with.
version=$(sed -n 's/^project(brandlow VERSION \([0-9.]*\).*/\1/p' "$here/../../CMakeLists.txt")
[[ -n $version ]] || fail "no project version in CMakeLists.txt"
[[ $("$brandlow" --version) == "brandlow $version" ]] || fail "brandlow --version: $("$brandlow" --version)"
[[ $("$render" --version) == "brandlow-render $version" ]] || fail "brandlow-render --version: $("$render" --version)"

# Neither an object nor --open: the reason and the usage, exit 2.
run --frames 3
[[ $status == 2 && ! -s $work/out ]] || fail "no object exits $status"
[[ $(head -n 1 "$work/err") == "brandlow-render: no object: give OBJECT_FILE or --open PATH" ]] ||
  fail "no object: $(head -n 1 "$work/err")"
grep -q '^usage: brandlow-render' "$work/err" || fail "no object shows no usage"

run --help
[[ $status == 0 ]] || fail "--help exits $status"
grep -q '^usage: brandlow-render' "$work/out" || fail "--help shows no usage"

# Each --help gives every exit status the README gives, with its reasons.
help_lists() {
  local text
  text=$(tr '\n' ' ' <"$1" | tr -s ' ')
  shift
  for reason in "$@"; do
    grep -qF -- "$reason" <<<"$text" || fail "$(basename "$1") --help does not give the exit reason '$reason'"
  done
}
help_lists "$work/out" "0 done" "start-up dialog is cancelled" "1 the object could not be read" "start-up failed" \
  "a save failed" "the picture could not be written" "2 a bad option or script line" "neither OBJECT_FILE nor --open"
"$brandlow" --help >"$work/brandlow-help"
help_lists "$work/brandlow-help" "0 done" "Escape" "start-up dialog cancelled" "1 no display" "no dialog program" \
  "start-up failed" "the object could not be read" "2 bad options"

# Escape ends the run after its pass, as it ends the program: the F8 after
# it saves nothing and no counted frame follows.
mkdir -p "$work/escape"
(cd "$work/escape" && "$render" --keys Escape,F8 --frames 5 --timing "$sample" >"$work/out" 2>"$work/err") &&
  status=0 || status=$?
[[ $status == 0 ]] || fail "a run ended by Escape exits $status"
grep -q '^frames=0 ' "$work/out" || fail "frames were counted after Escape: $(cat "$work/out")"
[[ ! -e $work/escape/object.asc ]] || fail "a key after Escape was still handled"

for bad in "--bogus" "--frames -1" "--screen 12" "--keys Shift" "a.3ds b.3ds" "--png"; do
  # shellcheck disable=SC2086
  run $bad
  [[ $status == 2 ]] || fail "'$bad' exits $status, not 2"
  [[ ! -s $work/out ]] || fail "'$bad' wrote to stdout"
  [[ $(wc -l <"$work/err") == 1 ]] || fail "'$bad' did not give a one-line message"
done

printf 'key F12\n# a comment\n\nmove 10 10 10\n' >"$work/bad.txt"
run --script "$work/bad.txt" "$sample"
[[ $status == 2 ]] || fail "a bad script line exits $status"
grep -q 'line 4' "$work/err" || fail "the bad script line is not named: $(cat "$work/err")"

run --open cancel
[[ $status == 0 && ! -s $work/out && ! -s $work/err ]] || fail "a cancelled start-up dialog is not quiet ($status)"

run "$work/missing.3ds"
[[ $status == 1 ]] || fail "a missing object exits $status"
grep -q 'Not an 3d object file or read error.' "$work/err" || fail "no message for a missing object"

printf 'key F12\nframes 2\nldown 5 40\nlup 5 40\n' >"$work/good.txt"
run --screen 800x600 --keys 'Space*2,F8' --script "$work/good.txt" --frames 3 --timing --png "$work/shot.png" \
  --open "$sample"
[[ $status == 0 ]] || fail "a full run exits $status: $(cat "$work/err")"
grep -Eq '^frames=3 median_ms=[0-9]+\.[0-9]{3} min_ms=[0-9]+\.[0-9]{3} max_ms=[0-9]+\.[0-9]{3}$' "$work/out" ||
  fail "bad timing line: $(cat "$work/out")"
[[ $(wc -l <"$work/out") == 1 ]] || fail "more than the timing line on stdout"
# PNG signature, then the IHDR width and height: 800 x 630.
[[ $(od -An -tx1 -N8 "$work/shot.png" | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "no PNG written"
[[ $(od -An -tx1 -j16 -N8 "$work/shot.png" | tr -d ' \n') == 0000032000000276 ]] || fail "wrong picture size"
# F8 ("save obj.") wrote both files in the current folder.
[[ -s object.asc && -s object.3ds ]] || fail "save obj. wrote no files"
# A save that fails is an error: its message names the file, exit 1.
mkdir -p "$work/nosave/object.asc"
(cd "$work/nosave" && "$render" --keys F8 "$sample" >"$work/out" 2>"$work/err") && status=0 || status=$?
[[ $status == 1 ]] || fail "a failed save exits $status"
grep -q '^brandlow-render: .*object\.asc' "$work/err" || fail "a failed save does not name the file: $(cat "$work/err")"

# --model and --object give the picture the presses choosing them give:
# the teapot ("bezier sr." "pot", key B) in model 1 (three presses of Space
# from 18), with as many passes in all.
run --keys B,Space*3 --frames 2 --png "$work/pressed.png" "$sample"
[[ $status == 0 ]] || fail "the pressed run exits $status"
run --model 1 --object pot --frames 6 --png "$work/named.png" "$sample"
[[ $status == 0 ]] || fail "the named run exits $status: $(cat "$work/err")"
cmp -s "$work/pressed.png" "$work/named.png" || fail "--model 1 --object pot differs from B,Space*3"
# The keys come after: model 1, then Space, is model 2, four presses from 18.
run --keys Space*4 --frames 1 --png "$work/pressed.png" "$sample"
run --model 1 --keys Space --frames 4 --png "$work/named.png" "$sample"
cmp -s "$work/pressed.png" "$work/named.png" || fail "--model is not set before the keys"
echo "PASS"
