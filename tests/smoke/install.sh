#!/usr/bin/env bash
# `cmake --install` of the build into a scratch prefix: the two programs, the
# launcher entry, the MIME package and the icon land in their XDG places, the
# entry is valid, the desktop databases built from them map the object files
# to Brandlow, and removing the files of install_manifest.txt (the uninstall
# the README gives) leaves nothing behind.
# Usage: install.sh BRANDLOW BRANDLOW_RENDER (the build is found from them)
set -euo pipefail

fail() { echo "FAIL: $*"; exit 1; }
for tool in desktop-file-validate update-desktop-database update-mime-database; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (desktop-file-utils, shared-mime-info)"
done

build=$(dirname "$(realpath "$1")")
while [[ ! -f $build/CMakeCache.txt ]]; do
  [[ $build != / ]] || fail "no CMakeCache.txt above $1"
  build=$(dirname "$build")
done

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
icon=$prefix/share/icons/hicolor/256x256/apps/brandlow.png
for program in brandlow brandlow-render; do
  [[ -x $prefix/bin/$program ]] || fail "bin/$program is not installed"
done
[[ -f $entry ]] || fail "the launcher entry is not in share/applications"
[[ -f $mime ]] || fail "the MIME package is not in share/mime/packages"
[[ -f $icon ]] || fail "the icon is not in share/icons/hicolor/256x256/apps (reconfigure the build if it predates data/icons/brandlow.png)"

# The installed programs run from the prefix, away from the build.
"$prefix/bin/brandlow-render" --help | grep -q '^usage: brandlow-render' || fail "the installed brandlow-render does not run"

desktop-file-validate "$entry" >"$work/validate.log" 2>&1 || fail "desktop-file-validate: $(cat "$work/validate.log")"
# The entry starts the installed program and names the installed icon.
grep -qx 'Exec=brandlow %f' "$entry" || fail "the entry does not start brandlow with a file"
grep -qx 'Icon=brandlow' "$entry" || fail "the entry names another icon"
# PNG signature, then the IHDR width and height: 256 x 256.
[[ $(od -An -tx1 -N8 "$icon" | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "the icon is not a PNG"
[[ $(od -An -tx1 -j16 -N8 "$icon" | tr -d ' \n') == 0000010000000100 ]] || fail "the icon is not 256 x 256"

# The databases a desktop builds from these files: every MIME type the
# entry claims is defined by the package, with its glob, and opens Brandlow.
update-mime-database "$prefix/share/mime" >"$work/mime.log" 2>&1 || fail "update-mime-database: $(cat "$work/mime.log")"
[[ ! -s $work/mime.log ]] || fail "update-mime-database complains: $(cat "$work/mime.log")"
update-desktop-database "$prefix/share/applications" || fail "update-desktop-database failed"
for pair in application/x-3ds:'*.3ds' application/x-3ds-ascii:'*.asc'; do
  type=${pair%%:*}
  glob=${pair#*:}
  awk -F: -v t="$type" -v g="$glob" '$2 == t && $3 == g { found = 1 } END { exit !found }' \
    "$prefix/share/mime/globs2" || fail "no glob $glob for $type"
  grep -q "^$type=.*brandlow.desktop" "$prefix/share/applications/mimeinfo.cache" || fail "$type does not open Brandlow"
done

# The uninstall: remove the files the manifest lists, then the databases.
xargs rm -- <"$manifest"
rm -f "$prefix/share/applications/mimeinfo.cache"
update-mime-database "$prefix/share/mime" >/dev/null 2>&1 || fail "update-mime-database after the uninstall failed"
! grep -q 'x-3ds' "$prefix/share/mime/globs2" || fail "the MIME types are still known after the uninstall"
left=$(find "$prefix" -type f ! -path "$prefix/share/mime/*" | sort)
[[ -z $left ]] || fail "files left after the uninstall: $left"
echo "PASS"
