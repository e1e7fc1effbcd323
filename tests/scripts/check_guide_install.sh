#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The user guide installed with the program: in share/zentiro/guide beside the bin folder of the
# installed program, where its F1 looks for it, with every picture it shows.
# Usage: check_guide_install.sh CMAKE BUILD_DIR SOURCE_DIR PYTHON
set -eu
cmake=$1
build=$2
top=$3
python=$4
prefix=$(mktemp -d "${TMPDIR:-/tmp}/zentiro-guide-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT

"$cmake" --install "$build" --prefix "$prefix" >/dev/null
[ -x "$prefix/bin/zentiro" ] || { echo "missing: bin/zentiro"; exit 1; }
[ -f "$prefix/share/zentiro/guide/index.html" ] || { echo "missing: share/zentiro/guide/index.html"; exit 1; }
"$python" "$top/tests/scripts/check_guide_page.py" "$prefix/share/zentiro/guide" "$top/docs/guide.ru.md"
# The installed page is the one the build made.
cmp "$build/share/zentiro/guide/index.html" "$prefix/share/zentiro/guide/index.html"
echo "the guide is installed in share/zentiro/guide beside bin/zentiro"
