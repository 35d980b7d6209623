#!/usr/bin/env bash
# `cmake --install` of the build into a scratch prefix: the three programs,
# the launcher entry, the thumbnailer entry, the MIME package, the icon at
# four sizes, the AppStream metainfo, the manual pages (compressed), the
# README, the licence, the copyright and the changelog land in their places;
# the entries and the metainfo are valid (the metainfo where appstreamcli is
# installed); the programs refuse a processor without the instruction set
# the build assumes (emulated by qemu where it is installed); the pages and
# the metainfo carry the programs' version; the desktop databases built from
# them map the mesh files to Brandlow, leaving other .asc files to their
# types (checked with gio where it is installed); the thumbnailer, run as a
# file manager runs the entry's Exec line (no display, no shell), writes an
# RGBA preview of the size asked for and nothing for a refused file; and
# removing the files of
# install_manifest.txt (the uninstall the README gives) leaves nothing behind.
# Usage: install.sh BRANDLOW BRANDLOW_RENDER (the build is found from them)
set -euo pipefail

fail() { echo "FAIL: $*"; exit 1; }
for tool in desktop-file-validate update-desktop-database update-mime-database; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (desktop-file-utils, shared-mime-info)"
done

# shellcheck source=../../scripts/build-dir.sh
source "$(dirname "$0")/../../scripts/build-dir.sh"
build=$(build_dir_of "$1") || exit 1

work=$(mktemp -d)
prefix=$work/prefix
manifest=$build/install_manifest.txt
# The install rewrites the build's manifest; a real install's copy is kept.
[[ -f $manifest ]] && cp -p "$manifest" "$work/manifest.kept"
restore() {
  if [[ -f $work/manifest.kept ]]; then cp -p "$work/manifest.kept" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$work"
}
trap restore EXIT

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$work/install.log")"

# As a desktop session would see the prefix.
export XDG_DATA_DIRS=$prefix/share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}
entry=$prefix/share/applications/brandlow.desktop
mime=$prefix/share/mime/packages/brandlow.xml
metainfo=$prefix/share/metainfo/io.github.brandlow.brandlow.metainfo.xml
thumbnailer=$prefix/share/thumbnailers/brandlow.thumbnailer
for program in brandlow brandlow-render brandlow-thumbnailer; do
  [[ -x $prefix/bin/$program ]] || fail "bin/$program is not installed"
  [[ -f $prefix/share/man/man1/$program.1.gz ]] || fail "no manual page share/man/man1/$program.1.gz"
done
[[ -f $entry ]] || fail "the launcher entry is not in share/applications"
[[ -f $mime ]] || fail "the MIME package is not in share/mime/packages"
[[ -f $metainfo ]] || fail "the AppStream metainfo is not in share/metainfo"
[[ -f $thumbnailer ]] || fail "the thumbnailer entry is not in share/thumbnailers"
for doc in README.md LICENSE; do
  cmp -s "$prefix/share/doc/brandlow/$doc" "$(dirname "$0")/../../$doc" || fail "$doc is not in share/doc/brandlow"
done
grep -q '^License: Expat' "$prefix/share/doc/brandlow/copyright" || fail "no Debian copyright in share/doc/brandlow"
grep -q '<project_license>MIT</project_license>' "$metainfo" || fail "the metainfo names no licence"

# The installed programs run from the prefix, away from the build.
"$prefix/bin/brandlow-render" --help | grep -q '^usage: brandlow-render' || fail "the installed brandlow-render does not run"

desktop-file-validate "$entry" >"$work/validate.log" 2>&1 || fail "desktop-file-validate: $(cat "$work/validate.log")"
# The entry starts the installed program and names the installed icon.
grep -qx 'Exec=brandlow %f' "$entry" || fail "the entry does not start brandlow with a file"
grep -qx 'Icon=brandlow' "$entry" || fail "the entry names another icon"
for size in 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/brandlow.png
  [[ -f $icon ]] || fail "no ${size}x$size icon in share/icons/hicolor"
  # PNG signature, then the IHDR width and height.
  [[ $(od -An -tx1 -N8 "$icon" | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "the ${size}px icon is not a PNG"
  [[ $(od -An -tx1 -j16 -N8 "$icon" | tr -d ' \n') == "$(printf '%08x%08x' "$size" "$size")" ]] ||
    fail "the ${size}px icon is another size"
done

# The instruction set the build assumes is checked first thing: on an
# emulated processor without it (qemu64: no SSSE3, SSE4 or POPCNT) each
# program says so and exits 1; on the oldest with it (Nehalem) it runs.
if command -v qemu-x86_64 >/dev/null; then
  for program in brandlow brandlow-render brandlow-thumbnailer; do
    set +e
    qemu-x86_64 -cpu qemu64 "$prefix/bin/$program" --version >"$work/out" 2>"$work/err"
    status=$?
    set -e
    [[ $status == 1 && ! -s $work/out ]] || fail "$program on a processor without x86-64-v2 exits $status"
    grep -qx "$program: this processor lacks the x86-64-v2 instructions .* it cannot run here\." "$work/err" ||
      fail "$program on a processor without x86-64-v2: $(cat "$work/err")"
    qemu-x86_64 -cpu Nehalem "$prefix/bin/$program" --version >/dev/null ||
      fail "$program does not run on an x86-64-v2 processor"
  done
fi

# One version everywhere: the programs', the metainfo's and the pages'.
version=$("$prefix/bin/brandlow" --version)
version=${version#brandlow }
for program in brandlow-render brandlow-thumbnailer; do
  [[ $("$prefix/bin/$program" --version) == "$program $version" ]] || fail "$program has another version"
done
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo's release is not $version"
grep -q '<launchable type="desktop-id">brandlow.desktop</launchable>' "$metainfo" ||
  fail "the metainfo does not launch the installed entry"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
    fail "appstreamcli validate: $(cat "$work/appstream.log")"
fi
for program in brandlow brandlow-render brandlow-thumbnailer; do
  page=$prefix/share/man/man1/$program.1.gz
  zgrep -q "^\.TH .*\"brandlow $version\"" "$page" || fail "$program.1 does not name version $version"
  if command -v man >/dev/null; then
    MANWIDTH=80 man --warnings -l "$page" >"$work/page.txt" 2>"$work/page.err" || fail "man $program.1 fails"
    [[ ! -s $work/page.err ]] || fail "man $program.1 warns: $(cat "$work/page.err")"
    grep -q "^NAME" "$work/page.txt" || fail "$program.1 renders no NAME section"
  fi
done

# The databases a desktop builds from these files. The entry claims the
# system's types of .3ds, OBJ, STL, glTF and GLB files and the package's
# ASC, PLY and OFF types; the package defines those three alone, and every
# type opens Brandlow.
update-mime-database "$prefix/share/mime" >"$work/mime.log" 2>&1 || fail "update-mime-database: $(cat "$work/mime.log")"
[[ ! -s $work/mime.log ]] || fail "update-mime-database complains: $(cat "$work/mime.log")"
update-desktop-database "$prefix/share/applications" || fail "update-desktop-database failed"
types="image/x-3ds;application/x-3ds-ascii;model/obj;model/stl;model/gltf+json;model/gltf-binary;model/x-ply;model/x-off;"
grep -qx "MimeType=$types" "$entry" || fail "the entry claims other types: $(grep MimeType "$entry")"
[[ $(grep -o '<mime-type type="[^"]*"' "$mime" | tr '\n' ' ') == \
  '<mime-type type="application/x-3ds-ascii" <mime-type type="model/x-ply" <mime-type type="model/x-off" ' ]] ||
  fail "the MIME package defines other types: $(grep -o '<mime-type type="[^"]*"' "$mime")"
for type in model/obj model/stl model/gltf+json model/gltf-binary; do
  grep -q "<mime-type type=\"$type\">" /usr/share/mime/packages/freedesktop.org.xml ||
    fail "shared-mime-info defines no $type"
done
awk -F: '$2 == "application/x-3ds-ascii" && $3 == "*.asc" { found = 1 } END { exit !found }' \
  "$prefix/share/mime/globs2" || fail "no glob *.asc for the ASC type"
! grep -q '\*\.3ds' "$prefix/share/mime/globs2" || fail "the package claims *.3ds"
grep -q '<mime-type type="image/x-3ds">' /usr/share/mime/packages/freedesktop.org.xml ||
  fail "shared-mime-info defines no image/x-3ds"
IFS=';' read -ra type_list <<<"$types"
for type in "${type_list[@]}"; do
  grep -q "^$type=.*brandlow.desktop" "$prefix/share/applications/mimeinfo.cache" || fail "$type does not open Brandlow"
done

# The types files get, by name and by contents, where gio can tell.
if command -v gio >/dev/null; then
  printf -- '-----BEGIN PGP SIGNATURE-----\nabc\n-----END PGP SIGNATURE-----\n' >"$work/signature.asc"
  printf 'notes\n' >"$work/notes.asc"
  samples=$(cd "$(dirname "$0")/../../samples" && pwd)
  for pair in "$samples/torus.asc:application/x-3ds-ascii" "$samples/tetrahedron.asc:application/x-3ds-ascii" \
    "$samples/torus.3ds:image/x-3ds" "$work/signature.asc:application/pgp-signature" "$work/notes.asc:text/plain" \
    "$samples/torus.obj:model/obj" "$samples/torus.stl:model/stl" "$samples/torus.glb:model/gltf-binary" \
    "$samples/sphere.gltf:model/gltf+json" "$samples/sphere.ply:model/x-ply" "$samples/sphere.off:model/x-off"; do
    file=${pair%:*}
    got=$(XDG_DATA_HOME=$work/none gio info -a standard::content-type "$file" 2>/dev/null |
      sed -n 's/^ *standard::content-type: //p')
    [[ $got == "${pair##*:}" ]] || fail "$(basename "$file") is $got, not ${pair##*:}"
  done
fi

# The thumbnailer as a file manager runs it: the entry's Exec line split
# into words, %s the size, %i the input file, %o the output, found on PATH
# (TryExec first), with no display and no shell.
grep -qx 'TryExec=brandlow-thumbnailer' "$thumbnailer" || fail "the thumbnailer entry tries another program"
grep -qx "MimeType=$types" "$thumbnailer" || fail "the thumbnailer entry takes other types: $(grep MimeType "$thumbnailer")"
exec_line=$(sed -n 's/^Exec=//p' "$thumbnailer")
[[ $exec_line == *%s* && $exec_line == *%i* && $exec_line == *%o* ]] || fail "the Exec line lacks %s, %i or %o: $exec_line"
ldd "$prefix/bin/brandlow-thumbnailer" | grep -Eq 'libSDL|libX11|libwayland' && fail "the thumbnailer links a window system"
thumbnail() {  # SIZE INPUT OUTPUT: runs the Exec line, sets status
  local -a words=()
  read -ra words <<<"$exec_line"
  local -a argv=()
  for word in "${words[@]}"; do
    case $word in
      %s) argv+=("$1") ;;
      %i) argv+=("$2") ;;
      %o) argv+=("$3") ;;
      *) argv+=("$word") ;;
    esac
  done
  set +e
  env -u DISPLAY -u WAYLAND_DISPLAY PATH="$prefix/bin:/usr/bin:/bin" "${argv[@]}" >"$work/thumb.out" 2>"$work/thumb.err"
  status=$?
  set -e
}
command -v python3 >/dev/null || fail "python3 is not installed"
samples=$(cd "$(dirname "$0")/../../samples" && pwd)
for sample in sphere.ply sphere.off torus.obj torus.3ds; do
  thumbnail 128 "$samples/$sample" "$work/thumb.png"
  [[ $status == 0 && ! -s $work/thumb.err ]] || fail "the thumbnailer on $sample exits $status: $(cat "$work/thumb.err")"
  # A valid RGBA PNG of 128 x 128: transparent corners, an opaque middle
  # (the sphere's; the torus is seen through its hole there, so its row).
  python3 - "$work/thumb.png" 128 "$sample" <<'PYTHON' || fail "the preview of $sample: $(cat "$work/thumb.err")"
import struct, sys, zlib
path, size, name = sys.argv[1], int(sys.argv[2]), sys.argv[3]
data = open(path, "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
at, chunks = 8, {}
while at < len(data):
    length, kind = struct.unpack(">I4s", data[at:at + 8])
    body = data[at + 8:at + 8 + length]
    assert zlib.crc32(kind + body) == struct.unpack(">I", data[at + 8 + length:at + 12 + length])[0], "bad CRC"
    chunks[kind] = chunks.get(kind, b"") + body
    at += 12 + length
width, height, depth, colour = struct.unpack(">IIBB", chunks[b"IHDR"][:10])
assert (width, height, depth, colour) == (size, size, 8, 6), f"{width}x{height}, depth {depth}, colour type {colour}"
raw, stride, rows, previous = zlib.decompress(chunks[b"IDAT"]), 4 * width, [], bytearray(4 * width)
for y in range(height):
    kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for x in range(stride):
        a, b, c = (line[x - 4] if x >= 4 else 0), previous[x], (previous[x - 4] if x >= 4 else 0)
        p = a + b - c
        guess = [0, a, b, (a + b) // 2, a if abs(p - a) <= min(abs(p - b), abs(p - c)) else b if abs(p - b) <= abs(p - c) else c][kind]
        line[x] = (line[x] + guess) & 255
    rows.append(line)
    previous = line
alpha = lambda x, y: rows[y][4 * x + 3]
assert all(alpha(x, y) == 0 for x in (0, size - 1) for y in (0, size - 1)), "a corner is not transparent"
middle = [alpha(x, size // 2) for x in range(size)] if name.startswith("torus") else [alpha(size // 2, size // 2)]
assert max(middle) == 255, "the middle is not opaque"
PYTHON
done
# A refused file: exit 1, a reason, no picture.
printf 'v 0 0 0\nv 1 0 0\nl 1 2\n' >"$work/lines.obj"
rm -f "$work/thumb.png"
thumbnail 128 "$work/lines.obj" "$work/thumb.png"
[[ $status == 1 && ! -e $work/thumb.png ]] || fail "a refused file exits $status and leaves $(ls "$work")"
grep -qF "brandlow-thumbnailer: Not an 3d object file or read error. ($work/lines.obj: " "$work/thumb.err" ||
  fail "a refused file: $(cat "$work/thumb.err")"

# The uninstall: remove the files the manifest lists, then the databases.
xargs rm -- <"$manifest"
rm -f "$prefix/share/applications/mimeinfo.cache"
update-mime-database "$prefix/share/mime" >/dev/null 2>&1 || fail "update-mime-database after the uninstall failed"
! grep -Eq 'x-3ds|x-ply|x-off' "$prefix/share/mime/globs2" || fail "the package's types are still known after the uninstall"
left=$(find "$prefix" -type f ! -path "$prefix/share/mime/*" | sort)
[[ -z $left ]] || fail "files left after the uninstall: $left"
echo "PASS"
