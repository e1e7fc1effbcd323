#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Find and replace against grep and sed on the same files, in one run: a word's matches counted
# in the 1M-line page (the case ignored, and kept, against `grep -c -F -i` and `grep -c -F`), a
# regular expression's (against `grep -c -E`), the first match near the page's end from its top,
# a match near the end of one 50 MB line, a keystroke in the find field (against the keystroke
# goal: 2 x a keystroke in the code view on 100-byte lines, taken in the same run), and replace
# all of 100,000 matches (against `sed`), one undo step, with the memory it took. Every grep and
# sed runs in the C locale, where a byte is a character, as in the Windows-1251 page; each
# matching line holds one match, so that a line count is the match count. Prints a Markdown table.
# Usage: bench/find.sh BUILD_DIR (a build with -DZENTIRO_BENCH=ON)
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:?usage: bench/find.sh BUILD_DIR}
B=$BUILD/bench
. "$ROOT/bench/shapes.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_STATE_HOME="$work/state" LC_ALL=C
RUNS=${FIND_RUNS:-5}

value() { awk -v k="$1" '$1 == k { print $2 }' "$2"; }
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print "" }'; }
# The time of a command by the shell's clock, its output into a file: GNU grep stops at its first
# match when its output is /dev/null.
ms() { local t0=$EPOCHREALTIME; "$@" >"$work/out" 2>&1; local t1=$EPOCHREALTIME; echo "($t1 - $t0) * 1000" | bc; }
runs() { for i in $(seq "$RUNS"); do ms "$@"; done | median; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", (b > 0 ? a / b : 0) }'; }
pass() { awk -v v="$1" -v l="$2" 'BEGIN { print (v <= l ? "PASS" : "FAIL") }'; }

echo "making the pages in $work" >&2
make_page_current "$work/current.htm"
make_page_longline "$work/longline.htm"
make_page_lines100 "$work/lines100.htm"
make_replace_page "$work/replace.htm"
for f in current longline replace; do cat "$work/$f.htm" >/dev/null; done

echo "ours" >&2
"$B/find_driver" page "$work/current.htm" >"$work/page.txt"
"$B/find_driver" longline "$work/longline.htm" >"$work/long.txt"
"$B/find_driver" replace "$work/replace.htm" >"$work/replace.txt"
"$B/gui_driver" shape "$work/lines100.htm" "$work/saved.htm" >"$work/lines100.txt"
rm -f "$work/saved.htm"

echo "grep and sed" >&2
grep_i=$(runs grep -c -F -i main "$work/current.htm")
grep_f=$(runs grep -c -F Main "$work/current.htm")
grep_e=$(runs grep -c -E 'Ma[a-z]+ page' "$work/current.htm")
grep_count=$(grep -c -F Main "$work/current.htm")
sed_ms=$(for i in $(seq "$RUNS"); do ms sh -c "sed 's/Main/Home/g' '$work/replace.htm' >'$work/sed.out'"; done | median)
sed_count=$(grep -c -F Main "$work/replace.htm")

row() { echo "| $1 | $2 | $3 | $4 | $5 | $6 |"; }
goal() {  # figure ours comparison-name comparison limit
  local r; r=$(ratio "$2" "$4"); row "$1" "$2" "$3 $4" "$r" "<= $5" "$(pass "$r" "$5")"
}
echo "| Figure | Ours | Comparison | Ratio | Goal | Pass |"
echo "|---|---|---|---|---|---|"
matches=$(value count_matches "$work/page.txt")
goal "Count a word's matches, case ignored, 1M-line page (ms; $matches matches, grep counts $grep_count lines)" \
  "$(value count_ms "$work/page.txt")" "grep -c -F -i" "$grep_i" 1.5
goal "Count a word's matches, case kept, 1M-line page (ms)" "$(value count_case_ms "$work/page.txt")" "grep -c -F" "$grep_f" 1.5
goal "Count a regular expression's matches, 1M-line page (ms)" "$(value regex_ms "$work/page.txt")" "grep -c -E" "$grep_e" 2
near=$(value first_near_end_ms "$work/page.txt")
row "First match near the end of the 1M-line page, from the top, shown (ms)" "$near" "-" "-" "<= 50 ms" "$(pass "$near" 50)"
long=$(value long_line_near_end_ms "$work/long.txt")
goal "First match near the end of one 50 MB line, from the top, shown (ms)" "$long" "short lines" "$near" 2
key100=$(value keystroke_ms "$work/lines100.txt")
goal "Keystroke in the find field, painted, 1M-line page (ms)" "$(value find_keystroke_ms "$work/page.txt")" \
  "code view on 100-byte lines" "$key100" 2
goal "Keystroke in the find field, the longest of 200 (ms)" "$(value find_keystroke_max_ms "$work/page.txt")" \
  "code view on 100-byte lines, longest" "$(value keystroke_max_ms "$work/lines100.txt")" 2
replaced=$(value replaced "$work/replace.txt")
goal "Replace all, $replaced matches (sed's lines: $sed_count), painted (ms)" "$(value replace_all_ms "$work/replace.txt")" \
  "sed s///g" "$sed_ms" 2
steps=$(value replace_undo_steps "$work/replace.txt")
row "Replace all: undo steps it makes" "$steps" "-" "-" "1" "$(awk -v s="$steps" 'BEGIN { print (s == 1 ? "PASS" : "FAIL") }')"
peak=$(value replace_extra_peak_ratio "$work/replace.txt")
row "Replace all: peak memory beyond what was resident / file" "$peak" "-" "-" "< 1 (no second copy)" \
  "$(awk -v v="$peak" 'BEGIN { print (v < 1 ? "PASS" : "FAIL") }')"
echo
echo "Undo of the replace all: $(value replace_undo_ms "$work/replace.txt") ms"
