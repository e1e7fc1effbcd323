#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Kills saves in place at random moments, many times, and checks that each left the old page or
# the new one once the interrupted saves were put back (the core test
# SavesInPlaceKilledAtRandomMomentsLeaveTheOldPageOrTheNew, which ./test.sh runs with 12 kills).
#   tools/kill_saves.sh [KILLS [MEGABYTES]]    (defaults: 300 kills of a 4 MB page over a 3 MB one)
set -u
ZENTIRO_TOP=$(cd "$(dirname "$0")/.." && pwd)
. "$ZENTIRO_TOP/tools/setup.sh"

zentiro_install_missing || exit 1
zentiro_build "$ZENTIRO_TOP/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -- core_tests || exit 1
state=$(mktemp -d)
trap 'rm -rf "$state"' EXIT
ZENTIRO_KILLS="${1:-300}" ZENTIRO_KILL_MIB="${2:-4}" XDG_STATE_HOME="$state" \
  "$ZENTIRO_TOP/build/tests/core_tests" --gtest_filter='*KilledAtRandomMoments*'
