#!/usr/bin/env bash
# "object.asc" as brandlow writes it opens in brandlow again as the same
# object: saved once more, every line but the vertex positions is the same
# text, and the positions are the first ones turned, scaled and moved as the
# view shows them, so every edge keeps its length up to one common factor.
# Usage: interop_asc.sh BRANDLOW BRANDLOW_RENDER
set -euo pipefail

render=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
sample="$here/../../samples/torus.3ds"
fail() { echo "FAIL: $*"; exit 1; }
[[ -f $sample ]] || fail "$sample is missing"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/first" "$work/second"

# F8 is "save obj.": both files go to the current folder.
(cd "$work/first" && "$render" --screen 800x600 --keys F8 "$sample") || fail "the first save failed"
(cd "$work/second" && "$render" --screen 800x600 --keys F8 "$work/first/object.asc") ||
  fail "brandlow did not open its own object.asc"
first=$work/first/object.asc
second=$work/second/object.asc
[[ -s $second ]] || fail "the second save wrote no object.asc"

grep -q '^Tri-mesh, Vertices:  1152 Faces:  2304 ' "$first" || fail "unexpected counts: $(sed -n 3p "$first")"
diff <(grep -v '^Vertex  ' "$first") <(grep -v '^Vertex  ' "$second") >"$work/diff" ||
  fail "the counts, faces or other lines differ: $(head -5 "$work/diff")"
[[ $(grep -c '^Vertex  ' "$first") == $(grep -c '^Vertex  ' "$second") ]] || fail "the vertex lines differ in number"

# The ratio of every edge's length in the second file to its length in the
# first; a misread coordinate changes the ratio of the edges that use it.
spread=$(awk '
  FNR == 1 { file++ }
  /^Vertex  [0-9]+:/ {
    line = $0; gsub(/-/, " -", line); split(line, f, /[ :\r]+/)
    i = f[2]; x[file, i] = f[4]; y[file, i] = f[6]; z[file, i] = f[8]
  }
  /^Face [0-9]+:/ && file == 1 {
    split($0, f, /[ :\r]+/)
    faces++; corner[faces, 1] = f[4]; corner[faces, 2] = f[6]; corner[faces, 3] = f[8]
  }
  function edge(fl, p, q) { return sqrt((x[fl, p] - x[fl, q]) ^ 2 + (y[fl, p] - y[fl, q]) ^ 2 + (z[fl, p] - z[fl, q]) ^ 2) }
  END {
    low = 1e30; high = 0
    for (j = 1; j <= faces; j++)
      for (k = 1; k <= 3; k++) {
        p = corner[j, k]; q = corner[j, k % 3 + 1]
        before = edge(1, p, q)
        if (before < 1) { print "short"; exit }
        r = edge(2, p, q) / before
        if (r < low) low = r
        if (r > high) high = r
      }
    printf "%.6f\n", (high - low) / low
  }' "$first" "$second")
[[ $spread != short ]] || fail "an edge of the first object is shorter than a pixel"
awk -v s="$spread" 'BEGIN { exit !(s < 0.001) }' || fail "the edge lengths change unevenly (relative spread $spread)"
echo "PASS"
