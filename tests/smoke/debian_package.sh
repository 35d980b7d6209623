#!/usr/bin/env bash
# The Debian package a distribution would ship: `cpack -G DEB` of the
# build makes it; it declares the shared libraries it needs (each present
# here at a version that satisfies it) and recommends the dialog programs;
# it holds the programs, the desktop files, the manual pages and the
# licence under /usr; lintian finds no error in it; installed with dpkg
# into a scratch root, its programs run.
# Usage: debian_package.sh BRANDLOW BRANDLOW_RENDER (the build is found from them)
set -euo pipefail

fail() { echo "FAIL: $*"; exit 1; }
for tool in cpack dpkg dpkg-deb dpkg-shlibdeps lintian; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (cmake, dpkg-dev, lintian)"
done
# shellcheck source=../../scripts/build-dir.sh
source "$(dirname "$0")/../../scripts/build-dir.sh"
build=$(build_dir_of "$1") || exit 1
sample=$(cd "$(dirname "$0")/../../samples" && pwd)/torus.3ds
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || fail "cpack failed: $(tail -n 20 "$work/cpack.log")"
package=$(ls "$work"/out/brandlow_*_amd64.deb 2>/dev/null | head -n 1)
[[ -n $package ]] || fail "cpack made no package: $(tail -n 5 "$work/cpack.log")"

# Dependencies: the libraries the programs link, each satisfied here.
depends=$(dpkg-deb -f "$package" Depends)
for library in libc6 libstdc++6 libsdl2-2.0-0 libpng16-16; do
  grep -q "\\b$library\\b" <<<"$depends" || fail "the package does not depend on $library: $depends"
done
IFS=',' read -ra clauses <<<"$depends"
for clause in "${clauses[@]}"; do
  name=$(awk '{ print $1 }' <<<"$clause")
  relation=$(sed -n 's/.*(\(.*\) \(.*\)).*/\1 \2/p' <<<"$clause")
  have=$(dpkg-query -W -f='${Version}' "$name" 2>/dev/null | head -n 1) || fail "$name is not installed here"
  if [[ -n $relation ]]; then
    dpkg --compare-versions "$have" ${relation% *} "${relation#* }" || fail "$name $have does not satisfy ($relation)"
  fi
done
[[ $(dpkg-deb -f "$package" Recommends) == "zenity | kdialog" ]] || fail "the dialog programs are not recommended"

contents=$(dpkg-deb -c "$package" | awk '{ print $6 }')
for file in usr/bin/brandlow usr/bin/brandlow-render usr/share/applications/brandlow.desktop \
  usr/share/man/man1/brandlow.1.gz usr/share/doc/brandlow/copyright usr/share/doc/brandlow/changelog.gz \
  usr/share/doc/brandlow/LICENSE usr/share/metainfo/io.github.brandlow.brandlow.metainfo.xml; do
  grep -qx "./$file" <<<"$contents" || fail "the package has no /$file"
done
! grep -q '^./usr/local' <<<"$contents" || fail "the package installs into /usr/local"

# lintian: no error (its warnings and notes are listed in docs/packaging.md).
lintian "$package" >"$work/lintian.log" 2>&1 || true
! grep -q '^E: ' "$work/lintian.log" || fail "lintian: $(grep '^E: ' "$work/lintian.log")"

# Installed into a scratch root with dpkg, the programs run from there.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
: >"$root/var/lib/dpkg/available"
# The scratch root has no other package, so its dependencies are the host's.
dpkg --root="$root" --force-depends --log=/dev/null -i "$package" >"$work/dpkg.log" 2>&1 ||
  fail "dpkg -i failed: $(cat "$work/dpkg.log")"
[[ $(dpkg --root="$root" -s brandlow | sed -n 's/^Status: //p') == "install ok installed" ]] ||
  fail "dpkg does not list brandlow as installed in the scratch root"
"$root/usr/bin/brandlow" --version | grep -q '^brandlow ' || fail "the installed brandlow does not run"
(cd "$work" && "$root/usr/bin/brandlow-render" --frames 2 --png "$work/shot.png" "$sample") ||
  fail "the installed brandlow-render does not render"
[[ $(od -An -tx1 -N8 "$work/shot.png" | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "the installed brandlow-render wrote no PNG"
echo "PASS"
