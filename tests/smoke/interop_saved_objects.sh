#!/usr/bin/env bash
# "object.asc" and "object.3ds" as brandlow writes them open in brandlow
# again as the same object. Saved once more, the new "object.asc" has every
# line but the vertex positions as the first one has, and the positions are
# the first ones turned, scaled and moved as the view shows them, so every
# edge keeps its length up to one common factor.
# Usage: interop_saved_objects.sh BRANDLOW BRANDLOW_RENDER
set -euo pipefail

render=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
sample="$here/../../samples/torus.3ds"
fail() { echo "FAIL: $*"; exit 1; }
[[ -f $sample ]] || fail "$sample is missing"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/first"

# F8 is "save obj.": both files go to the current folder.
(cd "$work/first" && "$render" --screen 800x600 --keys F8 "$sample") || fail "the first save failed"
first=$work/first/object.asc
grep -q '^Tri-mesh, Vertices:  1152 Faces:  2304 ' "$first" || fail "unexpected counts: $(sed -n 3p "$first")"

# The ratio of every edge's length in the second file to its length in the
# first; a misread coordinate changes the ratio of the edges that use it.
edge_ratio_spread() {
  awk '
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
    }' "$1" "$2"
}

for kind in asc 3ds; do
  mkdir "$work/$kind"
  (cd "$work/$kind" && "$render" --screen 800x600 --keys F8 "$work/first/object.$kind") ||
    fail "brandlow did not open its own object.$kind"
  second=$work/$kind/object.asc
  [[ -s $second ]] || fail "the save after opening object.$kind wrote no object.asc"
  diff <(grep -v '^Vertex  ' "$first") <(grep -v '^Vertex  ' "$second") >"$work/diff" ||
    fail "object.$kind: the counts, faces or other lines differ: $(head -5 "$work/diff")"
  [[ $(grep -c '^Vertex  ' "$first") == $(grep -c '^Vertex  ' "$second") ]] ||
    fail "object.$kind: the vertex lines differ in number"
  spread=$(edge_ratio_spread "$first" "$second")
  [[ $spread != short ]] || fail "an edge of the first object is shorter than a pixel"
  awk -v s="$spread" 'BEGIN { exit !(s < 0.001) }' ||
    fail "object.$kind: the edge lengths change unevenly (relative spread $spread)"
done
echo "PASS"
