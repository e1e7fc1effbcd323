#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang and runs each for SECONDS (default 20), one after the
# other. New inputs that reach new code are kept in build-fuzz/corpus/<target>, so later runs go
# on from where earlier ones stopped; the seeds in fuzz/corpus/<target> are only read. An input
# that breaks a target is written to build-fuzz/artifacts/<target>/ and makes the script fail.
#   ./fuzz.sh [SECONDS]
set -u
ZENTIRO_TOP=$(cd "$(dirname "$0")" && pwd)
. "$ZENTIRO_TOP/tools/setup.sh"

seconds=${1:-20}
case "$seconds" in
  ''|*[!0-9]*) echo "usage: $0 [SECONDS]" >&2; exit 2 ;;
esac

# Only the compiler and its fuzzing runtime are needed here, not the toolkit.
zentiro_packages="cmake make"
zentiro_install_missing clang libclang-rt-14-dev || exit 1

build="$ZENTIRO_TOP/build-fuzz"
zentiro_build "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZENTIRO_FUZZ=ON -DZENTIRO_GUI=OFF -DZENTIRO_TESTS=OFF || exit 1

status=0
for target in fuzz_charset fuzz_line_index fuzz_load fuzz_page_ops fuzz_spin; do
  corpus="$build/corpus/$target"
  artifacts="$build/artifacts/$target"
  log="$build/$target.log"
  mkdir -p "$corpus" "$artifacts"
  "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$artifacts/" \
      "$corpus" "$ZENTIRO_TOP/fuzz/corpus/$target" >"$log" 2>&1
  rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  if [ "$rc" -eq 0 ]; then
    echo "$target: ${runs:-?} executions in ${seconds} s, nothing found"
  else
    status=1
    echo "$target: FOUND a problem after ${runs:-?} executions (exit $rc); log: $log"
    grep -E '^(fuzz_[a-z_]+:|SUMMARY:|==[0-9]+==ERROR|.*runtime error:|artifact_prefix=|Test unit written to)' "$log" | head -n 8 | sed 's/^/  /'
  fi
done
exit $status
