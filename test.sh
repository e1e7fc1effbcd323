#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
set -u
ZENTIRO_TOP=$(cd "$(dirname "$0")" && pwd)
. "$ZENTIRO_TOP/tools/setup.sh"

zentiro_install_missing $zentiro_test_packages || exit 1
zentiro_build "$ZENTIRO_TOP/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo || exit 1

export QT_QPA_PLATFORM=offscreen
status=0
(cd "$ZENTIRO_TOP/build" && ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 2)") || status=1
# A short run of every fuzz target (20 s each) and the whole suite under ASan, UBSan and LSan.
"$ZENTIRO_TOP/fuzz.sh" 20 || status=1
"$ZENTIRO_TOP/tools/sanitize.sh" || status=1
exit $status
