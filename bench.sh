#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the benchmarks in release mode, makes the page files they need, installs what the
# measurements need when it is missing (as root: the package lists are in tools/setup.sh), runs
# everything and prints one table. Every goal is a ratio of two figures taken in this one run.
#
#   ./bench.sh                   all figures (about a quarter of an hour)
#   RUNS=11 ./bench.sh           more runs of what is watched from outside (default 7, at least 5)
#   STARTUP_RUNS=21 ./bench.sh   more starts of ours and the minimal program, taken in turn, under
#                                Xvfb and offscreen (default 15, at least 5; medians)
#   SHAPE_RUNS=7 ./bench.sh      more runs per page shape: its operations and its cold open
#                                (default 5, at least 5; medians)
#   IDLE_RUNS=7 ./bench.sh       more runs of each idling (default 5, at least 5; medians)
#   SHAPES="current longline"    only these page shapes (bench/shapes.sh has them all)
#   PREVIEW=0 ./bench.sh         without the preview rows (the unclosed-tags page takes minutes)
#   PREVIEW_RUNS=7 ./bench.sh    more runs of the well-formed page's preview (default 5; medians)
#   LIVE=0 ./bench.sh            without the rows of the window beside the editor (about 4 minutes)
#   FIND=0 ./bench.sh            without the find and replace rows (bench/find.sh, against grep and sed)
#   SLOW=0 ./bench.sh            without the rows of commands on a whole large page (bench/slow_paths.sh)
#   BENCH_BUILD=dir              the build folder (default build-benchmarks)
#   BENCH_TYPE=RelWithDebInfo    the build type (default Release), e.g. for a profiler
set -u
cd "$(dirname "$0")"
ROOT=$PWD
BUILD=${BENCH_BUILD:-$ROOT/build-benchmarks}
RUNS=${RUNS:-7}
((RUNS < 5)) && RUNS=5
# A start is over in tens of milliseconds, and this machine's speed moves by a third from one to
# the next: the start-up ratios take more runs than the rest, ours and the minimal program's in turn.
STARTUP_RUNS=${STARTUP_RUNS:-15}
((STARTUP_RUNS < 5)) && STARTUP_RUNS=5
SHAPE_RUNS=${SHAPE_RUNS:-5}
((SHAPE_RUNS < 5)) && SHAPE_RUNS=5
IDLE_RUNS=${IDLE_RUNS:-5}
((IDLE_RUNS < 5)) && IDLE_RUNS=5
PREVIEW=${PREVIEW:-1}
PREVIEW_RUNS=${PREVIEW_RUNS:-5}
LIVE=${LIVE:-1}
NOTES=()
note() { NOTES+=("$*"); }
IS_ROOT=0
[[ $(id -u) == 0 ]] && IS_ROOT=1

# --- what the measurements need ---------------------------------------------------------------
ZENTIRO_TOP=$ROOT
. "$ROOT/tools/setup.sh"
zentiro_install_missing $zentiro_bench_packages >&2 || note "some packages are missing (see above): their figures are n/a"

. "$ROOT/bench/shapes.sh"
DEFAULT_SHAPES="current lines100 longline dense closing"
if [[ -z ${SHAPES:-} ]]; then
  SHAPES=$DEFAULT_SHAPES
  # Shapes added to bench/shapes.sh later are measured too.
  for f in $(declare -F | awk '{ print $3 }' | sed -n 's/^make_page_//p'); do
    [[ " $SHAPES " == *" $f "* ]] || SHAPES+=" $f"
  done
fi

echo "building in $BUILD (${BENCH_TYPE:-Release})" >&2
zentiro_build "$BUILD" -DCMAKE_BUILD_TYPE="${BENCH_TYPE:-Release}" -DZENTIRO_BENCH=ON -DZENTIRO_TESTS=OFF \
  -- zentiro core_bench gui_driver find_driver qt_minimal map_watch preview_yardstick picture_thumbnails \
  >/dev/null || exit 1
B=$BUILD/bench

TMP=$(mktemp -d /tmp/zentiro-bench.XXXXXX)
XVFB_PID=
cleanup() {
  [[ -n $XVFB_PID ]] && kill "$XVFB_PID" 2>/dev/null
  rm -rf "$TMP"
}
trap cleanup EXIT

# --- page files -------------------------------------------------------------------------------
echo "making the page files in $TMP" >&2
for s in $SHAPES; do "make_page_$s" "$TMP/$s.htm"; done
[[ -e $TMP/current.htm ]] || make_page_current "$TMP/current.htm"
LARGE=$TMP/current.htm
LARGE_BYTES=$(stat -c %s "$LARGE")
UTF8=$TMP/utf8.htm  # the UTF-8 page, when its shape is measured
UTF8_BYTES=$([[ -e $UTF8 ]] && stat -c %s "$UTF8")
head -c 5000 "$LARGE" >"$TMP/small.htm"
printf '<HTML>\r\n<P>A small page</P>\r\n</HTML>\r\n' >"$TMP/warm.htm"

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print "" }'; }
field() { awk -v k="$1" '$1 == k { print $2; exit }'; }
# fieldmed NAME FILES...: the median of a field over several runs' outputs
fieldmed() { local k=$1; shift; for f in "$@"; do field "$k" <"$f"; done | median; }
# ms COMMAND...: the time of one command by the shell's own clock (its start counted)
ms() { local t0=$EPOCHREALTIME; "$@" >/dev/null 2>&1; local t1=$EPOCHREALTIME; echo "($t1 - $t0) * 1000" | bc; }
drop_caches() { sync; echo 3 >/proc/sys/vm/drop_caches; }

# --- the core ---------------------------------------------------------------------------------
echo "core benchmarks" >&2
ZENTIRO_BENCH_PAGE=$LARGE "$B/core_bench" --benchmark_format=csv --benchmark_min_time=0.3 >"$TMP/core.csv" 2>/dev/null
core() {  # name -> time in microseconds
  awk -F, -v n="\"$1\"" '$1 == n { t = $3; u = $5; f = (u == "ns") ? 0.001 : (u == "ms") ? 1000 : (u == "s") ? 1e6 : 1; print t * f }' "$TMP/core.csv"
}
cat "$LARGE" >/dev/null  # in the page cache for wc as for us
wc_ms=$(for i in 1 2 3 4 5 6 7; do ms wc -l "$LARGE"; done | median | awk '{ printf "%.3f", $1 }')

# --- an X server for the programs watched from outside ---------------------------------------
DISPLAY_NO=$((90 + RANDOM % 100))
if command -v Xvfb >/dev/null; then
  Xvfb ":$DISPLAY_NO" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  for i in $(seq 50); do [[ -e /tmp/.X11-unix/X$DISPLAY_NO ]] && break; sleep 0.1; done
fi
X=(env DISPLAY=":$DISPLAY_NO" QT_QPA_PLATFORM=xcb HOME="$TMP/home" XDG_CONFIG_HOME="$TMP/home/.config" NO_AT_BRIDGE=1)
mkdir -p "$TMP/home/.config"
have_x() { [[ -n $XVFB_PID && -x $B/map_watch ]]; }
if have_x; then GUI=("${X[@]}"); else GUI=(env QT_QPA_PLATFORM=offscreen); fi

# set_median VAR VALUES...: the median of the values into the variable VAR
set_median() { local var=$1; shift; printf -v "$var" '%s' "$(printf '%s\n' "$@" | median)"; }

# medians RUNS FIELD_A VAR_A FIELD_B VAR_B MAP_WATCH_ARGS...: map_watch run RUNS times with the
# arguments; the medians of the two fields of its output into the variables VAR_A and VAR_B
medians() {
  local runs=$1 field_a=$2 var_a=$3 field_b=$4 var_b=$5; shift 5
  local as=() bs=() out
  for i in $(seq "$runs"); do
    out=$("${X[@]}" "$B/map_watch" "$@" 2>/dev/null) || continue
    as+=("$(field "$field_a" <<<"$out")")
    bs+=("$(field "$field_b" <<<"$out")")
  done
  set_median "$var_a" "${as[@]}"
  set_median "$var_b" "${bs[@]}"
}

# watch NAME RUNS PROGRAM ARGS...: medians of map_ms and peak_rss_kb into $NAME_map / $NAME_kb
watch_start() {
  local name=$1 runs=$2; shift 2
  "${X[@]}" "$B/map_watch" --settle 1000 -- "$@" >/dev/null 2>&1  # first run: caches and config files
  medians "$runs" map_ms "${name}_map" peak_rss_kb "${name}_kb" --settle 1000 -- "$@"
}

# watch_pair RUNS NAME_A PROGRAM_A NAME_B PROGRAM_B: as watch_start for two programs, their starts
# taken in turn, so that a slower stretch of the machine falls on both alike
watch_pair() {
  local runs=$1 a=$2 pa=$3 b=$4 pb=$5 i out
  local a_ms=() a_kb=() b_ms=() b_kb=()
  "${X[@]}" "$B/map_watch" --settle 1000 -- "$pa" >/dev/null 2>&1
  "${X[@]}" "$B/map_watch" --settle 1000 -- "$pb" >/dev/null 2>&1
  for i in $(seq "$runs"); do
    if out=$("${X[@]}" "$B/map_watch" --settle 1000 -- "$pa" 2>/dev/null); then
      a_ms+=("$(field map_ms <<<"$out")"); a_kb+=("$(field peak_rss_kb <<<"$out")")
    fi
    if out=$("${X[@]}" "$B/map_watch" --settle 1000 -- "$pb" 2>/dev/null); then
      b_ms+=("$(field map_ms <<<"$out")"); b_kb+=("$(field peak_rss_kb <<<"$out")")
    fi
  done
  set_median "${a}_map" "${a_ms[@]}"
  set_median "${a}_kb" "${a_kb[@]}"
  set_median "${b}_map" "${b_ms[@]}"
  set_median "${b}_kb" "${b_kb[@]}"
}

# settle NAME RUNS PROGRAM ARGS...: from the spawn until the CPU time stood still for 0.5 s,
# watched from outside; medians of the time and of the resident memory then into $NAME_busy / $NAME_rss
settle() {
  local name=$1 runs=$2; shift 2
  medians "$runs" busy_until_ms "${name}_busy" rss_kb "${name}_rss" --busy --settle 0 -- "$@"
}

# idle_watch SECONDS [FILE]: ours with every window shown once, FILE open (else a new page), the
# focus in the code view and the cursor blinking, idling, watched from outside; prints
# "idle_cpu_percent P" and "blinking 0|1"
idle_watch() {
  local seconds=$1 ready=$TMP/ready.$RANDOM
  shift
  ZENTIRO_BENCH_READY=$ready "${X[@]}" "$B/map_watch" --wait-file "$ready" --settle 1000 --idle "$seconds" \
    -- "$B/gui_driver" idle-child "$@" 2>/dev/null | grep idle_cpu_percent
  [[ -e $ready ]] && cat "$ready" || echo "blinking 0"
  rm -f "$ready"
}

# idle_median SECONDS [FILE]: idle_watch IDLE_RUNS times; prints the median "idle_cpu_percent P",
# and "blinking 1" only if the cursor blinked in every run
idle_median() {
  local out vals=() blinked=1 i
  for i in $(seq "$IDLE_RUNS"); do
    out=$(idle_watch "$@")
    vals+=("$(field idle_cpu_percent <<<"$out")")
    [[ $(field blinking <<<"$out") == 1 ]] || blinked=0
  done
  echo "idle_cpu_percent $(printf '%s\n' "${vals[@]}" | grep . | median)"
  echo "blinking $blinked"
}

ours_map= ; ours_kb= ; minimal_map= ; minimal_kb= ; fp_map= ; fp_kb= ; bf_map= ; bf_kb=
fp_idle= ; fp_busy= ; fp_rss= ; ours_busy= ; ours_rss= ; idle=
ours8_busy= ; ours8_rss= ; fp8_busy= ; fp8_rss=
if have_x; then
  echo "start-up under Xvfb (window mapped), ours and the minimal program in turn, $STARTUP_RUNS runs each" >&2
  watch_pair "$STARTUP_RUNS" ours "$BUILD/bin/zentiro" minimal "$B/qt_minimal"
  echo "the 50 MB page from the start until settled, ours and FeatherPad, $RUNS runs each" >&2
  settle ours "$RUNS" "$B/gui_driver" open-child "$LARGE"
  if [[ -e $UTF8 ]]; then
    echo "the UTF-8 page from the start until settled, ours and FeatherPad, $RUNS runs each" >&2
    settle ours8 "$RUNS" "$B/gui_driver" open-child "$UTF8"
  fi
  echo "idling, every window shown once, focus in the code view" >&2
  idle=$(idle_median 10)
  if command -v featherpad >/dev/null; then
    watch_start fp "$RUNS" featherpad --standalone
    fp_idle=$(for i in $(seq "$IDLE_RUNS"); do
      "${X[@]}" "$B/map_watch" --settle 2000 --idle 10 -- featherpad --standalone "$TMP/small.htm" 2>/dev/null | field idle_cpu_percent
    done | median)
    settle fp "$RUNS" featherpad --standalone "$LARGE"
    [[ -e $UTF8 ]] && settle fp8 "$RUNS" featherpad --standalone "$UTF8"
  else
    note "FeatherPad not installed: its figures are n/a"
  fi
  if command -v bluefish >/dev/null; then
    watch_start bf "$RUNS" bluefish -n
  else
    note "Bluefish not installed: its figures are n/a"
  fi
else
  note "no Xvfb or map_watch (libxcb1-dev): what is watched from outside is n/a"
fi

echo "our window: start-up probe, per-operation costs" >&2
probe=$(env QT_QPA_PLATFORM=offscreen "$B/gui_driver" startup "$STARTUP_RUNS" "$B/qt_minimal" 2>/dev/null)
ops1k=$("${GUI[@]}" "$B/gui_driver" ops 1000 2>/dev/null)
ops1m=$("${GUI[@]}" "$B/gui_driver" ops 1000000 2>/dev/null)
# A UTF-8 page of Cyrillic text, Cyrillic letters typed into it.
ops1k8=$("${GUI[@]}" "$B/gui_driver" ops 1000 200 utf-8 2>/dev/null)
ops1m8=$("${GUI[@]}" "$B/gui_driver" ops 1000000 200 utf-8 2>/dev/null)

# --- page shapes ------------------------------------------------------------------------------
for s in $SHAPES; do
  file=$TMP/$s.htm
  echo "page shape: $s ($SHAPE_RUNS runs)" >&2
  cat "$file" >/dev/null
  printf -v "cat_$s" '%s' "$(for i in 1 2 3 4 5 6 7; do ms cat "$file"; done | median)"
  # dd three times in a row from the shell, each over the file the one before wrote: for the notes.
  # The save's goal is against the dd the driver runs right after each save (dd_ms).
  printf -v "ddshell_$s" '%s' "$(for i in 1 2 3; do rm -f "$TMP/dd.out"; ms dd if="$file" of="$TMP/dd.out" bs=1M conv=fsync; done | median)"
  rm -f "$TMP/dd.out"
  outs=()
  for i in $(seq "$SHAPE_RUNS"); do
    "${GUI[@]}" "$B/gui_driver" shape "$file" "$TMP/saved.htm" >"$TMP/shape.$s.$i" 2>/dev/null
    outs+=("$TMP/shape.$s.$i")
    rm -f "$TMP/saved.htm"
  done
  for k in open_first_screen_ms open_range_known_ms paint_ms keystroke_ms keystroke_max_ms keystroke_end_ms ctrl_end_ms save_ms \
           save_extra_peak_ratio save_stall_ms save_busy_shown peak_ratio peak_beyond_base_ratio copy_ms copy_extra_peak_ratio copy_stall_ms \
           copy_busy_shown focus_blinking typed_cyrillic dd_ms; do
    printf -v "${k}_$s" '%s' "$(fieldmed "$k" "${outs[@]}")"
  done
  if ((IS_ROOT)); then
    cold=() catcold=()
    for i in $(seq "$SHAPE_RUNS"); do
      # The driver drops the page cache itself once its windows are up, just before the open.
      cold+=("$("${GUI[@]}" "$B/gui_driver" shape "$file" "$TMP/saved.htm" cold 2>/dev/null | field open_first_screen_ms)")
      drop_caches
      cat /dev/null  # cat itself in memory, the file not
      catcold+=("$(ms cat "$file")")
    done
    printf -v "cold_$s" '%s' "$(printf '%s\n' "${cold[@]}" | median)"
    printf -v "catcold_$s" '%s' "$(printf '%s\n' "${catcold[@]}" | median)"
  fi
  if have_x; then
    out=$(idle_median 5 "$file")
    printf -v "idle_$s" '%s' "$(field idle_cpu_percent <<<"$out")"
    printf -v "idleblink_$s" '%s' "$(field blinking <<<"$out")"
  fi
done
((IS_ROOT)) || note "not root: the page cache cannot be dropped, the cold-cache rows are n/a"

# --- the preview ------------------------------------------------------------------------------
pv_wellformed= ; pv_wellformed_y= ; pv_unclosed= ; pv_unclosed_y= ; pv_mem=()
if ((PREVIEW)); then
  for p in wellformed unclosed; do
    # The well-formed page takes seconds: the median of PREVIEW_RUNS runs of each, taken
    # alternately; the unclosed one takes the engine most of a minute, and is run once.
    runs=$PREVIEW_RUNS
    [[ $p == unclosed ]] && runs=1
    echo "preview of the 5 MB $p page, ours and the engine from its file: address, $runs runs each" >&2
    "make_preview_$p" "$TMP/preview-$p.htm"
    os=() ys=()
    for i in $(seq "$runs"); do
      cp "$TMP/preview-$p.htm" "$TMP/ours-$p.htm"  # the preview writes the page back into its file
      cp "$TMP/warm.htm" "$TMP/ours-warm.htm"
      o=$("${GUI[@]}" "$B/gui_driver" preview "$TMP/ours-warm.htm" "$TMP/ours-$p.htm" 2>/dev/null)
      y=$("${GUI[@]}" "$B/preview_yardstick" "$TMP/warm.htm" "$TMP/preview-$p.htm" 2>/dev/null)
      os+=("$(field preview_ms <<<"$o")")
      ys+=("$(field yardstick_preview_ms <<<"$y")")
    done
    printf -v "pv_$p" '%s' "$(printf '%s\n' "${os[@]}" | median)"
    printf -v "pv_${p}_y" '%s' "$(printf '%s\n' "${ys[@]}" | median)"
    pv_mem+=("$p: engine processes' peak $(field preview_renderer_hwm_kb <<<"$o") kB ours, $(field yardstick_renderer_hwm_kb <<<"$y") kB direct; engine CPU $(field preview_engine_cpu_ms <<<"$o") ms ours, $(field yardstick_engine_cpu_ms <<<"$y") ms direct")
  done
else
  note "PREVIEW=0: the preview rows are n/a"
fi

# --- thumbnails -------------------------------------------------------------------------------
echo "thumbnails of a 50-megapixel JPEG, of the same file cut short and of noise" >&2
thumbs=$("${GUI[@]}" "$B/picture_thumbnails" "$TMP" 2>/dev/null)

# --- the window beside the editor -------------------------------------------------------------
live_sample= ; live_five= ; live_large=
if ((LIVE)); then
  # The sample page with its picture, the 5 MB well-formed page, and the 50 MB page (keystrokes
  # only: the engine takes minutes over 50 MB of unclosed tags). The window writes no file.
  mkdir -p "$TMP/live"
  cp -r "$ROOT/docs/sample/." "$TMP/live/"
  [[ -e $TMP/preview-wellformed.htm ]] || make_preview_wellformed "$TMP/preview-wellformed.htm"
  cp "$TMP/preview-wellformed.htm" "$TMP/live/five.htm"
  echo "the window beside the editor: the sample page, the 5 MB page, the 50 MB page" >&2
  live_sample=$("${GUI[@]}" "$B/gui_driver" live "$TMP/live/page.htm" 5 2>/dev/null)
  live_five=$("${GUI[@]}" "$B/gui_driver" live "$TMP/live/five.htm" 10 2>/dev/null)
  live_large=$("${GUI[@]}" "$B/gui_driver" live "$LARGE" 1 keys 2>/dev/null)
else
  note "LIVE=0: the rows of the window beside the editor are n/a"
fi

# --- the first content of a long page -------------------------------------------------------
fc_ours= ; fc_ours_y= ; fc_whole= ; fc_whole_y=
if ((PREVIEW)); then
  # A 20 MB page of the well-formed lines: when its first content is painted, and when it is
  # loaded and laid out, in the tab and in the engine from its file: address; the median of
  # PREVIEW_RUNS runs of each, taken alternately.
  echo "first content of a 20 MB page, ours and the engine from its file: address, $PREVIEW_RUNS runs each" >&2
  awk 'BEGIN {
    printf "<HTML>\r\n<Head><Title>Benchmark</Title></Head>\r\n<Body BgColor=\"Silver\">\r\n"
    while (n < 20000000) {
      s = sprintf("<P><Font Color=\"Red\" Size=\"3\">Paragraph %d of the page, some words to lay out.</Font> <A Href=\"index.htm\">Main page</A></P>\r\n", i++)
      printf "%s", s; n += length(s)
    }
    printf "</Body>\r\n</HTML>\r\n"
  }' >"$TMP/preview-twenty.htm"
  fo=() fy=() wo=() wy=()
  for i in $(seq "$PREVIEW_RUNS"); do
    cp "$TMP/preview-twenty.htm" "$TMP/ours-twenty.htm"
    cp "$TMP/warm.htm" "$TMP/ours-warm.htm"
    o=$("${GUI[@]}" "$B/gui_driver" preview "$TMP/ours-warm.htm" "$TMP/ours-twenty.htm" 2>/dev/null)
    y=$("${GUI[@]}" "$B/preview_yardstick" "$TMP/warm.htm" "$TMP/preview-twenty.htm" 2>/dev/null)
    fo+=("$(field preview_first_content_ms <<<"$o")") wo+=("$(field preview_ms <<<"$o")")
    fy+=("$(field yardstick_first_content_ms <<<"$y")") wy+=("$(field yardstick_preview_ms <<<"$y")")
  done
  set_median fc_ours "${fo[@]}"; set_median fc_ours_y "${fy[@]}"
  set_median fc_whole "${wo[@]}"; set_median fc_whole_y "${wy[@]}"
  note "20 MB page, first content (ms): ours ${fo[*]}, the engine ${fy[*]}; loaded and laid out: ours ${wo[*]}, the engine ${wy[*]}"
fi

# --- the table --------------------------------------------------------------------------------
calc() { [[ -n $1 && -n $2 ]] && echo "scale=6; $1" | bc -l 2>/dev/null | awk '{ printf "%.4g", $1 }'; }
ratio() { [[ -n $1 && -n $2 && $2 != 0 ]] && calc "$1 / $2" x || echo "n/a"; }
verdict() {  # value op limit
  [[ -z $1 || $1 == n/a ]] && { echo "n/a"; return; }
  awk -v v="$1" -v l="$3" -v op="$2" 'BEGIN { ok = (op == "<=") ? v <= l : (op == "<") ? v < l : v == l; print ok ? "PASS" : "FAIL" }'
}
both() { [[ $1 == n/a || $2 == n/a ]] && echo n/a || { [[ $1 == PASS && $2 == PASS ]] && echo PASS || echo FAIL; }; }
or_na() { [[ -n ${1:-} ]] && echo "$1" || echo "n/a"; }
get() { local v="$1"; echo "${!v:-}"; }
yes_no() { case ${1:-} in 1|1.000) echo yes ;; 0|0.000) echo no ;; *) echo n/a ;; esac; }
rows=()
row() { rows+=("$1|$2|$3|$4|$5|$6"); }
# goal FIGURE OURS COMPARISON-NAME COMPARISON OP LIMIT: a row whose goal is the ratio ours / comparison
goal() {
  local r; r=$(ratio "$2" "$4")
  row "$1" "$(or_na "$2")" "$3 $(or_na "$4")" "$r" "$5 $6" "$(verdict "$r" "$5" "$6")"
}
# limit FIGURE OURS COMPARISON OP LIMIT: a row whose goal is a limit on our own figure
limit() { row "$1" "$(or_na "$2")" "$3" "-" "$4 $5" "$(verdict "$2" "$4" "$5")"; }

goal "Start-up to window mapped, Xvfb (ms)" "$ours_map" "minimal Qt" "$minimal_map" "<=" 1.3
p_ours=$(field startup_ms <<<"$probe"); p_min=$(field startup_minimal_ms <<<"$probe")
goal "Start-up to first frame, offscreen (ms)" "$p_ours" "minimal Qt" "$p_min" "<=" 1.3
goal "Start-up vs FeatherPad (ms)" "$ours_map" "FeatherPad" "$fp_map" "<" 1
goal "Start-up vs Bluefish (ms)" "$ours_map" "Bluefish" "$bf_map" "<" 1
web=$(field startup_webengine_loaded <<<"$probe"); web=${web%%.*}
row "Web engine loaded at start-up" "$([[ $web == 0 ]] && echo no || echo yes)" "-" "-" "no" "$([[ $web == 0 ]] && echo PASS || echo FAIL)"
ours_mb=$(calc "${ours_kb:-} / 1024" "${ours_kb:-}"); fp_mb=$(calc "${fp_kb:-} / 1024" "${fp_kb:-}")
goal "Peak memory at start-up (MB)" "$ours_mb" "FeatherPad" "$fp_mb" "<=" 1
i_ours=$(field idle_cpu_percent <<<"$idle")
row "Idle 10 s, every window shown once, focus in the code view, cursor blinking: $(yes_no "$(field blinking <<<"$idle")") (% of a core, from outside, median of $IDLE_RUNS)" \
  "$(or_na "$i_ours")" "FeatherPad $(or_na "$fp_idle")" "$(ratio "$i_ours" "$fp_idle")" "< 0.1 %" "$(verdict "$i_ours" "<" 0.1)"
open_us=$(core "BM_OpenFile/1000000"); open_ms=$(calc "$open_us / 1000" "$open_us")
goal "Open 50 MB into the model + closing scan (ms)" "$open_ms" "wc -l" "$wc_ms" "<=" 3
r=$(ratio "$ours_busy" "$fp_busy")
row "50 MB page from spawn until settled, colours read (ms, from outside, median of $RUNS)" "$(or_na "$ours_busy")" \
  "FeatherPad $(or_na "$fp_busy")" "$r" "< 1, <= 2000 ms" "$(both "$(verdict "$r" "<" 1)" "$(verdict "$ours_busy" "<=" 2000)")"
rss=$(calc "${ours_rss:-} * 1024 / $LARGE_BYTES" "${ours_rss:-}"); fp_rss_ratio=$(calc "${fp_rss:-} * 1024 / $LARGE_BYTES" "${fp_rss:-}")
goal "Resident memory / file size once settled, 50 MB page" "$rss" "FeatherPad" "$fp_rss_ratio" "<" 1
if [[ -e $UTF8 ]]; then
  r=$(ratio "$ours8_busy" "$fp8_busy")
  row "$label_utf8 from spawn until settled, colours read (ms, from outside, median of $RUNS)" "$(or_na "$ours8_busy")" \
    "FeatherPad $(or_na "$fp8_busy"); Windows-1251 page $(or_na "$ours_busy")" "$r" "< 1, <= 2000 ms" \
    "$(both "$(verdict "$r" "<" 1)" "$(verdict "$ours8_busy" "<=" 2000)")"
  rss8=$(calc "${ours8_rss:-} * 1024 / $UTF8_BYTES" "${ours8_rss:-}"); fp8_rss_ratio=$(calc "${fp8_rss:-} * 1024 / $UTF8_BYTES" "${fp8_rss:-}")
  goal "Resident memory / file size once settled, UTF-8 page" "$rss8" "FeatherPad" "$fp8_rss_ratio" "<" 1
fi
a1=$(field append_us <<<"$ops1k"); a2=$(field append_us <<<"$ops1m")
goal "Append, model + view, 1M vs 1K lines (us)" "$a2" "1K lines" "$a1" "<=" 2
t1=$(field typed_us <<<"$ops1k"); t2=$(field typed_us <<<"$ops1m")
goal "Typed character mid-page, 1M vs 1K lines (us)" "$t2" "1K lines" "$t1" "<=" 2
t18=$(field typed_us <<<"$ops1k8"); t28=$(field typed_us <<<"$ops1m8")
goal "Typed Cyrillic letter mid-page, UTF-8, 1M vs 1K lines (us)" "$t28" "1K lines" "$t18" "<=" 2
goal "Append, model only, 1M vs 1K lines (us)" "$(core "BM_Append/1000000")" "1K lines" "$(core "BM_Append/1000")" "<=" 2

# Per shape; the costs per line against the page of 100-byte lines.
REF=lines100
for s in $SHAPES; do
  L=$(get "label_$s"); [[ -n $L ]] || L=$s
  goal "$L: open until the first screen (ms)" "$(get "open_first_screen_ms_$s")" "cat" "$(get "cat_$s")" "<=" 4
  goal "$L: open until the first screen, cold cache (ms)" "$(get "cold_$s")" "cat, cold" "$(get "catcold_$s")" "<=" 4
  if [[ $s != "$REF" ]]; then
    K=; [[ $(yes_no "$(get "typed_cyrillic_$s")") == yes ]] && K=", a Cyrillic letter"
    goal "$L: keystroke$K at a line's start, painted (ms)" "$(get "keystroke_ms_$s")" "100-byte lines" "$(get "keystroke_ms_$REF")" "<=" 2
    goal "$L: keystroke$K at a line's end, painted (ms)" "$(get "keystroke_end_ms_$s")" "100-byte lines" "$(get "keystroke_end_ms_$REF")" "<=" 2
    goal "$L: paint of the screen (ms)" "$(get "paint_ms_$s")" "100-byte lines" "$(get "paint_ms_$REF")" "<=" 2
    goal "$L: Ctrl+End, painted (ms)" "$(get "ctrl_end_ms_$s")" "100-byte lines" "$(get "ctrl_end_ms_$REF")" "<=" 2
  fi
  limit "$L: idle 5 s, focus in the code view, cursor blinking: $(yes_no "$(get "idleblink_$s")") (% of a core, from outside, median of $IDLE_RUNS)" "$(get "idle_$s")" "-" "<" 0.1
  limit "$L: peak memory beyond the program's own / file (VmHWM after typing, Ctrl+End, save)" \
    "$(get "peak_beyond_base_ratio_$s")" "with the program's own $(or_na "$(get "peak_ratio_$s")")" "<" 3
  goal "$L: save (ms)" "$(get "save_ms_$s")" "dd conv=fsync, right after" "$(get "dd_ms_$s")" "<=" 1.2
  limit "$L: save, peak memory beyond what was resident / file" "$(get "save_extra_peak_ratio_$s")" "-" "<=" 0.2
  limit "$L: save, longest pause in painting (ms)" "$(get "save_stall_ms_$s")" "busy cursor $(yes_no "$(get "save_busy_shown_$s")")" "<" 500
  limit "$L: copy of the whole page, peak memory beyond what was resident / file" "$(get "copy_extra_peak_ratio_$s")" "its UTF-16 text is 2" "<=" 2.2
  limit "$L: copy of the whole page, longest pause in painting (ms)" "$(get "copy_stall_ms_$s")" "copy $(or_na "$(get "copy_ms_$s")") ms, busy cursor $(yes_no "$(get "copy_busy_shown_$s")")" "<" 500
done

goal "Preview of a 5 MB well-formed page, loaded and laid out (ms)" "$pv_wellformed" "same engine, file:" "$pv_wellformed_y" "<=" 1.3
goal "Preview of 5 MB of unclosed nested tags, loaded and laid out (ms)" "$pv_unclosed" "same engine, file:" "$pv_unclosed_y" "<=" 1.3

for t in "jpeg_50mp:50-megapixel JPEG" "jpeg_cut:50-megapixel JPEG cut to a third" "noise:20 MB of noise named .png"; do
  k=${t%%:*}
  limit "Picture field, thumbnail of a ${t#*:}: longest pause in painting (ms, 5 ms ticks)" \
    "$(field "thumbnail_${k}_longest_pause_ms" <<<"$thumbs")" \
    "shown after $(or_na "$(field "thumbnail_${k}_shown_ms" <<<"$thumbs")") ms; read whole on the window's thread $(or_na "$(field "thumbnail_${k}_whole_read_ms" <<<"$thumbs")") ms" "<" 50
done

# The first content of a long page in the tab, as a user sees it (the engine's first contentful
# paint), and the whole page.
goal "Preview of a 20 MB page, its first content painted (ms, from the command)" "$fc_ours" "same engine, file:" "$fc_ours_y" "<=" 1.3
goal "Preview of a 20 MB page, loaded and laid out (ms)" "$fc_whole" "same engine, file:" "$fc_whole_y" "<=" 1.3

# The window beside the editor: how soon it shows a keystroke, what it costs a keystroke and idle.
lf() { field "$2" <<<"$1"; }
limit "Window beside, sample page: a keystroke shown there after a pause (ms, median of 15)" \
  "$(lf "$live_sample" live_pause_ms)" "longest $(or_na "$(lf "$live_sample" live_pause_max_ms)")" "<=" 150
limit "Window beside, sample page: a key typed every 50 ms for 5 s, the longest a keystroke waited to be shown (ms)" \
  "$(lf "$live_sample" live_typing_wait_max_ms)" "median $(or_na "$(lf "$live_sample" live_typing_wait_median_ms)")" "<=" 1000
goal "Window beside, 5 MB page: a keystroke shown there after a pause (ms, median of 15)" \
  "$(lf "$live_five" live_pause_ms)" "the engine laying out its file:" "$pv_wellformed_y" "<=" 1.3
goal "Window beside, 5 MB page: a key typed every 50 ms for 10 s, the longest a keystroke waited to be shown (ms)" \
  "$(lf "$live_five" live_typing_wait_max_ms)" "the engine laying out its file:" "$pv_wellformed_y" "<=" 3
limit "Window beside, 5 MB page: versions laid out a second while a key is typed every 50 ms" \
  "$(lf "$live_five" live_loads_per_s)" "sample page $(or_na "$(lf "$live_sample" live_loads_per_s)")" "<=" 1
# The keystroke goal holds with the window open; the keystrokes with it closed, before and after,
# are in the lines below the table.
for p in sample five large; do
  o=$(get "live_$p")
  case $p in sample) L="sample page" ;; five) L="5 MB page" ;; large) L=$label_current ;; esac
  goal "Window beside open, $L: keystroke at the end of the last line, painted (ms)" \
    "$(lf "$o" live_keystroke_open_ms)" "100-byte lines, at a line's end" "$(get keystroke_end_ms_lines100)" "<=" 2
done
i_live=$(lf "$live_sample" live_idle_percent)
limit "Window beside open, sample page unchanged: idle 10 s, the program and the engine's processes, focus in the code view, cursor blinking: $(yes_no "$(lf "$live_sample" live_focus_blinking)") (% of a core)" \
  "$(or_na "$i_live")" "program $(or_na "$(lf "$live_sample" live_idle_own_percent)"), engine $(or_na "$(lf "$live_sample" live_idle_engine_percent)")" "<" 0.1
for p in sample five large; do
  o=$(get "live_$p")
  case $p in sample) L="sample page" ;; five) L="5 MB page" ;; large) L=$label_current ;; esac
  e=$(lf "$o" live_page_process_ended)
  row "Window beside closed, $L: the process of its page ended" "$(yes_no "$e")" \
    "engine's processes $(or_na "$(lf "$o" live_engine_kb_open)") kB open, $(or_na "$(lf "$o" live_engine_kb_closed)") kB closed" "-" "yes" \
    "$([[ -z $e ]] && echo n/a || { [[ $(yes_no "$e") == yes ]] && echo PASS || echo FAIL; })"
done

printf '\n| Figure | Ours | Comparison | Ratio | Goal | Pass |\n|---|---|---|---|---|---|\n'
for r in "${rows[@]}"; do IFS='|' read -r a b c d e f <<<"$r"; printf '| %s | %s | %s | %s | %s | %s |\n' "$a" "$b" "$c" "$d" "$e" "$f"; done

printf '\nCore, per operation (us): '
for n in Split ReadFile SetText OpenFile ClosingScan Purge Text Save; do
  printf '%s %s / %s; ' "$n" "$(or_na "$(core "BM_$n/1000")")" "$(or_na "$(core "BM_$n/1000000")")"
done
printf '(1K / 1M lines)\n'
for s in $SHAPES; do
  printf '%s: open until the horizontal range is known %s ms; dd from the shell, three in a row %s ms; longest keystroke %s ms; copy %s ms; focus and blinking in the shape run: %s\n' "$s" \
    "$(or_na "$(get "open_range_known_ms_$s")")" "$(or_na "$(get "ddshell_$s")")" "$(or_na "$(get "keystroke_max_ms_$s")")" "$(or_na "$(get "copy_ms_$s")")" "$(yes_no "$(get "focus_blinking_$s")")"
done
printf 'Start-up peak memory (MB): ours %s, minimal Qt %s, FeatherPad %s, Bluefish %s\n' "$(or_na "$ours_mb")" \
  "$(or_na "$(calc "${minimal_kb:-} / 1024" "${minimal_kb:-}")")" "$(or_na "$fp_mb")" "$(or_na "$(calc "${bf_kb:-} / 1024" "${bf_kb:-}")")"
for m in "${pv_mem[@]}"; do echo "Preview, $m"; done
for p in sample five large; do
  o=$(get "live_$p")
  [[ -n $o ]] || continue
  printf 'Window beside, %s: first shown %s ms after the entry; keystroke closed before it opened %s ms (longest %s), open %s (longest %s), closed after %s (longest %s); engine settling after the typing %s ms of processor time in 30 s\n' "$p" \
    "$(or_na "$(lf "$o" live_first_shown_ms)")" "$(or_na "$(lf "$o" live_keystroke_closed_ms)")" "$(or_na "$(lf "$o" live_keystroke_closed_max_ms)")" \
    "$(or_na "$(lf "$o" live_keystroke_open_ms)")" "$(or_na "$(lf "$o" live_keystroke_open_max_ms)")" \
    "$(or_na "$(lf "$o" live_keystroke_closed_again_ms)")" "$(or_na "$(lf "$o" live_keystroke_closed_again_max_ms)")" \
    "$(or_na "$(lf "$o" live_settling_cpu_ms)")"
done
for n in "${NOTES[@]}"; do echo "note: $n"; done
if [[ ${FIND:-1} != 0 ]]; then
  printf '\nFind and replace, against grep and sed (bench/find.sh):\n\n'
  "$ROOT/bench/find.sh" "$BUILD" 2>/dev/null
fi
# --- commands on a whole large page: paste, delete and undo, keys in a long UTF-8 line, jumps ---
if [[ ${SLOW:-1} != 0 ]]; then
  printf '\nCommands on a whole large page (bench/slow_paths.sh):\n\n'
  "$ROOT/bench/slow_paths.sh" "$BUILD" 2>/dev/null
fi
