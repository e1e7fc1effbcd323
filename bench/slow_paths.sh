#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The commands that work on a whole large page at once, in the real window (slow_paths, offscreen),
# each against its goal, in one run: a paste of 50 MB (the longest pause in painting, the busy
# cursor, the peak memory beyond what was resident against the text), Ctrl+A and Delete on the
# 200 MB page and its undo (the pauses, the resident memory after the undo against before), a
# Cyrillic letter typed at the start of a 30 MB UTF-8 line of Cyrillic and emoji (the CPU the
# process spends on it, what it leaves for later included, against a small page), and the true
# colours after Ctrl+End (against `cat` of the page, warm); and the peak memory of a page of ten
# million one-byte lines (`gui_driver shape`, once: typing, Ctrl+End, a copy and a save). Medians
# of RUNS runs, each in a fresh process. Prints a Markdown table.
# Usage: bench/slow_paths.sh BUILD_DIR (a build with -DZENTIRO_BENCH=ON)
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:?usage: bench/slow_paths.sh BUILD_DIR}
B=$BUILD/bench
. "$ROOT/bench/shapes.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_STATE_HOME="$work/state"
RUNS=${SLOW_RUNS:-3}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print "" }'; }
ms() { local t0=$EPOCHREALTIME; "$@" >/dev/null 2>&1; local t1=$EPOCHREALTIME; echo "($t1 - $t0) * 1000" | bc; }
# field NAME MODE ARG: the median of NAME over RUNS runs of slow_paths MODE ARG
field() {
  for i in $(seq "$RUNS"); do "$B/slow_paths" "$2" "$3" 2>/dev/null | awk -v k="$1" '$1 == k { print $2 }'; done | median
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", (b > 0 ? a / b : 0) }'; }
verdict() { awk -v v="$1" -v l="$3" -v op="$2" 'BEGIN { ok = (op == "<=") ? v <= l : v < l; print ok ? "PASS" : "FAIL" }'; }
row() { echo "| $1 | $2 | $3 | $4 | $5 | $6 |"; }
goal() {  # figure ours comparison-name comparison op limit
  local r; r=$(ratio "$2" "$4"); row "$1" "$2" "$3 $4" "$r" "$5 $6" "$(verdict "$r" "$5" "$6")"
}
limit() { row "$1" "$2" "$3" "-" "$4 $5" "$(verdict "$2" "$4" "$5")"; }

echo "making the pages in $work" >&2
make_page_lines100 "$work/lines100.htm"
make_page_dense "$work/dense.htm"
make_page_current "$work/current.htm"
"$B/slow_paths" make long8 "$work/long8.htm"
"$B/slow_paths" make small "$work/small.htm"
"$B/slow_paths" make short "$work/short.htm"
for f in lines100 dense current; do cat "$work/$f.htm" >/dev/null; done

echo "paste, delete and undo, keys, jumps" >&2
paste_stall=$(field paste_stall_ms paste 50)
paste_busy=$(field paste_busy_shown paste 50)
paste_peak=$(field paste_extra_peak_ratio paste 50)
paste_after=$(field paste_after_stall_ms paste 50)
del_stall=$(field delete_stall_ms delete "$work/dense.htm")
undo_stall=$(field delete_undo_stall_ms delete "$work/dense.htm")
undo_after=$(field delete_undo_after_stall_ms delete "$work/dense.htm")
undo_rss=$(field rss_after_against_before delete "$work/dense.htm")
key_small=$(field key_cpu_ms keys "$work/small.htm")
key_long=$(field key_cpu_ms keys "$work/long8.htm")
key_long_max=$(field key_cpu_max_ms keys "$work/long8.htm")
declare -A jump cat
for s in lines100 dense current; do
  jump[$s]=$(field jump_colours_first_ms jump "$work/$s.htm")
  cat[$s]=$(for i in 1 2 3 4 5; do ms cat "$work/$s.htm"; done | median)
done

"$B/gui_driver" shape "$work/short.htm" "$work/saved.htm" >"$work/short.txt" 2>/dev/null || true
rm -f "$work/saved.htm" "$work/saved.htm.dd"
short_peak=$(awk '$1 == "peak_beyond_base_ratio" { print $2 }' "$work/short.txt")

echo "| Figure | Ours | Comparison | Ratio | Goal | Pass |"
echo "|---|---|---|---|---|---|"
limit "Paste of 50 MB into a new page: longest pause in painting (ms)" "$paste_stall" \
  "busy cursor $([[ ${paste_busy%%.*} == 1 ]] && echo yes || echo no); in the second after it $paste_after" "<" 100
limit "Paste of 50 MB: peak memory beyond what was resident / text (the clipboard's own text aside)" "$paste_peak" "-" "<=" 2.2
limit "Ctrl+A, Delete on $label_dense: longest pause in painting (ms)" "$del_stall" "-" "<" 50
limit "Its undo: longest pause in painting (ms)" "$undo_stall" "in the second after it $undo_after" "<" 50
limit "Its undo: resident memory after / before the Delete" "$undo_rss" "-" "<=" 1.2
goal "A Cyrillic letter at the start of a 30 MB UTF-8 line of Cyrillic and emoji: CPU per key, with what it leaves for later (ms; the most $key_long_max)" \
  "$key_long" "a small page" "$key_small" "<=" 2
for s in lines100 dense current; do
  L=$(eval echo "\$label_$s")
  goal "$L: Ctrl+End from the top until the true colours are painted (ms)" "${jump[$s]}" "cat" "${cat[$s]}" "<=" 2
done
limit "10,000,000 lines of one byte (30 MB): peak memory beyond the program's own / file (after typing, Ctrl+End, a copy, a save)" \
  "$short_peak" "-" "<" 3
