#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The manual pages, English and Russian: each renders without a warning from man and groff, names
# every option that the program's own help lists, and every key of the file menu as the editor
# window's code sets it.
# Usage: check_manual.sh SOURCE_DIR PROGRAM
set -u
top=$1
program=$2
fail=0

# The help's option lines ("  -h, --help     Вывод справки ..."), up to the gap before the text.
options=$(LC_ALL=C.UTF-8 "$program" --help | sed -n 's/^ *\(-[^ ]*\(, -[^ ]*\)*\)  .*/\1/p' | tr ',' ' ')
[ -n "$options" ] || { echo "$program --help lists no option"; exit 1; }
# F5, and Ctrl+N from QKeySequence(Qt::CTRL | Qt::Key_N).
keys=$(sed -n 's/.*QKeySequence(\([^)]*\)).*/\1/p' "$top/editor/EditorWindow.cpp" |
       sed 's/Qt::CTRL *| */Ctrl+/; s/Qt::SHIFT *| */Shift+/; s/Qt::Key_//')
[ -n "$keys" ] || { echo "no keys found in editor/EditorWindow.cpp"; exit 1; }

for page in "$top/docs/man/zentiro.1" "$top/docs/man/zentiro.ru.1"; do
  name=docs/man/$(basename "$page")
  [ -f "$page" ] || { echo "missing: $name"; fail=1; continue; }
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "$name: $warnings"; fail=1; }
  # What the reader sees, without the overstrikes of bold and underlined characters.
  text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$page" 2>/dev/null | sed 's/.\x08//g')
  for option in $options; do
    echo "$text" | grep -qe "\(^\|[ ,]\)$option\([ ,]\|$\)" || { echo "$name does not name the option $option"; fail=1; }
  done
  for key in $keys; do
    echo "$text" | grep -qF -- "$key" || { echo "$name does not name the key $key"; fail=1; }
  done
  for file in 'Странички/Begin.Htm' 'recovery/' 'dropped/' 'saves/' 'XDG_STATE_HOME'; do
    echo "$text" | grep -qF -- "$file" || { echo "$name does not name $file"; fail=1; }
  done
done
[ "$fail" -eq 0 ] && echo "both manual pages render cleanly and name every option, key and file"
exit $fail
