#!/bin/sh
# Installs a build into a fresh temporary prefix and checks that the program, its menu entry, its
# icon and its metadata land where desktops look for them, and name one another consistently.
# Usage: check_install.sh CMAKE BUILD_DIR
set -eu
cmake=$1
build=$2
prefix=$(mktemp -d "${TMPDIR:-/tmp}/zentiro-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT

"$cmake" --install "$build" --prefix "$prefix" >/dev/null

fail=0
need() {
  if [ ! -f "$prefix/$1" ]; then
    echo "missing: $1"
    fail=1
  fi
}
need bin/zentiro
need share/applications/zentiro.desktop
need share/icons/hicolor/scalable/apps/zentiro.svg
need share/metainfo/io.github.zentiro.metainfo.xml
[ "$fail" -eq 0 ] || exit 1

if [ ! -x "$prefix/bin/zentiro" ]; then
  echo "bin/zentiro is not executable"
  exit 1
fi
# The entry starts the installed program by name and shows the installed icon.
grep -qx 'Exec=zentiro' "$prefix/share/applications/zentiro.desktop" || { echo "Exec is not zentiro"; exit 1; }
grep -qx 'Icon=zentiro' "$prefix/share/applications/zentiro.desktop" || { echo "Icon is not zentiro"; exit 1; }
# The metadata points at the entry it describes.
grep -q '<launchable type="desktop-id">zentiro.desktop</launchable>' \
  "$prefix/share/metainfo/io.github.zentiro.metainfo.xml" || { echo "metainfo does not launch zentiro.desktop"; exit 1; }
desktop-file-validate "$prefix/share/applications/zentiro.desktop"
echo "installed into $prefix: bin/zentiro, the entry, the icon and the metadata"
