#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renews the README's and the guide's screenshots from the real program under a virtual display.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cmake --build "$top/build" --target zentiro-shots zentiro-guide-shots zentiro_preview >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$top/docs/sample/." "$work/"
cd "$work"
xvfb-run -a -s "-screen 0 1280x1024x24" "$top/build/bin/zentiro-shots" "$top/docs" page.htm
# The walkthrough starts in an empty folder of its own, whose name its error box shows.
walk=${TMPDIR:-/tmp}/zentiro-walkthrough
rm -rf "$walk"
mkdir "$walk"
trap 'rm -rf "$work" "$walk"' EXIT
(cd "$walk" &&
  xvfb-run -a -s "-screen 0 1280x1024x24" "$top/build/bin/zentiro-guide-shots" "$top/docs" "$top/docs/sample/sun.png")
echo "screenshots written to $top/docs"
