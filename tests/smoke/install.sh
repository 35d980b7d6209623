#!/usr/bin/env bash
# `cmake --install` of the build into a scratch prefix: the two programs, the
# launcher entry, the MIME package, the icon at four sizes, the AppStream
# metainfo, the manual pages (compressed), the README, the licence, the
# copyright and the changelog land in their places; the entry and the
# metainfo are valid (the metainfo where appstreamcli is installed); the
# programs refuse a processor without the instruction set the build assumes
# (emulated by qemu where it is installed); the pages and the metainfo carry
# the programs' version; the desktop databases built from them map the
# object files to Brandlow, leaving other .asc files to their types (checked
# with gio where it is installed); and removing the files of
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
for program in brandlow brandlow-render; do
  [[ -x $prefix/bin/$program ]] || fail "bin/$program is not installed"
  [[ -f $prefix/share/man/man1/$program.1.gz ]] || fail "no manual page share/man/man1/$program.1.gz"
done
[[ -f $entry ]] || fail "the launcher entry is not in share/applications"
[[ -f $mime ]] || fail "the MIME package is not in share/mime/packages"
[[ -f $metainfo ]] || fail "the AppStream metainfo is not in share/metainfo"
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
  for program in brandlow brandlow-render; do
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
[[ $("$prefix/bin/brandlow-render" --version) == "brandlow-render $version" ]] || fail "the two programs' versions differ"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo's release is not $version"
grep -q '<launchable type="desktop-id">brandlow.desktop</launchable>' "$metainfo" ||
  fail "the metainfo does not launch the installed entry"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
    fail "appstreamcli validate: $(cat "$work/appstream.log")"
fi
for program in brandlow brandlow-render; do
  page=$prefix/share/man/man1/$program.1.gz
  zgrep -q "^\.TH .*\"brandlow $version\"" "$page" || fail "$program.1 does not name version $version"
  if command -v man >/dev/null; then
    MANWIDTH=80 man --warnings -l "$page" >"$work/page.txt" 2>"$work/page.err" || fail "man $program.1 fails"
    [[ ! -s $work/page.err ]] || fail "man $program.1 warns: $(cat "$work/page.err")"
    grep -q "^NAME" "$work/page.txt" || fail "$program.1 renders no NAME section"
  fi
done

# The databases a desktop builds from these files. The entry claims the
# system's type of .3ds files and the package's ASC type; the package
# defines the ASC type alone, and both open Brandlow.
update-mime-database "$prefix/share/mime" >"$work/mime.log" 2>&1 || fail "update-mime-database: $(cat "$work/mime.log")"
[[ ! -s $work/mime.log ]] || fail "update-mime-database complains: $(cat "$work/mime.log")"
update-desktop-database "$prefix/share/applications" || fail "update-desktop-database failed"
grep -qx 'MimeType=image/x-3ds;application/x-3ds-ascii;' "$entry" || fail "the entry claims other types: $(grep MimeType "$entry")"
[[ $(grep -o '<mime-type type="[^"]*"' "$mime") == '<mime-type type="application/x-3ds-ascii"' ]] ||
  fail "the MIME package defines more than the ASC type"
awk -F: '$2 == "application/x-3ds-ascii" && $3 == "*.asc" { found = 1 } END { exit !found }' \
  "$prefix/share/mime/globs2" || fail "no glob *.asc for the ASC type"
! grep -q '\*\.3ds' "$prefix/share/mime/globs2" || fail "the package claims *.3ds"
grep -q '<mime-type type="image/x-3ds">' /usr/share/mime/packages/freedesktop.org.xml ||
  fail "shared-mime-info defines no image/x-3ds"
for type in image/x-3ds application/x-3ds-ascii; do
  grep -q "^$type=.*brandlow.desktop" "$prefix/share/applications/mimeinfo.cache" || fail "$type does not open Brandlow"
done

# The types files get, by name and by contents, where gio can tell.
if command -v gio >/dev/null; then
  printf -- '-----BEGIN PGP SIGNATURE-----\nabc\n-----END PGP SIGNATURE-----\n' >"$work/signature.asc"
  printf 'notes\n' >"$work/notes.asc"
  samples=$(cd "$(dirname "$0")/../../samples" && pwd)
  for pair in "$samples/torus.asc:application/x-3ds-ascii" "$samples/tetrahedron.asc:application/x-3ds-ascii" \
    "$samples/torus.3ds:image/x-3ds" "$work/signature.asc:application/pgp-signature" "$work/notes.asc:text/plain"; do
    file=${pair%:*}
    got=$(XDG_DATA_HOME=$work/none gio info -a standard::content-type "$file" 2>/dev/null |
      sed -n 's/^ *standard::content-type: //p')
    [[ $got == "${pair##*:}" ]] || fail "$(basename "$file") is $got, not ${pair##*:}"
  done
fi

# The uninstall: remove the files the manifest lists, then the databases.
xargs rm -- <"$manifest"
rm -f "$prefix/share/applications/mimeinfo.cache"
update-mime-database "$prefix/share/mime" >/dev/null 2>&1 || fail "update-mime-database after the uninstall failed"
! grep -q 'x-3ds' "$prefix/share/mime/globs2" || fail "the ASC type is still known after the uninstall"
left=$(find "$prefix" -type f ! -path "$prefix/share/mime/*" | sort)
[[ -z $left ]] || fail "files left after the uninstall: $left"
echo "PASS"
