#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Tries the package on a clean Debian 12: a minimal system made with debootstrap, into which apt
# installs the package with its Depends alone (no recommended packages), the program is started
# on a virtual display of its own, opens the sample page and previews it (F5), ends with Ctrl+Q,
# and the package is purged; every file the package installed must then be gone. Downloads
# about 300 MB of Debian packages and takes a few minutes, so ./test.sh leaves it out.
# Run as root, on a machine with debootstrap and Xvfb, from anywhere:
#   packaging/try_clean_install.sh [PACKAGE.deb]   (default: build one with tools/package.sh)
# DEBIAN_MIRROR names the mirror (default: http://deb.debian.org/debian).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
[ "$(id -u)" -eq 0 ] || { echo "Run it as root: it makes a system with debootstrap and chroot."; exit 1; }
for tool in debootstrap Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "Missing: $tool (apt-get install debootstrap xvfb xdotool)"; exit 1; }
done
deb=${1:-$("$top/tools/package.sh" | tail -n 1)}
deb=$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")

work=$(mktemp -d "${TMPDIR:-/tmp}/zentiro-clean.XXXXXX")
root="$work/root"
xvfb=""
program=""
cleanup() {
  [ -z "$program" ] || kill "$program" 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  for mount in tmp/.X11-unix dev/shm dev/pts dev proc; do
    mountpoint -q "$root/$mount" 2>/dev/null && umount -l "$root/$mount"
  done
  rm -rf "$work"
}
trap cleanup EXIT
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

echo "== A minimal Debian 12 in $root"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
  { tail -n 20 "$work/debootstrap.log"; exit 1; }
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mount -t tmpfs tmpfs "$root/dev/shm"

echo "== apt installs the package and its Depends, nothing recommended"
cp "$deb" "$root/tmp/"
in_root apt-get update -qq
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
  "/tmp/$(basename "$deb")" >"$work/install.log" 2>&1 || { tail -n 30 "$work/install.log"; exit 1; }
grep -E '^(Setting up|Processing triggers)' "$work/install.log" | wc -l | xargs echo "packages set up and triggers run:"
files=$(in_root dpkg -L zentiro)
in_root zentiro --version

echo "== The program starts on a display of its own, opens the sample page and previews it"
mkdir -p "$root/tmp/.X11-unix" "$root/root/pages/Странички"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
cp "$top/docs/sample/page.htm" "$top/docs/sample/sun.png" "$root/root/pages/"
display=:$(( 90 + RANDOM % 100 ))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
sleep 1
chroot "$root" env -i PATH=/usr/bin:/bin HOME=/root LANG=C.UTF-8 DISPLAY="$display" \
  sh -c 'cd /root/pages && exec zentiro page.htm' >"$work/program.log" 2>&1 &
program=$!
# The editor's window, looked up anew each time: the first preview makes the toolkit replace the
# window with one that the web engine's view can draw into.
editor_window() {
  local window=""
  for _ in $(seq 1 50); do
    window=$(DISPLAY=$display xdotool search --pid "$program" --onlyvisible --name . 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.2
  done
  echo "$window"
}
press() {
  local window
  window=$(editor_window)
  [ -n "$window" ] || { echo "no window to press $1 in"; cat "$work/program.log"; exit 1; }
  DISPLAY=$display xdotool windowfocus --sync "$window" key --clearmodifiers "$1"
}
window=$(editor_window)
[ -n "$window" ] || { echo "no window appeared"; cat "$work/program.log"; exit 1; }
echo "window: $(DISPLAY=$display xdotool getwindowname "$window")"
press F5
helper=""
for _ in $(seq 1 50); do
  helper=$(ps -o pid=,args= --ppid "$program" | grep QtWebEngineProcess | head -n 1 || true)
  [ -n "$helper" ] && break
  sleep 0.2
done
[ -n "$helper" ] || { echo "the preview started no web engine"; cat "$work/program.log"; exit 1; }
sleep 3
kill -0 "$program" || { echo "the program ended during the preview"; cat "$work/program.log"; exit 1; }
echo "preview: the web engine's process runs ($(echo "$helper" | awk '{ print $2 }'))"
if [ -n "${SHOT:-}" ] && command -v import >/dev/null; then
  DISPLAY=$display import -window root "$SHOT" && echo "screenshot: $SHOT"
fi
press ctrl+q
for _ in $(seq 1 50); do kill -0 "$program" 2>/dev/null || break; sleep 0.2; done
if kill -0 "$program" 2>/dev/null; then echo "Ctrl+Q did not end the program"; exit 1; fi
wait "$program" && echo "ended with Ctrl+Q, exit status 0" || { echo "ended with status $?"; cat "$work/program.log"; exit 1; }
program=""
[ ! -s "$work/program.log" ] || { echo "the program printed:"; cat "$work/program.log"; }

echo "== apt purges the package; nothing of it stays"
in_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q zentiro >"$work/purge.log" 2>&1 ||
  { tail -n 20 "$work/purge.log"; exit 1; }
left=""
for file in $files; do
  # The folders it shared with other packages stay.
  if [ -e "$root$file" ] && [ ! -d "$root$file" ]; then left="$left $file"; fi
done
[ -z "$left" ] || { echo "left behind:$left"; exit 1; }
[ ! -d "$root/usr/lib/zentiro" ] || { echo "left behind: /usr/lib/zentiro"; exit 1; }
in_root dpkg-query -W zentiro >/dev/null 2>&1 && { echo "dpkg still knows the package"; exit 1; }
echo "every file of the package is gone"
echo "clean install, start, preview, exit and purge: all passed on $(cat "$root/etc/debian_version")"
