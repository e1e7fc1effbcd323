#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The cost of the recovery copy as the user feels it: the keystroke rows of the page shapes, a
# dialog's OK (an append, painted) and a typed character at 1M lines, each with the copy kept and
# with it off (ZENTIRO_RECOVERY_OFF), side by side, and the bytes the copy takes per keystroke in
# a 50 MB line. Prints a Markdown table.
# Usage: bench/recovery.sh BUILD_DIR (a build with -DZENTIRO_BENCH=ON)   SHAPES="current longline"
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:?usage: bench/recovery.sh BUILD_DIR}
DRIVER="$BUILD/bench/gui_driver"
. "$ROOT/bench/shapes.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_STATE_HOME="$work/state"

value() { awk -v k="$1" '$1 == k { print $2 }' "$2"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", (b > 0 ? a / b : 0) }'; }

echo "| row | copy kept | copy off | kept / off |"
echo "|---|---|---|---|"
for shape in ${SHAPES:-current longline lines100}; do
  "make_page_$shape" "$work/page.htm"
  label=$(eval echo "\$label_$shape")
  for mode in on off; do
    if [ "$mode" = off ]; then
      ZENTIRO_RECOVERY_OFF=1 "$DRIVER" shape "$work/page.htm" "$work/saved.htm" >"$work/$mode.txt"
    else
      "$DRIVER" shape "$work/page.htm" "$work/saved.htm" >"$work/$mode.txt"
    fi
  done
  for key in keystroke_ms keystroke_max_ms keystroke_end_ms keystroke_end_max_ms; do
    on=$(value "$key" "$work/on.txt"); off=$(value "$key" "$work/off.txt")
    echo "| $label: $key | $on | $off | $(ratio "$on" "$off") |"
  done
  rm -f "$work/page.htm" "$work/saved.htm"
done
for mode in on off; do
  if [ "$mode" = off ]; then
    ZENTIRO_RECOVERY_OFF=1 "$DRIVER" ops 1000000 200 >"$work/ops-$mode.txt"
  else
    "$DRIVER" ops 1000000 200 >"$work/ops-$mode.txt"
  fi
done
for row in "append_us:an append, as a dialog's OK makes (us)" "typed_us:a typed character (us)"; do
  key=${row%%:*}
  on=$(value "$key" "$work/ops-on.txt"); off=$(value "$key" "$work/ops-off.txt")
  echo "| 1M lines: ${row#*:} | $on | $off | $(ratio "$on" "$off") |"
done
