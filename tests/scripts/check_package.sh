#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package with tools/package.sh, as a distribution or a user would, and checks
# it: lintian finds no error and no warning, its name and version agree with the changelog, the
# build and the AppStream metadata, its Depends hold what the program and its browser module link
# and what they load at run time, and it holds every file in its place.
# Usage: check_package.sh SOURCE_DIR WORK_DIR
# The build takes every core (ctest runs no other test beside it); ZENTIRO_PACKAGE_JOBS says how
# many otherwise.
set -u
top=$1
work=$2
jobs=${ZENTIRO_PACKAGE_JOBS:-$(nproc 2>/dev/null || echo 2)}
fail=0

deb=$("$top/tools/package.sh" --build-dir "$work/build" --out "$work" --jobs "$jobs" | tail -n 1)
[ -f "$deb" ] || { echo "tools/package.sh made no package"; exit 1; }

version=$(dpkg-parsechangelog -l "$top/packaging/changelog" -S Version)
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "zentiro_${version}_${arch}.deb" ] ||
  { echo "the package is named $(basename "$deb"), not zentiro_${version}_${arch}.deb"; fail=1; }
project=$(sed -n 's/^project(zentiro VERSION \([^ )]*\).*/\1/p' "$top/CMakeLists.txt")
[ "$project" = "$version" ] || { echo "CMakeLists.txt is at version $project, the changelog at $version"; fail=1; }
release=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$top/data/io.github.zentiro.metainfo.xml.in" | head -n 1)
[ "$release" = "$version" ] || { echo "the metadata's newest release is $release, the changelog's $version"; fail=1; }

# Errors and warnings fail; the informational and pedantic notes are shown.
report=$(lintian --fail-on error,warning --display-info --pedantic --color never "$deb" 2>&1)
status=$?
echo "$report" | grep -v '^running with root privileges'
[ "$status" -eq 0 ] || { echo "lintian fails the package"; fail=1; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = zentiro ] || { echo "Package is $(field Package)"; fail=1; }
[ "$(field Version)" = "$version" ] || { echo "Version is $(field Version)"; fail=1; }
[ "$(field Architecture)" = "$arch" ] || { echo "Architecture is $(field Architecture)"; fail=1; }
depends=$(field Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//')
# libqt6widgets6 comes from the program's libraries, libqt6webenginewidgets6 from the module's
# alone; the rest are loaded at run time: the engine's helper process and resources, the platform
# plugins, the SVG plugin for the icon, Qt's Russian translations and the fonts.
for package in libc6 libqt6widgets6 libqt6webenginewidgets6 libqt6webenginecore6-bin libqt6webengine6-data \
               qt6-qpa-plugins libqt6svg6 qt6-translations-l10n fonts-liberation2 fonts-dejavu-core; do
  echo "$depends" | grep -qx "$package" || { echo "Depends lacks $package"; fail=1; }
done

files=$(dpkg-deb -c "$deb" | awk '{ print $1, $NF }')
has() {
  echo "$files" | grep -q "^$1 \./$2\$" || { echo "the package lacks $2 (with mode $1)"; fail=1; }
}
has -rwxr-xr-x usr/bin/zentiro
# The program looks for its module in ../lib/zentiro beside its own folder.
has -rw-r--r-- usr/lib/zentiro/libzentiro_preview.so
has -rw-r--r-- usr/share/applications/io.github.zentiro.desktop
has -rw-r--r-- usr/share/metainfo/io.github.zentiro.metainfo.xml
has -rw-r--r-- usr/share/icons/hicolor/scalable/apps/zentiro.svg
for size in 16 22 24 32 48 64 128 256; do
  has -rw-r--r-- "usr/share/icons/hicolor/${size}x${size}/apps/zentiro.png"
done
has -rw-r--r-- usr/share/man/man1/zentiro.1.gz
has -rw-r--r-- usr/share/man/ru/man1/zentiro.1.gz
has -rw-r--r-- usr/share/doc/zentiro/copyright
has -rw-r--r-- usr/share/doc/zentiro/changelog.gz
# The user guide, where the program's F1 looks for it beside its bin folder.
has -rw-r--r-- usr/share/zentiro/guide/index.html
strays=$(echo "$files" | awk '{ print $2 }' | grep -v '/$' |
         grep -v '^\./usr/\(bin/zentiro\|lib/zentiro/\|share/\(applications\|metainfo\|icons/hicolor\|man\|doc/zentiro\|zentiro/guide\)/\)')
[ -z "$strays" ] || { echo "the package holds files outside their places:"; echo "$strays"; fail=1; }

# What is packaged is what the tree holds: the copyright file, the changelog and the English manual page.
unpacked="$work/unpacked"
rm -rf "$unpacked"
dpkg-deb -x "$deb" "$unpacked"
cmp -s "$unpacked/usr/share/doc/zentiro/copyright" "$top/packaging/copyright" ||
  { echo "the packaged copyright file differs from packaging/copyright"; fail=1; }
gzip -dc "$unpacked/usr/share/doc/zentiro/changelog.gz" | cmp -s - "$top/packaging/changelog" ||
  { echo "the packaged changelog differs from packaging/changelog"; fail=1; }
gzip -dc "$unpacked/usr/share/man/man1/zentiro.1.gz" | cmp -s - "$top/docs/man/zentiro.1" ||
  { echo "the packaged manual page differs from docs/man/zentiro.1"; fail=1; }
# The packaged program runs and names its version.
"$unpacked/usr/bin/zentiro" --version | grep -q '^zentiro ' ||
  { echo "the packaged program does not print its version"; fail=1; }

[ "$fail" -eq 0 ] && echo "$(basename "$deb"): lintian clean, every file in place, Depends complete"
exit $fail
