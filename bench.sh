#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the benchmarks in release mode, makes the page files they need, installs what the
# measurements need when it is missing (as root: the package lists are in tools/setup.sh), runs
# everything and prints one table. Every goal is a ratio of two figures taken in this one run.
#
#   ./bench.sh                   all figures (BENCHMARKS.md says how long that takes)
#   ONLY="outside peers" ./bench.sh  only these groups of rows, by name (spaces or commas):
#                                core      the core benchmarks (core_bench) and wc -l
#                                startup   start-up watched by map_watch, the start-up probe
#                                settled   the large pages from the spawn until settled, idling
#                                ops       an append and a typed character at 1K and 1M lines
#                                shapes    every page shape in-process (gui_driver shape), cold too
#                                outside   ours driven from outside (outside_driver): start-up,
#                                          keys, jumps, appends, a paste, select-all and Delete
#                                hard      the hard pages from outside: 10M one-byte lines, one
#                                          unclosed comment, one UTF-8 line, a 1 GB page
#                                peers     FeatherPad, Geany, Mousepad, KWrite and Bluefish from
#                                          outside, as ours (those installed)
#                                preview   the preview rows
#                                thumbs    the picture field's thumbnails
#                                programs  code_view_load and line_length (their own tables)
#                                live      the window beside the editor: its updates, keys with it
#                                          open, idling (about 4 minutes)
#                                find      the find and replace rows (bench/find.sh)
#                                slow      commands on a whole large page: paste, select-all and
#                                          Delete with their undo, keys in a long UTF-8 line, the
#                                          colours after a jump (bench/slow_paths.sh)
#   OUTSIDE_RUNS=7 ./bench.sh    more runs of each program driven from outside (default 5)
#   RUNS=11 ./bench.sh           more runs of what is watched from outside (default 7, at least 5)
#   STARTUP_RUNS=21 ./bench.sh   more starts of ours and the minimal program, taken in turn, under
#                                Xvfb and offscreen (default 15, at least 5; medians)
#   SHAPE_RUNS=7 ./bench.sh      more runs per page shape: its operations and its cold open
#                                (default 5, at least 5; medians)
#   IDLE_RUNS=7 ./bench.sh       more runs of each idling (default 5, at least 5; medians)
#   SHAPES="current longline"    only these page shapes (bench/shapes.sh has them all)
#   PREVIEW=0 ./bench.sh         without the preview rows (the unclosed-tags page takes minutes)
#   PREVIEW_RUNS=7 ./bench.sh    more runs of the well-formed page's preview (default 5; medians)
#   LIVE=0 ./bench.sh            without the group live
#   FIND=0 ./bench.sh            without the group find
#   SLOW=0 ./bench.sh            without the group slow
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
OUTSIDE_RUNS=${OUTSIDE_RUNS:-5}
((OUTSIDE_RUNS < 5)) && OUTSIDE_RUNS=5
PREVIEW=${PREVIEW:-1}
PREVIEW_RUNS=${PREVIEW_RUNS:-5}
LIVE=${LIVE:-1}
NOTES=()
note() { NOTES+=("$*"); }
# want GROUP: whether the rows of GROUP are measured in this run (ONLY names them, or is empty)
want() { [[ -z ${ONLY:-} || " ${ONLY//,/ } " == *" $1 "* ]]; }
ALL_GROUPS="core startup settled ops shapes outside hard peers preview thumbs programs live find slow"
# PREVIEW=0, LIVE=0, FIND=0 and SLOW=0, as before ONLY, leave their groups out.
if [[ $PREVIEW == 0 || $LIVE == 0 || ${FIND:-1} == 0 || ${SLOW:-1} == 0 ]]; then
  ONLY=" ${ONLY:-$ALL_GROUPS} "
  [[ $PREVIEW == 0 ]] && ONLY=${ONLY// preview / }
  [[ $LIVE == 0 ]] && ONLY=${ONLY// live / }
  [[ ${FIND:-1} == 0 ]] && ONLY=${ONLY// find / }
  [[ ${SLOW:-1} == 0 ]] && ONLY=${ONLY// slow / }
fi
# How long each group took, for the notes (a full run's length is in BENCHMARKS.md).
BENCH_T0=$EPOCHSECONDS
GROUP_NAME= ; GROUP_T0=$EPOCHSECONDS ; DURATIONS=()
group() {
  [[ -n $GROUP_NAME ]] && DURATIONS+=("$GROUP_NAME $((EPOCHSECONDS - GROUP_T0)) s")
  GROUP_NAME=$1; GROUP_T0=$EPOCHSECONDS
}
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

# Six compile jobs at most unless told: the machine is shared with other builds and benchmarks.
export ZENTIRO_JOBS=${ZENTIRO_JOBS:-6}
echo "building in $BUILD (${BENCH_TYPE:-Release})" >&2
zentiro_build "$BUILD" -DCMAKE_BUILD_TYPE="${BENCH_TYPE:-Release}" -DZENTIRO_BENCH=ON -DZENTIRO_TESTS=OFF \
  -- zentiro core_bench gui_driver find_driver qt_minimal map_watch outside_driver preview_yardstick \
  picture_thumbnails code_view_load line_length \
  >/dev/null || exit 1
B=$BUILD/bench

TMP=$(mktemp -d /tmp/zentiro-bench.XXXXXX)
XVFB_PID=
XPIDS=()
cleanup() {
  local p
  for p in "${XPIDS[@]}"; do kill "$p" 2>/dev/null; done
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

EMPTY=$TMP/empty.htm
: >"$EMPTY"
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print "" }'; }
field() { awk -v k="$1" '$1 == k { print $2; exit }'; }
# fieldmed NAME FILES...: the median of a field over several runs' outputs
fieldmed() { local k=$1; shift; for f in "$@"; do field "$k" <"$f"; done | median; }
# ms COMMAND...: the time of one command by the shell's own clock (its start counted)
ms() { local t0=$EPOCHREALTIME; "$@" >/dev/null 2>&1; local t1=$EPOCHREALTIME; echo "($t1 - $t0) * 1000" | bc; }
# yardstick VAR_TOTAL VAR_START RUNS COMMAND... FILE: the median time of COMMAND on FILE into
# VAR_TOTAL and of the same COMMAND on an empty file (its own process start, which a 9 MB page's
# `cat` is 70 % of) into VAR_START, the runs of the two taken in turn
yardstick() {
  local vt=$1 vs=$2 runs=$3 i; shift 3
  local file=${*: -1} cmd=("${@:1:$#-1}") ts=() ss=()
  for i in $(seq "$runs"); do
    ts+=("$(ms "${cmd[@]}" "$file")")
    ss+=("$(ms "${cmd[@]}" "$EMPTY")")
  done
  printf -v "$vt" '%s' "$(printf '%s\n' "${ts[@]}" | median)"
  printf -v "$vs" '%s' "$(printf '%s\n' "${ss[@]}" | median)"
}
# net TOTAL START: TOTAL less START (the yardstick's own work), or empty
net() { [[ -n ${1:-} && -n ${2:-} ]] && echo "$1 - $2" | bc -l | awk '{ printf "%.3f", $1 }'; }
drop_caches() { sync; echo 3 >/proc/sys/vm/drop_caches; }

# --- the core ---------------------------------------------------------------------------------
wc_ms= ; wc_start= ; open_ms=
: >"$TMP/core.csv"
core() {  # name -> time in microseconds
  awk -F, -v n="\"$1\"" '$1 == n { t = $3; u = $5; f = (u == "ns") ? 0.001 : (u == "ms") ? 1000 : (u == "s") ? 1e6 : 1; print t * f }' "$TMP/core.csv"
}
group core
if want core; then
echo "core benchmarks" >&2
ZENTIRO_BENCH_PAGE=$LARGE "$B/core_bench" --benchmark_format=csv --benchmark_min_time=0.3 >"$TMP/core.csv" 2>/dev/null
cat "$LARGE" >/dev/null  # in the page cache for wc as for us
yardstick wc_ms wc_start 7 wc -l "$LARGE"
fi

# --- an X server for the programs watched from outside ---------------------------------------
# start_x VAR [wm]: an Xvfb server on a display no other program holds (the server takes a free one
# and tells its number through -displayfd), with openbox running on it when asked; the number into VAR
start_x() {
  local var=$1 wm=${2:-} file=$TMP/display.$1 i
  command -v Xvfb >/dev/null || return 1
  Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp 9>"$file" >/dev/null 2>&1 &
  XPIDS+=($!)
  for i in $(seq 100); do [[ -s $file ]] && break; sleep 0.05; done
  [[ -s $file ]] || return 1
  printf -v "$var" '%s' "$(tr -dc 0-9 <"$file")"
  if [[ -n $wm ]]; then
    command -v openbox >/dev/null || return 1
    DISPLAY=":${!var}" openbox --sm-disable >/dev/null 2>&1 &
    XPIDS+=($!)
    for i in $(seq 100); do
      DISPLAY=":${!var}" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
      sleep 0.05
    done
  fi
}
# The rows of earlier rounds watch the programs on a server of their own, without a window
# manager, as they were taken; what is driven from outside runs under openbox, as on a desktop.
DISPLAY_NO= ; WM_DISPLAY=
start_x DISPLAY_NO && XVFB_PID=${XPIDS[0]}
start_x WM_DISPLAY wm || { WM_DISPLAY=; note "no Xvfb or openbox: the rows driven from outside are n/a"; }
mkdir -p "$TMP/run" && chmod 700 "$TMP/run"
X=(env DISPLAY=":$DISPLAY_NO" QT_QPA_PLATFORM=xcb HOME="$TMP/home" XDG_CONFIG_HOME="$TMP/home/.config" NO_AT_BRIDGE=1)
mkdir -p "$TMP/home/.config"
have_x() { [[ -n $XVFB_PID && -x $B/map_watch ]]; }
if have_x; then GUI=("${X[@]}"); else GUI=(env QT_QPA_PLATFORM=offscreen); fi

get() { local v="$1"; echo "${!v:-}"; }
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
ours8_busy= ; ours8_rss= ; fp8_busy= ; fp8_rss= ; probe= ; ops1k= ; ops1m= ; ops1k8= ; ops1m8=
if have_x; then
  group startup
  if want startup; then
    echo "start-up under Xvfb (window mapped), ours and the minimal program in turn, $STARTUP_RUNS runs each" >&2
    watch_pair "$STARTUP_RUNS" ours "$BUILD/bin/zentiro" minimal "$B/qt_minimal"
  fi
  group settled
  if want settled; then
    echo "the 50 MB page from the start until settled, $RUNS runs" >&2
    settle ours "$RUNS" "$B/gui_driver" open-child "$LARGE"
    if [[ -e $UTF8 ]]; then
      echo "the UTF-8 page from the start until settled, $RUNS runs" >&2
      settle ours8 "$RUNS" "$B/gui_driver" open-child "$UTF8"
    fi
    echo "idling, every window shown once, focus in the code view" >&2
    idle=$(idle_median 10)
  fi
  # FeatherPad and Bluefish by map_watch, as in the rounds before: the old method's figures,
  # beside the peers driven from outside (below) for one round.
  group peers
  if want peers; then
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
  fi
else
  note "no Xvfb or map_watch (libxcb1-dev): what is watched from outside is n/a"
fi

group startup
if want startup; then
  echo "our window: start-up probe" >&2
  probe=$(env QT_QPA_PLATFORM=offscreen "$B/gui_driver" startup "$STARTUP_RUNS" "$B/qt_minimal" 2>/dev/null)
fi
group ops
if want ops; then
  echo "our window: per-operation costs" >&2
  ops1k=$("${GUI[@]}" "$B/gui_driver" ops 1000 2>/dev/null)
  ops1m=$("${GUI[@]}" "$B/gui_driver" ops 1000000 2>/dev/null)
  # A UTF-8 page of Cyrillic text, Cyrillic letters typed into it.
  ops1k8=$("${GUI[@]}" "$B/gui_driver" ops 1000 200 utf-8 2>/dev/null)
  ops1m8=$("${GUI[@]}" "$B/gui_driver" ops 1000000 200 utf-8 2>/dev/null)
fi

# --- driven from outside: the shipped binary as a user drives it ------------------------------
# Under openbox on a server of their own: keys through XTest, repaints by XDamage, stalls by
# _NET_WM_PING round trips, CPU and memory from /proc (bench/outside_driver.cpp says how).

# outside_once NAME RUN: one run of the command in the array cmd_NAME (steps, --, program and its
# arguments), its figures into $TMP/outside.NAME.RUN. Ours gets a home of its own for each run,
# so that no run finds the recovery copy of the one before; the others keep theirs.
outside_once() {
  local -n cmd=cmd_$1
  local home=$TMP/home.$1
  [[ $1 == o_* ]] && home=$TMP/home.$1.$2
  mkdir -p "$home/.config"
  timeout 900 env DISPLAY=":$WM_DISPLAY" QT_QPA_PLATFORM=xcb HOME="$home" XDG_CONFIG_HOME="$home/.config" \
    XDG_RUNTIME_DIR="$TMP/run" NO_AT_BRIDGE=1 "$B/outside_driver" "${cmd[@]}" >"$TMP/outside.$1.$2" 2>/dev/null
  [[ $1 == o_* ]] && rm -rf "$home"
}
# outside_runs RUNS NAME...: an unmeasured first run of each, then RUNS runs of each, the programs
# taken in turn; the median of each figure over the runs into NAME_FIGURE
outside_runs() {
  local runs=$1 i n k files; shift
  for n in "$@"; do outside_once "$n" 0; done
  for i in $(seq "$runs"); do for n in "$@"; do outside_once "$n" "$i"; done; done
  for n in "$@"; do
    files=()
    for i in $(seq "$runs"); do files+=("$TMP/outside.$n.$i"); done
    for k in $(awk 'NF == 2 && $1 ~ /^[a-z0-9_]+$/ && $2 ~ /^-?[0-9.]+$/ { print $1 }' "${files[@]}" | sort -u); do
      printf -v "${n}_$k" '%s' "$(fieldmed "$k" "${files[@]}")"
    done
  done
}
ZENTIRO=$BUILD/bin/zentiro
# Ours as a user meets it: the mixed mode by its menu's letters (Alt+С, С), a click into the text,
# then the keys of the rows.
MIXED=("press:alt+С,С" click)
# The keys of the per-page rows: 100 letters at the page's start, 5 jumps to the end, 50 new
# lines at the end, 20 pages up.
OURS_KEYS=(press:ctrl+Home keys:100:key jumps:5:jump press:ctrl+End repeat:50:append:Return repeat:20:page:Page_Up)
OUTSIDE_PAGES=()
have_outside() { [[ -n $WM_DISPLAY && -x $B/outside_driver ]]; }
group outside
if have_outside && want outside; then
  echo "ours from outside: start-up against the minimal program, in turn, $STARTUP_RUNS runs each" >&2
  cmd_o_start=(quiet -- "$ZENTIRO")
  cmd_minimal=(quiet -- "$B/qt_minimal")
  outside_runs "$STARTUP_RUNS" o_start minimal
  echo "ours from outside: the small page and the 50 MB page, keys, jumps, appends, $OUTSIDE_RUNS runs each" >&2
  cat "$LARGE" >/dev/null
  yardstick catall_o catstart_o 7 cat "$LARGE"
  cmd_o_small=(quiet "${MIXED[@]}" "${OURS_KEYS[@]}" -- "$ZENTIRO" -- "$TMP/small.htm")
  cmd_o_large=(quiet "${MIXED[@]}" "${OURS_KEYS[@]}" -- "$ZENTIRO" -- "$LARGE")
  outside_runs "$OUTSIDE_RUNS" o_small o_large
  OUTSIDE_PAGES+=(large)
  # A 50 MB paste: the page copied whole, then pasted at its end, and undone.
  echo "ours from outside: a 50 MB paste and its undo, $OUTSIDE_RUNS runs" >&2
  cmd_o_paste=(quiet "${MIXED[@]}" press:ctrl+a,ctrl+c press:ctrl+End op:paste:ctrl+v op:undo:ctrl+z -- "$ZENTIRO" -- "$LARGE")
  outside_runs "$OUTSIDE_RUNS" o_paste
  echo "ours from outside: the preview of the 5 MB well-formed page (F5), $OUTSIDE_RUNS runs" >&2
  make_preview_wellformed "$TMP/outside-preview.htm"
  cmd_o_preview=(quiet "${MIXED[@]}" op:preview:F5 -- "$ZENTIRO" -- "$TMP/outside-preview.htm")
  outside_runs "$OUTSIDE_RUNS" o_preview
  if [[ -e $TMP/dense.htm ]]; then
    echo "ours from outside: select-all and Delete on the 200 MB page and its undo, $OUTSIDE_RUNS runs" >&2
    cmd_o_delete=(quiet "${MIXED[@]}" op:delete:ctrl+a,Delete op:undo:ctrl+z -- "$ZENTIRO" -- "$TMP/dense.htm")
    outside_runs "$OUTSIDE_RUNS" o_delete
  fi
fi

HARD=$(declare -F | awk '{ print $3 }' | sed -n 's/^make_hard_//p')
group hard
if have_outside && want hard; then
  for h in $HARD; do
    echo "ours from outside: the hard page $h, $OUTSIDE_RUNS runs" >&2
    "make_hard_$h" "$TMP/hard-$h.htm"
    cat "$TMP/hard-$h.htm" >/dev/null
    yardstick "cat_h_$h" "catstart_h_$h" 7 cat "$TMP/hard-$h.htm"
    printf -v "bytes_h_$h" '%s' "$(stat -c %s "$TMP/hard-$h.htm")"
    declare -a "cmd_o_h_$h"
    declare -n c=cmd_o_h_$h
    c=(quiet "${MIXED[@]}" "${OURS_KEYS[@]}" -- "$ZENTIRO" -- "$TMP/hard-$h.htm")
    unset -n c
    outside_runs "$OUTSIDE_RUNS" "o_h_$h"
    rm -f "$TMP/hard-$h.htm"
  done
fi

# The peers, driven from outside as ours: the small page from the spawn until quiet, idling 5 s,
# and the 50 MB page from the spawn until settled.
PEERS="featherpad:FeatherPad:featherpad --standalone
geany:Geany:geany -i
mousepad:Mousepad:mousepad --disable-server
kwrite:KWrite:kwrite
bluefish:Bluefish:bluefish -n"
PEER_NAMES=()
group peers
if have_outside && want peers; then
  cmd_o_idle=(quiet "${MIXED[@]}" idle:5 -- "$ZENTIRO" -- "$TMP/small.htm")
  runs=(o_idle)
  while IFS=: read -r bin label line; do
    if ! command -v "$bin" >/dev/null; then
      note "$label not installed: its outside figures are n/a"
      continue
    fi
    PEER_NAMES+=("$bin:$label")
    read -r -a args <<<"$line"
    declare -a "cmd_p_${bin}_small" "cmd_p_${bin}_large"
    declare -n cs=cmd_p_${bin}_small cl=cmd_p_${bin}_large
    cs=(quiet idle:5 -- "${args[@]}" "$TMP/small.htm")
    # A peer that has not settled after a minute is counted as a minute (the row says so).
    cl=(quiet:60 -- "${args[@]}" "$LARGE")
    unset -n cs cl
    runs+=("p_${bin}_small" "p_${bin}_large")
  done <<<"$PEERS"
  echo "peers from outside, ours among them, in turn: ${runs[*]}, $OUTSIDE_RUNS runs each" >&2
  cmd_o_settle=(quiet -- "$ZENTIRO" -- "$LARGE")
  runs+=(o_settle)
  outside_runs "$OUTSIDE_RUNS" "${runs[@]}"
fi

# --- page shapes ------------------------------------------------------------------------------
group shapes
want shapes || SHAPES_RUN=
for s in ${SHAPES_RUN-$SHAPES}; do
  file=$TMP/$s.htm
  echo "page shape: $s ($SHAPE_RUNS runs)" >&2
  cat "$file" >/dev/null
  yardstick "catall_$s" "catstart_$s" 7 cat "$file"
  printf -v "cat_$s" '%s' "$(net "$(get "catall_$s")" "$(get "catstart_$s")")"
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
           copy_busy_shown focus_blinking typed_cyrillic dd_ms dd_empty_ms keystroke_median_ms keystroke_p99_ms \
           keystroke_end_median_ms keystroke_end_p99_ms keystroke_end_max_ms ctrl_end_median_ms ctrl_end_p99_ms ctrl_end_max_ms \
           paint_scroll_ms; do
    printf -v "${k}_$s" '%s' "$(fieldmed "$k" "${outs[@]}")"
  done
  if ((IS_ROOT)); then
    cold=() catcold=()
    for i in $(seq "$SHAPE_RUNS"); do
      # The driver drops the page cache itself once its windows are up, just before the open.
      cold+=("$("${GUI[@]}" "$B/gui_driver" shape "$file" "$TMP/saved.htm" cold 2>/dev/null | field open_first_screen_ms)")
      drop_caches
      cat /dev/null  # cat itself in memory, the file not
      catcold+=("$(net "$(ms cat "$file")" "$(get "catstart_$s")")")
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
want shapes || note "the group shapes was not run: its rows are n/a"

# --- the preview ------------------------------------------------------------------------------
pv_wellformed= ; pv_wellformed_y= ; pv_unclosed= ; pv_unclosed_y= ; pv_mem=()
group preview
if want preview; then
  for p in wellformed wellformed20 unclosed; do
    # The median of PREVIEW_RUNS runs of each, ours and the engine taken alternately; the
    # unclosed page takes the engine most of a minute a run.
    runs=$PREVIEW_RUNS
    echo "preview of the $p page, ours and the engine from its file: address, $runs runs each" >&2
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
  note "the preview rows were not run: n/a"
fi

# --- thumbnails -------------------------------------------------------------------------------
group thumbs
thumbs=
if want thumbs; then
  echo "thumbnails of a 50-megapixel JPEG, of the same file cut short and of noise" >&2
  thumbs=$("${GUI[@]}" "$B/picture_thumbnails" "$TMP" 2>/dev/null)
fi

# --- the programs with tables of their own ----------------------------------------------------
group programs
programs_out=
if want programs; then
  echo "code_view_load and line_length" >&2
  programs_out=$(
    echo "code_view_load (offscreen, 1M lines):"
    env QT_QPA_PLATFORM=offscreen "$B/code_view_load" 2>/dev/null
    echo "line_length (offscreen), each shape in a process of its own:"
    for sh in short long long8 dense closing; do env QT_QPA_PLATFORM=offscreen "$B/line_length" "$sh" 5 2>/dev/null; done
  )
fi

# --- the window beside the editor -------------------------------------------------------------
group live
live_sample= ; live_five= ; live_large=
if want live; then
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
  note "the group live was not run: the rows of the window beside the editor are n/a"
fi

# --- the first content of a long page -------------------------------------------------------
fc_ours= ; fc_ours_y= ; fc_whole= ; fc_whole_y=
if want preview; then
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
group table

# --- the table --------------------------------------------------------------------------------
calc() { [[ -n $1 && -n $2 ]] && echo "scale=6; $1" | bc -l 2>/dev/null | awk '{ printf "%.4g", $1 }'; }
ratio() { [[ -n $1 && -n $2 && $2 != 0 ]] && calc "$1 / $2" x || echo "n/a"; }
verdict() {  # value op limit
  [[ -z $1 || $1 == n/a ]] && { echo "n/a"; return; }
  [[ $2 == - ]] && { echo "-"; return; }
  awk -v v="$1" -v l="$3" -v op="$2" 'BEGIN { ok = (op == "<=") ? v <= l : (op == "<") ? v < l : (op == ">") ? v > l : v == l; print ok ? "PASS" : "FAIL" }'
}
both() { [[ $1 == n/a || $2 == n/a ]] && echo n/a || { [[ $1 == PASS && $2 == PASS ]] && echo PASS || echo FAIL; }; }
or_na() { [[ -n ${1:-} ]] && echo "$1" || echo "n/a"; }
yes_no() { case ${1:-} in 1|1.000) echo yes ;; 0|0.000) echo no ;; *) echo n/a ;; esac; }
rows=()
# rows_of GROUP: the rows that follow belong to GROUP, and are left out when it was not run
ROWS_OF=
rows_of() { ROWS_OF=$1; }
row() { [[ -n $ROWS_OF ]] && ! want "$ROWS_OF" && return; rows+=("$1|$2|$3|$4|$5|$6"); }
# goal FIGURE OURS COMPARISON-NAME COMPARISON OP LIMIT: a row whose goal is the ratio ours / comparison
goal() {
  local r; r=$(ratio "$2" "$4")
  row "$1" "$(or_na "$2")" "$3 $(or_na "$4")" "$r" "$5 $6" "$(verdict "$r" "$5" "$6")"
}
# limit FIGURE OURS COMPARISON OP LIMIT: a row whose goal is a limit on our own figure
limit() { row "$1" "$(or_na "$2")" "$3" "-" "$4 $5" "$(verdict "$2" "$4" "$5")"; }

rows_of startup
goal "Start-up to window mapped, Xvfb (ms)" "$ours_map" "minimal Qt" "$minimal_map" "<=" 1.3
p_ours=$(field startup_ms <<<"$probe"); p_min=$(field startup_minimal_ms <<<"$probe")
goal "Start-up to first frame, offscreen (ms)" "$p_ours" "minimal Qt" "$p_min" "<=" 1.3
rows_of peers
goal "Start-up vs FeatherPad (ms)" "$ours_map" "FeatherPad" "$fp_map" "<" 1
goal "Start-up vs Bluefish (ms)" "$ours_map" "Bluefish" "$bf_map" "<" 1
rows_of startup
web=$(field startup_webengine_loaded <<<"$probe"); web=${web%%.*}
row "Web engine loaded at start-up" "$([[ $web == 0 ]] && echo no || echo yes)" "-" "-" "no" "$([[ $web == 0 ]] && echo PASS || echo FAIL)"
rows_of startup
ours_mb=$(calc "${ours_kb:-} / 1024" "${ours_kb:-}"); fp_mb=$(calc "${fp_kb:-} / 1024" "${fp_kb:-}")
goal "Peak memory at start-up (MB)" "$ours_mb" "FeatherPad" "$fp_mb" "<=" 1
rows_of settled
i_ours=$(field idle_cpu_percent <<<"$idle")
row "Idle 10 s, every window shown once, focus in the code view, cursor blinking: $(yes_no "$(field blinking <<<"$idle")") (% of a core, from outside, median of $IDLE_RUNS)" \
  "$(or_na "$i_ours")" "FeatherPad $(or_na "$fp_idle")" "$(ratio "$i_ours" "$fp_idle")" "< 0.1 %" "$(verdict "$i_ours" "<" 0.1)"
rows_of core
open_us=$(core "BM_OpenFile/1000000"); open_ms=$(calc "$open_us / 1000" "$open_us")
wc_net=$(net "$wc_ms" "$wc_start")
goal "Open 50 MB into the model + closing scan (ms)" "$open_ms" "wc -l $(or_na "$wc_ms") less its start $(or_na "$wc_start") =" "$wc_net" "<=" 3
rows_of settled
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
rows_of ops
a1=$(field append_us <<<"$ops1k"); a2=$(field append_us <<<"$ops1m")
goal "Append, model + view, 1M vs 1K lines (us)" "$a2" "1K lines" "$a1" "<=" 2
t1=$(field typed_us <<<"$ops1k"); t2=$(field typed_us <<<"$ops1m")
goal "Typed character mid-page, 1M vs 1K lines (us)" "$t2" "1K lines" "$t1" "<=" 2
t18=$(field typed_us <<<"$ops1k8"); t28=$(field typed_us <<<"$ops1m8")
goal "Typed Cyrillic letter mid-page, UTF-8, 1M vs 1K lines (us)" "$t28" "1K lines" "$t18" "<=" 2
rows_of core
goal "Append, model only, 1M vs 1K lines (us)" "$(core "BM_Append/1000000")" "1K lines" "$(core "BM_Append/1000")" "<=" 2

# Per shape; the costs per line against the page of 100-byte lines.
rows_of shapes
REF=lines100
for s in $SHAPES; do
  L=$(get "label_$s"); [[ -n $L ]] || L=$s
  goal "$L: open until the first screen (ms)" "$(get "open_first_screen_ms_$s")" "cat $(or_na "$(get "catall_$s")") less its start $(or_na "$(get "catstart_$s")") =" "$(get "cat_$s")" "<=" 4
  goal "$L: open until the first screen, cold cache (ms)" "$(get "cold_$s")" "cat, cold, less its start" "$(get "catcold_$s")" "<=" 4
  if [[ $s != "$REF" ]]; then
    K=; [[ $(yes_no "$(get "typed_cyrillic_$s")") == yes ]] && K=", a Cyrillic letter"
    goal "$L: keystroke$K at a line's start, painted (ms, mean; median $(or_na "$(get "keystroke_median_ms_$s")"), p99 $(or_na "$(get "keystroke_p99_ms_$s")"), worst $(or_na "$(get "keystroke_max_ms_$s")"))" "$(get "keystroke_ms_$s")" "100-byte lines" "$(get "keystroke_ms_$REF")" "<=" 2
    limit "$L: keystroke$K at a line's start, the worst (ms)" "$(get "keystroke_max_ms_$s")" "-" "<" 50
    goal "$L: keystroke$K at a line's end, painted (ms)" "$(get "keystroke_end_ms_$s")" "100-byte lines" "$(get "keystroke_end_ms_$REF")" "<=" 2
    goal "$L: paint of the unchanged screen, drawing alone (ms)" "$(get "paint_ms_$s")" "100-byte lines" "$(get "paint_ms_$REF")" "<=" 2
    goal "$L: a page down and its paint, laid out (ms)" "$(get "paint_scroll_ms_$s")" "100-byte lines" "$(get "paint_scroll_ms_$REF")" "<=" 2
    goal "$L: Ctrl+End, painted (ms, mean; median $(or_na "$(get "ctrl_end_median_ms_$s")"), p99 $(or_na "$(get "ctrl_end_p99_ms_$s")"), worst $(or_na "$(get "ctrl_end_max_ms_$s")"))" "$(get "ctrl_end_ms_$s")" "100-byte lines" "$(get "ctrl_end_ms_$REF")" "<=" 2
  fi
  limit "$L: idle 5 s, focus in the code view, cursor blinking: $(yes_no "$(get "idleblink_$s")") (% of a core, from outside, median of $IDLE_RUNS)" "$(get "idle_$s")" "-" "<" 0.1
  limit "$L: peak memory beyond the program's own / file (VmHWM after typing, Ctrl+End, save)" \
    "$(get "peak_beyond_base_ratio_$s")" "with the program's own $(or_na "$(get "peak_ratio_$s")")" "<" 3
  goal "$L: save (ms)" "$(get "save_ms_$s")" "dd conv=fsync, right after, $(or_na "$(get "dd_ms_$s")") less an empty file's $(or_na "$(get "dd_empty_ms_$s")") =" "$(net "$(get "dd_ms_$s")" "$(get "dd_empty_ms_$s")")" "<=" 1.2
  limit "$L: save, peak memory beyond what was resident / file" "$(get "save_extra_peak_ratio_$s")" "-" "<=" 0.2
  limit "$L: save, longest pause in painting (ms)" "$(get "save_stall_ms_$s")" "busy cursor $(yes_no "$(get "save_busy_shown_$s")")" "<" 500
  limit "$L: copy of the whole page, peak memory beyond what was resident / file" "$(get "copy_extra_peak_ratio_$s")" "its UTF-16 text is 2" "<=" 2.2
  limit "$L: copy of the whole page, longest pause in painting (ms)" "$(get "copy_stall_ms_$s")" "copy $(or_na "$(get "copy_ms_$s")") ms, busy cursor $(yes_no "$(get "copy_busy_shown_$s")")" "<" 500
done

# Driven from outside (outside_driver under openbox): tails of the keys, jumps and appends.
o() { get "$1_$2"; }
tails_of() { echo "median $(or_na "$(o "$1" "$2_median_ms")"), p99 $(or_na "$(o "$1" "$2_p99_ms")"), worst $(or_na "$(o "$1" "$2_max_ms")")"; }
rows_of outside
goal "From outside: start-up to the first frame (ms)" "${o_start_first_frame_ms:-}" "minimal Qt" "${minimal_first_frame_ms:-}" "<=" 1.3
goal "From outside: start-up until the CPU is quiet (ms)" "${o_start_quiet_ms:-}" "minimal Qt" "${minimal_quiet_ms:-}" "<=" 1.3
limit "From outside: idle 5 s, a 5 kB page, focus in the code view (% of a core)" "${o_idle_idle_cpu_percent:-}" "-" "<" 0.1
for pg in small large; do
  P=$([[ $pg == small ]] && echo "5 kB page" || echo "$label_current")
  limit "From outside, $P: keystroke at the page's start, painted, the worst of 100 (ms)" "$(o o_$pg key_max_ms)" "$(tails_of o_$pg key)" "<" 50
  limit "From outside, $P: Ctrl+End to its first repaint, the worst of 5 (ms)" "$(o o_$pg jump_max_ms)" "$(tails_of o_$pg jump)" "<" 50
  limit "From outside, $P: a new line at the page's end (Return), the worst of 50 (ms)" "$(o o_$pg append_max_ms)" "$(tails_of o_$pg append)" "<" 50
  limit "From outside, $P: a page up, painted, the worst of 20 (ms)" "$(o o_$pg page_max_ms)" "$(tails_of o_$pg page)" "<" 50
  limit "From outside, $P: longest stall while typing, jumping, appending (ms, ping round trip)" \
    "$(printf '%s\n' "$(o o_$pg key_stall_ms)" "$(o o_$pg jump_stall_ms)" "$(o o_$pg append_stall_ms)" | sort -g | tail -1)" "-" "<" 50
done
goal "From outside, $label_current: Ctrl+End until its last repaint, true colours (ms, median of 5)" "$(o o_large jump_last_median_ms)" \
  "cat $(or_na "${catall_o:-}") less its start $(or_na "${catstart_o:-}") =" "$(net "${catall_o:-}" "${catstart_o:-}")" "<=" 2
goal "From outside, $label_current: CPU per key at the page's start (ms)" "$(o o_large key_cpu_ms)" "5 kB page" "$(o o_small key_cpu_ms)" "<=" 2
pasted_kb=$((LARGE_BYTES / 1024))
limit "From outside: a 50 MB paste, longest stall (ms, ping round trip)" "$(o o_paste paste_stall_ms)" "paste $(or_na "$(o o_paste paste_ms)") ms; cursor changes $(or_na "$(o o_paste paste_cursor_changes)")" "<" 100
limit "From outside: a 50 MB paste, the cursor changed (busy) while it lasted" "$(o o_paste paste_cursor_changes)" "-" ">" 0
limit "From outside: a 50 MB paste, peak memory beyond what was resident / pasted text" "$(calc "$(o o_paste paste_peak_kb) / $pasted_kb" "$(o o_paste paste_peak_kb)")" "-" "<=" 2.2
limit "From outside: the paste's undo, longest stall (ms)" "$(o o_paste undo_stall_ms)" "undo $(or_na "$(o o_paste undo_ms)") ms" "<" 100
limit "From outside, 200 MB page: select-all and Delete, longest stall (ms)" "$(o o_delete delete_stall_ms)" "delete $(or_na "$(o o_delete delete_ms)") ms" "<" 50
limit "From outside, 200 MB page: its undo, longest stall (ms)" "$(o o_delete undo_stall_ms)" "undo $(or_na "$(o o_delete undo_ms)") ms" "<" 50
limit "From outside, 200 MB page: resident memory after the undo / before the Delete" \
  "$(calc "$(o o_delete undo_rss_kb) / $(o o_delete delete_rss_before_kb)" "$(o o_delete undo_rss_kb)")" "-" "<=" 1.2
rows_of hard
for h in $HARD; do
  L=$(get "label_hard_$h")
  bytes=$(get "bytes_h_$h")
  limit "From outside, $L: from the spawn until settled (ms)" "$(o o_h_$h quiet_ms)" "cat $(or_na "$(get "cat_h_$h")") less its start $(or_na "$(get "catstart_h_$h")")" "-" "-"
  limit "From outside, $L: resident memory once settled / file" "$(calc "$(o o_h_$h rss_kb) * 1024 / ${bytes:-1}" "$(o o_h_$h rss_kb)")" "peak $(or_na "$(o o_h_$h peak_rss_kb)") kB" "<" 3
  goal "From outside, $L: CPU per key at the page's start (ms)" "$(o o_h_$h key_cpu_ms)" "5 kB page" "$(o o_small key_cpu_ms)" "<=" 2
  limit "From outside, $L: keystroke at the page's start, the worst of 100 (ms)" "$(o o_h_$h key_max_ms)" "$(tails_of o_h_$h key)" "<" 50
  goal "From outside, $L: Ctrl+End until its last repaint, true colours (ms)" "$(o o_h_$h jump_last_median_ms)" \
    "cat less its start" "$(net "$(get "cat_h_$h")" "$(get "catstart_h_$h")")" "<=" 2
  limit "From outside, $L: a new line at the end, the worst of 50 (ms)" "$(o o_h_$h append_max_ms)" "$(tails_of o_h_$h append)" "<" 50
done
rows_of peers
for pe in "${PEER_NAMES[@]}"; do
  bin=${pe%%:*} label=${pe#*:}
  goal "From outside, vs $label: start-up with a 5 kB page to the first frame (ms)" "$(o o_idle first_frame_ms)" "$label" "$(o p_${bin}_small first_frame_ms)" "<" 1
  goal "From outside, vs $label: start-up with a 5 kB page until the CPU is quiet (ms)" "$(o o_idle quiet_ms)" "$label" "$(o p_${bin}_small quiet_ms)" "<" 1
  goal "From outside, vs $label: idle 5 s, a 5 kB page (% of a core)" "$(o o_idle idle_cpu_percent)" "$label" "$(o p_${bin}_small idle_cpu_percent)" "<" 1
  goal "From outside, vs $label: peak memory, 5 kB page, start-up and idling (kB)" "$(o o_idle peak_rss_kb)" "$label" "$(o p_${bin}_small peak_rss_kb)" "<=" 1
  capped=$([[ $(o p_${bin}_large quiet_capped) == 1.000 ]] && echo " (not settled after 60 s in most runs: at least)")
  goal "From outside, vs $label: $label_current from the spawn until settled (ms)" "$(o o_settle quiet_ms)" "$label$capped" "$(o p_${bin}_large quiet_ms)" "<" 1
  goal "From outside, vs $label: peak memory with the 50 MB page (kB)" "$(o o_settle peak_rss_kb)" "$label" "$(o p_${bin}_large peak_rss_kb)" "<=" 1
done

rows_of preview
goal "Preview of a 5 MB well-formed page, loaded and laid out (ms)" "$pv_wellformed" "same engine, file:" "$pv_wellformed_y" "<=" 1.3
goal "Preview of a 20 MB well-formed page, loaded and laid out (ms)" "${pv_wellformed20:-}" "same engine, file:" "${pv_wellformed20_y:-}" "<=" 1.3
rows_of outside
limit "From outside: preview of the 5 MB well-formed page (F5), the engine started too: until the last repaint before the CPU is quiet (ms)" \
  "$(o o_preview preview_ms)" "first repaint (the browser tab shown) $(or_na "$(o o_preview preview_first_ms)") ms; longest stall $(or_na "$(o o_preview preview_stall_ms)") ms" "-" "-"
rows_of preview
goal "Preview of 5 MB of unclosed nested tags, loaded and laid out (ms)" "$pv_unclosed" "same engine, file:" "$pv_unclosed_y" "<=" 1.3

rows_of thumbs
for t in "jpeg_50mp:50-megapixel JPEG" "jpeg_cut:50-megapixel JPEG cut to a third" "noise:20 MB of noise named .png"; do
  k=${t%%:*}
  limit "Picture field, thumbnail of a ${t#*:}: longest pause in painting (ms, 5 ms ticks)" \
    "$(field "thumbnail_${k}_longest_pause_ms" <<<"$thumbs")" \
    "shown after $(or_na "$(field "thumbnail_${k}_shown_ms" <<<"$thumbs")") ms; read whole on the window's thread $(or_na "$(field "thumbnail_${k}_whole_read_ms" <<<"$thumbs")") ms" "<" 50
done

rows_of preview
# The first content of a long page in the tab, as a user sees it (the engine's first contentful
# paint), and the whole page.
goal "Preview of a 20 MB page, its first content painted (ms, from the command)" "$fc_ours" "same engine, file:" "$fc_ours_y" "<=" 1.3
goal "Preview of a 20 MB page, loaded and laid out (ms)" "$fc_whole" "same engine, file:" "$fc_whole_y" "<=" 1.3

# The window beside the editor: how soon it shows a keystroke, what it costs a keystroke and idle.
rows_of live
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

if want core; then
  printf '\nCore, per operation (us): '
  for n in Split ReadFile SetText OpenFile ClosingScan Purge Text Save; do
    printf '%s %s / %s; ' "$n" "$(or_na "$(core "BM_$n/1000")")" "$(or_na "$(core "BM_$n/1000000")")"
  done
  printf '(1K / 1M lines)\n'
fi
for s in ${SHAPES_RUN-$SHAPES}; do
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
[[ -n $programs_out ]] && printf '\n%s\n' "$programs_out"
group done
for n in "${NOTES[@]}"; do echo "note: $n"; done
echo "note: time per group: ${DURATIONS[*]}; in all $((EPOCHSECONDS - BENCH_T0)) s"
if want find; then
  printf '\nFind and replace, against grep and sed (bench/find.sh):\n\n'
  "$ROOT/bench/find.sh" "$BUILD" 2>/dev/null
fi
# --- commands on a whole large page: paste, delete and undo, keys in a long UTF-8 line, jumps ---
if want slow; then
  printf '\nCommands on a whole large page (bench/slow_paths.sh):\n\n'
  "$ROOT/bench/slow_paths.sh" "$BUILD" 2>/dev/null
fi
