#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan and runs the
# whole test suite there, GUI tests included, headless. Any report, a leak included, fails the
# test it happens in and so the run. Leaks that only Qt's libraries, fontconfig and the web
# engine make for themselves are suppressed in tools/lsan.supp.
#   tools/sanitize.sh
set -u
ZENTIRO_TOP=$(cd "$(dirname "$0")/.." && pwd)
. "$ZENTIRO_TOP/tools/setup.sh"

zentiro_install_missing || exit 1
build="$ZENTIRO_TOP/build-asan"
zentiro_build "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZENTIRO_SANITIZE=ON || exit 1

asan="halt_on_error=1:abort_on_error=0:print_stacktrace=1:detect_leaks=1"
asan="$asan:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$ZENTIRO_TOP/tools/lsan.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen

# The tests that run the web engine in this process: the GUI tests with "preview" in their name.
# Chromium, built without the sanitizer, frees some of its own objects with a sized delete of a
# base type, which ASan reports as new-delete-type-mismatch from inside libQt6WebEngineCore;
# these tests run with that single check off and every other check on (our preview module is
# still built with the sanitizers).
web_engine_tests='^tst_.*preview'

jobs=$(nproc 2>/dev/null || echo 2)
cd "$build" || exit 1
status=0
ASAN_OPTIONS="$asan" ctest --output-on-failure -j "$jobs" -E "$web_engine_tests" || status=1
ASAN_OPTIONS="$asan:new_delete_type_mismatch=0" ctest --output-on-failure -j "$jobs" \
    -R "$web_engine_tests" || status=1
if [ "$status" -ne 0 ]; then
  echo "sanitizer run: FAILED (look for 'ERROR: AddressSanitizer', 'runtime error' or 'LeakSanitizer' above)"
else
  echo "sanitizer run: every test passed with no report"
fi
exit $status
