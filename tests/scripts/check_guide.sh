#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The user guide: linked from the README, naming every menu and every entry of the editor window
# (as the window's code spells them), the three modes and the folder «Странички», quoting the
# windows' captions as the code spells them, and showing only pictures that are in docs/. The README also points to the sample page to open first.
# Usage: check_guide.sh SOURCE_DIR
set -u
top=$1
guide="$top/docs/guide.ru.md"
fail=0
[ -f "$guide" ] || { echo "missing: docs/guide.ru.md"; exit 1; }
grep -q '(docs/guide.ru.md)' "$top/README.md" || { echo "the README does not link docs/guide.ru.md"; fail=1; }
grep -q '(docs/sample/page.htm)' "$top/README.md" || { echo "the README does not point to docs/sample/page.htm"; fail=1; }
[ -f "$top/docs/sample/page.htm" ] || { echo "missing: docs/sample/page.htm"; fail=1; }

# Every caption of the main menu: the top menus and their entries, separators left out, read
# without the mark (&) of the letter that Alt chooses it by.
captions=$(sed -n 's/.*\(topMenu\|entry\)([^"]*"[^"]*", QStringLiteral("\([^"]*\)").*/\2/p' "$top/editor/EditorWindow.cpp" |
           sed 's/&//g' | grep -vx -- '-' | grep -vx 'Edits\|Buttons\|RadioButtons')
[ -n "$captions" ] || { echo "no menu captions found in editor/EditorWindow.cpp"; exit 1; }
newline='
'
saved_ifs=$IFS
IFS=$newline
for caption in $captions; do
  grep -qF -- "$caption" "$guide" || { echo "the guide does not name the menu entry «$caption»"; fail=1; }
done
IFS=$saved_ifs
for word in 'Странички' 'Ручной' 'Програмный' 'Смешаный'; do
  grep -qF -- "$word" "$guide" || { echo "the guide does not mention $word"; fail=1; }
done

# The captions of the windows the guide quotes in «…» (those that end as captions do, with a
# colon or a full stop) stand in the program's code exactly as quoted.
quotes=$(LC_ALL=C.UTF-8 grep -oP '«\p{Cyrillic}[^«»]*[:.]»' "$guide" | sed 's/^«//; s/»$//' | sort -u)
IFS=$newline
for quote in $quotes; do
  escaped=$(printf '%s' "$quote" | sed 's/\\/\\\\/g')
  grep -rqF -- "$escaped" "$top/dialogs" "$top/widgets" "$top/editor" "$top/core" ||
    { echo "the guide quotes «$quote», which no window shows"; fail=1; }
done
IFS=$saved_ifs

# Pictures: each one the guide shows is in docs/.
for picture in $(grep -o '](\([^)]*\.png\))' "$guide" | sed 's/^](\(.*\))$/\1/'); do
  [ -f "$top/docs/$picture" ] || { echo "the guide shows a missing picture: $picture"; fail=1; }
done
[ "$fail" -eq 0 ] && echo "the guide names every menu entry, quotes the captions as they are and shows only pictures in docs/"
exit $fail
