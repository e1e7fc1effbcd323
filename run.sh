#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and starts the editor in the current directory; a file named
# after it is opened at start (./run.sh page.htm).
set -u
ZENTIRO_TOP=$(cd "$(dirname "$0")" && pwd)
. "$ZENTIRO_TOP/tools/setup.sh"

# Said before anything is installed or built, which would be for nothing.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "There is no display to show the editor on. Start it under a virtual one with:"
  echo "  xvfb-run -a ./run.sh"
  exit 1
fi

zentiro_install_missing || exit 1
zentiro_build "$ZENTIRO_TOP/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -- zentiro zentiro_preview || exit 1
exec "$ZENTIRO_TOP/build/bin/zentiro" "$@"
