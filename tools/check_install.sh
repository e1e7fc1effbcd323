#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs a build into a fresh temporary prefix and checks that the program, its menu entry, its
# icons, its metadata and its manual pages land where desktops and man look for them, and that
# they name one another consistently.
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
need share/applications/io.github.zentiro.desktop
need share/icons/hicolor/scalable/apps/zentiro.svg
need share/metainfo/io.github.zentiro.metainfo.xml
need share/man/man1/zentiro.1
need share/man/ru/man1/zentiro.1
# The icon at each fixed size of the theme, a PNG picture of that many pixels square.
png_size() {
  # The width and height stand big-endian in bytes 16 to 23 of a PNG file.
  od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", (($1*256+$2)*256+$3)*256+$4, (($5*256+$6)*256+$7)*256+$8 }'
}
for size in 16 22 24 32 48 64 128 256; do
  icon=share/icons/hicolor/${size}x${size}/apps/zentiro.png
  need "$icon"
  if [ -f "$prefix/$icon" ] && [ "$(png_size "$prefix/$icon")" != "${size}x${size}" ]; then
    echo "$icon is $(png_size "$prefix/$icon") pixels"
    fail=1
  fi
done
[ "$fail" -eq 0 ] || exit 1

if [ ! -x "$prefix/bin/zentiro" ]; then
  echo "bin/zentiro is not executable"
  exit 1
fi
entry="$prefix/share/applications/io.github.zentiro.desktop"
metainfo="$prefix/share/metainfo/io.github.zentiro.metainfo.xml"
# The entry starts the installed program by name with the file it is given, offers it for web
# pages, and shows the installed icon.
grep -qx 'Exec=zentiro %f' "$entry" || { echo "Exec is not 'zentiro %f'"; exit 1; }
grep -qx 'MimeType=text/html;' "$entry" || { echo "MimeType is not text/html"; exit 1; }
grep -qx 'Icon=zentiro' "$entry" || { echo "Icon is not zentiro"; exit 1; }
# The entry's file is named after the component id, and the metadata points at it.
id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$metainfo")
[ "$id.desktop" = "$(basename "$entry")" ] || { echo "the entry's name does not match the component id $id"; exit 1; }
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  { echo "metainfo does not launch $id.desktop"; exit 1; }
# The licence the metadata names is the one in LICENSE.
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" ||
  { echo "metainfo does not name the licence GPL-3.0-or-later"; exit 1; }
for tag in '<content_rating type="oars-1.1"'; do
  grep -q "$tag" "$metainfo" || { echo "metainfo lacks $tag"; exit 1; }
done
desktop-file-validate "$entry"
appstreamcli validate --pedantic --no-net "$metainfo"
echo "installed into $prefix: bin/zentiro, the entry, the icons, the metadata and the manual pages"
