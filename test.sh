#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs every test headless: the suite, a short fuzzing run,
# and the suite again under the sanitizers.
set -u
ZENTIRO_TOP=$(cd "$(dirname "$0")" && pwd)
. "$ZENTIRO_TOP/tools/setup.sh"

zentiro_install_missing $zentiro_test_packages || exit 1
zentiro_build "$ZENTIRO_TOP/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo || exit 1

export QT_QPA_PLATFORM=offscreen
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
(cd "$ZENTIRO_TOP/build" && ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 2)") 2>&1 | tee -a "$log"
[ "${PIPESTATUS[0]}" -eq 0 ] || status=1
# A short run of every fuzz target (20 s each) and the whole suite under ASan, UBSan and LSan.
"$ZENTIRO_TOP/fuzz.sh" 20 || status=1
"$ZENTIRO_TOP/tools/sanitize.sh" 2>&1 | tee -a "$log"
[ "${PIPESTATUS[0]}" -eq 0 ] || status=1

# One line for all test runs together: the suite and the sanitizer runs.
awk '/tests failed out of/ { failed += $4; total += $NF } END { printf "tests: %d passed, %d failed\n", total - failed, failed }' "$log"
exit $status
