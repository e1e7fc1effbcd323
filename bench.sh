#!/usr/bin/env bash
# Builds the benchmarks in release mode, makes the page files they need, installs the editors we
# compare with when they are missing (as root, with apt-get), runs everything and prints one table.
#
#   ./bench.sh              all figures (about three minutes)
#   RUNS=11 ./bench.sh      more start-ups per program (default 7)
#   BENCH_BUILD=dir         the build folder (default build-benchmarks)
set -u
cd "$(dirname "$0")"
ROOT=$PWD
BUILD=${BENCH_BUILD:-$ROOT/build-benchmarks}
RUNS=${RUNS:-7}
NOTES=()
note() { NOTES+=("$*"); }

# --- what the measurements need ---------------------------------------------------------------
ZENTIRO_TOP=$ROOT
. "$ROOT/tools/setup.sh"
# The editors we compare with are optional: without them their figures are n/a.
zentiro_install_missing $zentiro_bench_packages >&2 \
  || note "not all of $zentiro_bench_packages could be installed; the figures that need them are n/a"

echo "building in $BUILD (Release)" >&2
zentiro_build "$BUILD" -DCMAKE_BUILD_TYPE=Release -DZENTIRO_BENCH=ON -DZENTIRO_TESTS=OFF \
  -- zentiro core_bench gui_driver qt_minimal map_watch >/dev/null || exit 1
B=$BUILD/bench

TMP=$(mktemp -d /tmp/zentiro-bench.XXXXXX)
XVFB_PID=
cleanup() {
  [[ -n $XVFB_PID ]] && kill "$XVFB_PID" 2>/dev/null
  rm -rf "$TMP"
}
trap cleanup EXIT

# --- page files: 1,000,000 lines of 50 bytes (48 and CR LF) = 50 MB, and a small page ---------
echo "making the page files in $TMP" >&2
awk 'BEGIN {
  s[0] = "<Font Size=\"3\"> <Font Color=\"Red\"> <H1 Align=Lef"
  s[1] = "<A Href=\"index.htm\"> Main page of the site </A><"
  s[2] = "<HR Color=\"Black\" Size=0 Width=0 </HR> <Br><Br> "
  printf "%-48s\r\n", "<HTML>"
  for (i = 1; i < 999999; i++) printf "%s\r\n", s[i % 3]
  printf "%-48s\r\n", "</HTML>"
}' >"$TMP/large.htm"
head -c 5000 "$TMP/large.htm" >"$TMP/small.htm"
LARGE=$TMP/large.htm
LARGE_BYTES=$(stat -c %s "$LARGE")
# The same number of lines of Cyrillic text in UTF-8, declared so (about 65 MB).
awk 'BEGIN {
  s[0] = "<H1 Align=Left>Главная страница сайта</H1>"
  s[1] = "<A Href=\"index.htm\"> На главную страницу </A><Br>"
  s[2] = "<p>Съешь же ещё этих мягких булок</p>"
  printf "%s\r\n", "<meta charset=\"utf-8\">"
  for (i = 1; i < 999999; i++) printf "%s\r\n", s[i % 3]
  printf "%s\r\n", "</HTML>"
}' >"$TMP/utf8.htm"
LARGE_UTF8=$TMP/utf8.htm

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print "" }'; }
field() { awk -v k="$1" '$1 == k { print $2; exit }'; }

# --- the core ---------------------------------------------------------------------------------
echo "core benchmarks" >&2
ZENTIRO_BENCH_PAGE=$LARGE "$B/core_bench" --benchmark_format=csv --benchmark_min_time=0.3 >"$TMP/core.csv" 2>/dev/null
core() {  # name -> time in microseconds
  awk -F, -v n="\"$1\"" '$1 == n { t = $3; u = $5; f = (u == "ns") ? 0.001 : (u == "ms") ? 1000 : (u == "s") ? 1e6 : 1; print t * f }' "$TMP/core.csv"
}
cat "$LARGE" >/dev/null  # in the page cache for wc as for us
# Timed with the shell's own clock, so that only wc itself (with its start) is counted.
wc_ms=$(for i in 1 2 3 4 5 6 7; do t0=$EPOCHREALTIME; wc -l "$LARGE" >/dev/null; t1=$EPOCHREALTIME; echo "($t1 - $t0) * 1000" | bc; done | median | awk '{ printf "%.3f", $1 }')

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

# watch NAME RUNS PROGRAM ARGS...: medians of map_ms and peak_rss_kb into $NAME_map / $NAME_kb
watch_start() {
  local name=$1 runs=$2; shift 2
  local maps=() kbs=() out
  "${X[@]}" "$B/map_watch" --settle 1000 -- "$@" >/dev/null 2>&1  # first run: caches and config files
  for i in $(seq "$runs"); do
    out=$("${X[@]}" "$B/map_watch" --settle 1000 -- "$@" 2>/dev/null) || continue
    maps+=("$(field map_ms <<<"$out")")
    kbs+=("$(field peak_rss_kb <<<"$out")")
  done
  printf -v "${name}_map" '%s' "$(printf '%s\n' "${maps[@]}" | median)"
  printf -v "${name}_kb" '%s' "$(printf '%s\n' "${kbs[@]}" | median)"
}

ours_map= ; ours_kb= ; minimal_map= ; minimal_kb= ; fp_map= ; fp_kb= ; bf_map= ; bf_kb=
fp_idle= ; fp_busy= ; fp_rss=
if have_x; then
  echo "start-up under Xvfb (window mapped), $RUNS runs each" >&2
  watch_start ours "$RUNS" "$BUILD/bin/zentiro"
  watch_start minimal "$RUNS" "$B/qt_minimal"
  if command -v featherpad >/dev/null; then
    watch_start fp "$RUNS" featherpad --standalone
    echo "FeatherPad idling and opening the large page" >&2
    fp_idle=$("${X[@]}" "$B/map_watch" --settle 2000 --idle 10 -- featherpad --standalone "$TMP/small.htm" 2>/dev/null | field idle_cpu_percent)
    out=$("${X[@]}" "$B/map_watch" --busy --settle 0 -- featherpad --standalone "$LARGE" 2>/dev/null)
    fp_busy=$(field busy_until_ms <<<"$out"); fp_rss=$(field rss_kb <<<"$out")
  else
    note "FeatherPad not installed: its figures are n/a"
  fi
  if command -v bluefish >/dev/null; then
    watch_start bf "$RUNS" bluefish -n
  else
    note "Bluefish not installed: its figures are n/a"
  fi
else
  note "no Xvfb or map_watch (libxcb1-dev): start-up under X and the other editors are n/a"
fi

echo "our window: start-up probe, idle, large page, per-operation costs" >&2
OFF=(env QT_QPA_PLATFORM=offscreen)
probe=$("${OFF[@]}" "$B/gui_driver" startup "$RUNS" "$B/qt_minimal" 2>/dev/null)
if have_x; then
  idle=$("${X[@]}" "$B/gui_driver" idle 10 2>/dev/null)
  large=$("${X[@]}" "$B/gui_driver" large "$LARGE" 2>/dev/null)
  ops1k=$("${X[@]}" "$B/gui_driver" ops 1000 2>/dev/null)
  ops1m=$("${X[@]}" "$B/gui_driver" ops 1000000 2>/dev/null)
  large8=$("${X[@]}" "$B/gui_driver" large "$LARGE_UTF8" 2>/dev/null)
  ops1k8=$("${X[@]}" "$B/gui_driver" ops 1000 200 utf-8 2>/dev/null)
  ops1m8=$("${X[@]}" "$B/gui_driver" ops 1000000 200 utf-8 2>/dev/null)
else
  idle=$("${OFF[@]}" "$B/gui_driver" idle 10 2>/dev/null)
  large=$("${OFF[@]}" "$B/gui_driver" large "$LARGE" 2>/dev/null)
  ops1k=$("${OFF[@]}" "$B/gui_driver" ops 1000 2>/dev/null)
  ops1m=$("${OFF[@]}" "$B/gui_driver" ops 1000000 2>/dev/null)
  large8=$("${OFF[@]}" "$B/gui_driver" large "$LARGE_UTF8" 2>/dev/null)
  ops1k8=$("${OFF[@]}" "$B/gui_driver" ops 1000 200 utf-8 2>/dev/null)
  ops1m8=$("${OFF[@]}" "$B/gui_driver" ops 1000000 200 utf-8 2>/dev/null)
fi

# --- the table --------------------------------------------------------------------------------
calc() { [[ -n $1 && -n $2 ]] && echo "scale=6; $1" | bc -l 2>/dev/null | awk '{ printf "%.4g", $1 }'; }
ratio() { [[ -n $1 && -n $2 && $2 != 0 ]] && calc "$1 / $2" x || echo "n/a"; }
verdict() {  # value op limit
  [[ -z $1 || $1 == n/a ]] && { echo "n/a"; return; }
  awk -v v="$1" -v l="$3" -v op="$2" 'BEGIN { ok = (op == "<=") ? v <= l : (op == "<") ? v < l : v == l; print ok ? "PASS" : "FAIL" }'
}
or_na() { [[ -n ${1:-} ]] && echo "$1" || echo "n/a"; }
rows=()
row() { rows+=("$1|$2|$3|$4|$5|$6"); }

r=$(ratio "$ours_map" "$minimal_map"); row "Start-up to window mapped, Xvfb (ms)" "$(or_na "$ours_map")" "minimal Qt $(or_na "$minimal_map")" "$r" "<= 1.3" "$(verdict "$r" "<=" 1.3)"
p_ours=$(field startup_ms <<<"$probe"); p_min=$(field startup_minimal_ms <<<"$probe")
r=$(ratio "$p_ours" "$p_min"); row "Start-up to first frame, offscreen (ms)" "$(or_na "$p_ours")" "minimal Qt $(or_na "$p_min")" "$r" "<= 1.3" "$(verdict "$r" "<=" 1.3)"
r=$(ratio "$ours_map" "$fp_map"); row "Start-up vs FeatherPad (ms)" "$(or_na "$ours_map")" "FeatherPad $(or_na "$fp_map")" "$r" "< 1" "$(verdict "$r" "<" 1)"
r=$(ratio "$ours_map" "$bf_map"); row "Start-up vs Bluefish (ms)" "$(or_na "$ours_map")" "Bluefish $(or_na "$bf_map")" "$r" "< 1" "$(verdict "$r" "<" 1)"
web=$(field startup_webengine_loaded <<<"$probe"); web=${web%%.*}
row "Web engine loaded at start-up" "$([[ $web == 0 ]] && echo no || echo yes)" "-" "-" "no" "$([[ $web == 0 ]] && echo PASS || echo FAIL)"
ours_mb=$(calc "${ours_kb:-} / 1024" "${ours_kb:-}"); fp_mb=$(calc "${fp_kb:-} / 1024" "${fp_kb:-}")
r=$(ratio "$ours_kb" "$fp_kb"); row "Peak memory at start-up (MB)" "$(or_na "$ours_mb")" "FeatherPad $(or_na "$fp_mb")" "$r" "<= 1" "$(verdict "$r" "<=" 1)"
i_ours=$(field idle_cpu_percent <<<"$idle")
row "Idle 10 s, page open, 12 windows (% of a core)" "$(or_na "$i_ours")" "FeatherPad $(or_na "$fp_idle")" "$(ratio "$i_ours" "$fp_idle")" "< 1 %" "$(verdict "$i_ours" "<" 1)"
open_us=$(core "BM_OpenFile/1000000"); open_ms=$(calc "$open_us / 1000" "$open_us")
r=$(ratio "$open_ms" "$wc_ms"); row "Open 50 MB into the model + closing scan (ms)" "$(or_na "$open_ms")" "wc -l $(or_na "$wc_ms")" "$r" "<= 3" "$(verdict "$r" "<=" 3)"
ready=$(field large_ready_ms <<<"$large")
row "50 MB page shown, ready for typing (ms)" "$(or_na "$ready")" "FeatherPad $(or_na "$fp_busy") (CPU settled)" "$(ratio "$ready" "$fp_busy")" "<= 2000 ms" "$(verdict "$ready" "<=" 2000)"
rss=$(field large_rss_ratio <<<"$large"); hwm=$(field large_hwm_ratio <<<"$large")
fp_rss_ratio=$(calc "${fp_rss:-} * 1024 / $LARGE_BYTES" "${fp_rss:-}")
row "Resident memory / file size, 50 MB page (VmRSS)" "$(or_na "$rss")" "FeatherPad $(or_na "$fp_rss_ratio")" "$(ratio "$rss" "$fp_rss_ratio")" "< 5" "$(verdict "$rss" "<" 5)"
row "Peak memory / file size, 50 MB page (VmHWM)" "$(or_na "$hwm")" "-" "-" "< 5" "$(verdict "$hwm" "<" 5)"
a1=$(field append_us <<<"$ops1k"); a2=$(field append_us <<<"$ops1m")
r=$(ratio "$a2" "$a1"); row "Append, model + view, 1M vs 1K lines (us)" "$(or_na "$a2")" "1K lines $(or_na "$a1")" "$r" "<= 2" "$(verdict "$r" "<=" 2)"
t1=$(field typed_us <<<"$ops1k"); t2=$(field typed_us <<<"$ops1m")
r=$(ratio "$t2" "$t1"); row "Typed character mid-page, 1M vs 1K lines (us)" "$(or_na "$t2")" "1K lines $(or_na "$t1")" "$r" "<= 2" "$(verdict "$r" "<=" 2)"
ready8=$(field large_ready_ms <<<"$large8")
row "65 MB UTF-8 page shown, ready for typing (ms)" "$(or_na "$ready8")" "Windows-1251 page $(or_na "$ready")" "$(ratio "$ready8" "$ready")" "<= 2000 ms" "$(verdict "$ready8" "<=" 2000)"
rss8=$(field large_rss_ratio <<<"$large8")
row "Resident memory / file size, UTF-8 page (VmRSS)" "$(or_na "$rss8")" "-" "-" "< 5" "$(verdict "$rss8" "<" 5)"
t18=$(field typed_us <<<"$ops1k8"); t28=$(field typed_us <<<"$ops1m8")
r=$(ratio "$t28" "$t18"); row "Typed Cyrillic letter mid-page, UTF-8, 1M vs 1K lines (us)" "$(or_na "$t28")" "1K lines $(or_na "$t18")" "$r" "<= 2" "$(verdict "$r" "<=" 2)"
m1=$(core "BM_Append/1000"); m2=$(core "BM_Append/1000000")
r=$(ratio "$m2" "$m1"); row "Append, model only, 1M vs 1K lines (us)" "$(or_na "$m2")" "1K lines $(or_na "$m1")" "$r" "<= 2" "$(verdict "$r" "<=" 2)"
u2=$(core "BM_UndoAppend/1000000/iterations:300/manual_time")
r=$(ratio "$u2" "$m2"); row "Undo of an append, model only, 1M lines (us)" "$(or_na "$u2")" "the append $(or_na "$m2")" "$r" "<= 2" "$(verdict "$r" "<=" 2)"

printf '\n| Figure | Ours | Comparison | Ratio | Goal | Pass |\n|---|---|---|---|---|---|\n'
for r in "${rows[@]}"; do IFS='|' read -r a b c d e f <<<"$r"; printf '| %s | %s | %s | %s | %s | %s |\n' "$a" "$b" "$c" "$d" "$e" "$f"; done

printf '\nCore, per operation (us): '
for n in Split ReadFile SetText OpenFile ClosingScan Purge Text Save; do
  printf '%s %s / %s; ' "$n" "$(or_na "$(core "BM_$n/1000")")" "$(or_na "$(core "BM_$n/1000000")")"
done
printf '(1K / 1M lines)\n'
printf 'Undo / redo of an append (us): %s / %s at 1K lines, %s / %s at 1M lines\n' \
  "$(or_na "$(core "BM_UndoAppend/1000/iterations:300/manual_time")")" "$(or_na "$(core "BM_RedoAppend/1000/iterations:300/manual_time")")" \
  "$(or_na "$u2")" "$(or_na "$(core "BM_RedoAppend/1000000/iterations:300/manual_time")")"
printf 'Typed character, model only, in one line of 100 bytes / 50 MB (us): in its middle %s / %s, at its end %s / %s\n' \
  "$(or_na "$(core "BM_TypeInLine/100/0")")" "$(or_na "$(core "BM_TypeInLine/50000000/0")")" \
  "$(or_na "$(core "BM_TypeInLine/100/1")")" "$(or_na "$(core "BM_TypeInLine/50000000/1")")"
printf 'Large page: open command %s ms, first screen %s ms, settled colours %s ms, VmRSS %s kB (%s kB before)\n' \
  "$(field large_open_command_ms <<<"$large")" "$(field large_first_screen_ms <<<"$large")" \
  "$(field large_settled_ms <<<"$large")" "$(field large_rss_kb <<<"$large")" "$(field large_base_rss_kb <<<"$large")"
printf 'Large UTF-8 page: open command %s ms, first screen %s ms, settled colours %s ms, VmRSS %s kB (%s kB before)\n' \
  "$(field large_open_command_ms <<<"$large8")" "$(field large_first_screen_ms <<<"$large8")" \
  "$(field large_settled_ms <<<"$large8")" "$(field large_rss_kb <<<"$large8")" "$(field large_base_rss_kb <<<"$large8")"
printf 'Start-up peak memory (MB): ours %s, minimal Qt %s, FeatherPad %s, Bluefish %s\n' "$(or_na "$ours_mb")" \
  "$(or_na "$(calc "${minimal_kb:-} / 1024" "${minimal_kb:-}")")" "$(or_na "$fp_mb")" "$(or_na "$(calc "${bf_kb:-} / 1024" "${bf_kb:-}")")"
for n in "${NOTES[@]}"; do echo "note: $n"; done
