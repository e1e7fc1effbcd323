#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command as on a desktop that a screen reader uses: an X display of its own (Xvfb) with a
# window manager, a session bus, and the desktop's accessibility bus (AT-SPI) that the toolkit
# and the Python AT-SPI client meet on. The programs it starts end with it.
#   with_bus.sh COMMAND [ARGUMENT...]
set -eu
if [ -z "${ZENTIRO_ON_BUS:-}" ]; then
  export ZENTIRO_ON_BUS=1
  exec dbus-run-session -- "$0" "$@"
fi
runtime=$(mktemp -d)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"
# A display of its own: Xvfb writes the number it took once it accepts clients, so that tests run
# side by side never race for one.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$runtime/display" >/dev/null 2>&1 &
server=$!
tries=0
while [ $tries -lt 200 ] && ! grep -q '[0-9]' "$runtime/display" 2>/dev/null; do
  sleep 0.05
  tries=$((tries + 1))
done
export DISPLAY=":$(tr -dc '0-9' <"$runtime/display")"
export QT_QPA_PLATFORM=xcb
# The toolkit joins the accessibility bus whether or not a screen reader said it is running.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
launcher=$!
openbox >/dev/null 2>&1 &
wm=$!
# Windows are mapped once the window manager manages the screen (it names itself on the root).
tries=0
while [ $tries -lt 200 ] && ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
  sleep 0.05
  tries=$((tries + 1))
done
status=0
"$@" || status=$?
kill "$wm" "$launcher" "$server" 2>/dev/null || true
wait 2>/dev/null || true
rm -rf "$runtime"
exit $status
