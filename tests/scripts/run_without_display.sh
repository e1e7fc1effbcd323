#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# ./run.sh on a machine without a display says so and stops before it installs or builds
# anything: the package and build tools it would call are stand-ins here that leave a mark.
# Usage: run_without_display.sh SOURCE_DIR
set -u
top=$1
stubs=$(mktemp -d "${TMPDIR:-/tmp}/zentiro-stubs.XXXXXX")
trap 'rm -rf "$stubs"' EXIT
for tool in apt-get dpkg-query cmake make; do
  printf '#!/bin/sh\necho %s >> "%s/called"\nexit 1\n' "$tool" "$stubs" > "$stubs/$tool"
  chmod +x "$stubs/$tool"
done
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM PATH="$stubs:$PATH" bash "$top/run.sh" 2>&1)
status=$?
fail=0
[ "$status" -eq 1 ] || { echo "run.sh ended with $status, not 1"; fail=1; }
echo "$out" | grep -q "There is no display" || { echo "run.sh did not say there is no display:"; echo "$out"; fail=1; }
echo "$out" | grep -q "xvfb-run -a ./run.sh" || { echo "run.sh did not say how to start it under xvfb-run"; fail=1; }
if [ -f "$stubs/called" ]; then
  echo "run.sh called before saying so:" $(cat "$stubs/called")
  fail=1
fi
[ "$fail" -eq 0 ] && echo "run.sh without a display: said so first, installed and built nothing"
exit $fail
