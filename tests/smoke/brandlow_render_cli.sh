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

for bad in "--bogus" "--frames -1" "--screen 12" "--keys Shift" "--keys Ctrl+Q" "a.3ds b.3ds" "--png"; do
  # shellcheck disable=SC2086
  run $bad
  [[ $status == 2 ]] || fail "'$bad' exits $status, not 2"
  [[ ! -s $work/out ]] || fail "'$bad' wrote to stdout"
  [[ $(wc -l <"$work/err") == 1 ]] || fail "'$bad' did not give a one-line message"
done

run --keys Z,ctrl-z "$sample"
grep -q "bad key 'ctrl-z'" "$work/err" || fail "a bad Ctrl key is not named: $(cat "$work/err")"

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

# --save writes the shown object in the format its name asks for; assimp's
# own tool reads each back with the sample's counts (of an STL file, whose
# corners carry their face's normal, it counts the corners apart; ASC it
# does not read).
for name in shown.obj shown.stl shown.ply shown.gltf shown.glb shown.3ds shown.asc; do
  run --save "$work/$name" "$sample"
  [[ $status == 0 && -s $work/$name && $(cat "$work/err") == "brandlow-render: Saved $name in $work" ]] ||
    fail "--save $name exits $status: $(cat "$work/err")"
  if [[ $name != *.asc ]] && command -v assimp >/dev/null; then
    assimp info "$work/$name" >"$work/info" 2>&1 || fail "assimp cannot read the saved $name"
    [[ $name == *.stl ]] || grep -Eq '^Vertices: +1152$' "$work/info" || fail "the saved $name has another vertex count"
    grep -Eq '^Faces: +2304$' "$work/info" || fail "the saved $name has another face count"
  fi
done
run --save "$work/shown.fbx" "$sample"
[[ $status == 2 && $(cat "$work/err") == *"want a name ending in .3ds, .asc, .obj, .stl, .ply, .gltf or .glb"* ]] ||
  fail "--save of an unknown format exits $status: $(cat "$work/err")"
run --save "$work/no-folder/shown.obj" "$sample"
[[ $status == 1 && $(cat "$work/err") == "brandlow-render: Could not write \"shown.obj\" in $work/no-folder: "* ]] ||
  fail "a failed --save exits $status: $(cat "$work/err")"

# Ctrl+S takes its file from --open and says where it wrote; an unknown
# extension is a failed save (exit 1) that lists the known ones.
run --keys Ctrl+S --open "$work/chosen.asc" "$sample"
[[ $status == 0 && -s $work/chosen.asc ]] || fail "Ctrl+S exits $status: $(cat "$work/err")"
grep -qx "brandlow-render: Saved chosen.asc in $work" "$work/err" || fail "Ctrl+S said: $(cat "$work/err")"
run --keys Ctrl+S --open "$work/chosen.fbx" "$sample"
[[ $status == 1 && ! -e $work/chosen.fbx ]] || fail "an unknown extension exits $status"
grep -q '^brandlow-render: Could not write "chosen.fbx" in .*: .*\.3ds, \.asc, \.obj, \.stl, \.ply, \.gltf or \.glb$' "$work/err" ||
  fail "an unknown extension: $(cat "$work/err")"

# --png - writes the picture alone to stdout; --view-only keeps the view
# (800 x 600: w = 400, h = 500); --angle A shows what A passes of the spin
# show.
run --screen 800x600 --view-only --png - "$sample"
[[ $status == 0 && ! -s $work/err ]] || fail "--png - exits $status: $(cat "$work/err")"
[[ $(od -An -tx1 -N8 "$work/out" | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "--png - wrote no PNG to stdout"
[[ $(od -An -tx1 -j16 -N8 "$work/out" | tr -d ' \n') == 00000190000001f4 ]] || fail "--view-only is not 400 x 500"
cp "$work/out" "$work/view.png"
run --screen 800x600 --view-only --png "$work/view-file.png" "$sample"
cmp -s "$work/view.png" "$work/view-file.png" || fail "--png - differs from the file"
run --model 2 --angle 64 --png "$work/angle.png" "$sample"
run --model 2 --frames 65 --png "$work/passes.png" "$sample"
cmp -s "$work/angle.png" "$work/passes.png" || fail "--angle 64 differs from 64 passes of the spin"

# --models lists the models in "dr. model" order, one marked the default.
run --models
[[ $status == 0 && ! -s $work/err ]] || fail "--models exits $status"
[[ $(head -n 2 "$work/out") == $'0\tShadow + spot light\n1\tFlat Shading' ]] || fail "--models: $(head -n 2 "$work/out")"
models=$(wc -l <"$work/out")
default=$(awk -F '\t' '$3 == "default" { print $1 }' "$work/out")
[[ -n $default ]] || fail "--models marks no default"
# Presses of Space from the default to model 1.
spaces=$(((1 - default + models) % models))

# --model and --object give the picture the presses choosing them give:
# the teapot ("bezier sr." "pot", key B) in model 1, with as many passes in
# all.
run --keys "B,Space*$spaces" --frames 2 --png "$work/pressed.png" "$sample"
[[ $status == 0 ]] || fail "the pressed run exits $status"
run --model 1 --object pot --frames $((spaces + 3)) --png "$work/named.png" "$sample"
[[ $status == 0 ]] || fail "the named run exits $status: $(cat "$work/err")"
cmp -s "$work/pressed.png" "$work/named.png" || fail "--model 1 --object pot differs from B,Space*$spaces"
# The keys come after: model 1, then Space, is model 2.
run --keys "Space*$((spaces + 1))" --frames 1 --png "$work/pressed.png" "$sample"
run --model 1 --keys Space --frames $((spaces + 1)) --png "$work/named.png" "$sample"
cmp -s "$work/pressed.png" "$work/named.png" || fail "--model is not set before the keys"
# The teapot taken back by Ctrl+Z (and brought back by Ctrl+Y) is the
# picture of as many passes without it.
run --keys B,Ctrl+Z --frames 1 --png "$work/undone.png" "$sample"
[[ $status == 0 ]] || fail "B,Ctrl+Z exits $status: $(cat "$work/err")"
run --keys Up,Up --frames 1 --png "$work/plain.png" "$sample"
cmp -s "$work/undone.png" "$work/plain.png" || fail "Ctrl+Z did not take the teapot back"
run --keys B,Ctrl+Z,Ctrl+Y --frames 1 --png "$work/redone.png" "$sample"
run --keys B,Up,Up --frames 1 --png "$work/pot.png" "$sample"
cmp -s "$work/redone.png" "$work/pot.png" || fail "Ctrl+Y did not bring the teapot back"
echo "PASS"
