#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Kills the editor at random moments while random edits and dialogs change its page, TRIALS times
# (200 by default), and checks that every start brings the page back as it stood within the last
# second before the kill. ./test.sh runs five of these; this runs the long count.
# Usage: tools/kill_recovery.sh [TRIALS]  (after ./test.sh or ./run.sh has built the tree)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
exec env QT_QPA_PLATFORM=offscreen "$top/build/tests/tst_recovery_kills" "${1:-200}"
