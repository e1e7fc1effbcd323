#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Nothing leaves the machine from the preview, not even a join of a multicast group: the pages of
# tst_preview_offline run in a network namespace of their own whose one link, a veth pair, leads
# to a second namespace, the host they try to reach; tcpdump there records every packet that comes
# out of the pages' namespace, of any kind. The run passes when the only packet is the datagram
# the script sends itself at the end, which shows that the recording works.
# Needs root and network namespaces (iproute2, tcpdump); where they are missing it says so and
# ends with 77, which ctest counts as skipped.
#   preview_wire.sh PROGRAM          each page tries for 3 s (as ./test.sh runs it)
#   preview_wire.sh PROGRAM --long   each page tries for 90 s, about ten minutes in all
set -u
program=$1
seconds=3
[ "${2:-}" = "--long" ] && seconds=90

skip() {
  echo "preview_wire: skipped: $1"
  exit 77
}
[ "$(id -u)" -eq 0 ] || skip "needs root to make network namespaces"
command -v ip >/dev/null || skip "ip (iproute2) is not installed"
command -v tcpdump >/dev/null || skip "tcpdump is not installed"
[ -x "$program" ] || { echo "preview_wire: no program $program"; exit 1; }

page=zentiro-page-$$
wire=zentiro-wire-$$
work=$(mktemp -d "${TMPDIR:-/tmp}/zentiro-wire.XXXXXX")
sniffer=""
cleanup() {
  [ -n "$sniffer" ] && kill "$sniffer" 2>/dev/null && wait "$sniffer" 2>/dev/null
  ip netns del "$page" 2>/dev/null
  ip netns del "$wire" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
ip netns add "$page" 2>/dev/null || skip "cannot make a network namespace here"
ip netns add "$wire" || exit 1

# The kernel's own chatter is kept off the link, so that whatever is recorded was sent by the
# preview: no router solicitations, no duplicate address detection, static neighbours.
for ns in "$page" "$wire"; do
  ip netns exec "$ns" sysctl -q -w net.ipv6.conf.default.router_solicitations=0 \
    net.ipv6.conf.default.dad_transmits=0 net.ipv6.conf.default.accept_ra=0 \
    net.ipv6.conf.all.router_solicitations=0 || exit 1
done
ip link add zentiro-p0 netns "$page" type veth peer name zentiro-w0 netns "$wire" || exit 1
ip -n "$page" link set lo up
ip -n "$wire" addr add 192.0.2.1/24 dev zentiro-w0
ip -n "$wire" addr add 2001:db8::1/64 dev zentiro-w0 nodad
ip -n "$page" addr add 192.0.2.2/24 dev zentiro-p0
ip -n "$page" addr add 2001:db8::2/64 dev zentiro-p0 nodad
ip -n "$wire" link set zentiro-w0 up
ip -n "$page" link set zentiro-p0 up
ip -n "$page" route add default via 192.0.2.1
ip -n "$page" -6 route add default via 2001:db8::1
mac() { ip -n "$1" -o link show "$2" | grep -o 'link/ether [0-9a-f:]*' | cut -d' ' -f2; }
ip -n "$page" neigh replace 192.0.2.1 lladdr "$(mac "$wire" zentiro-w0)" dev zentiro-p0 nud permanent
ip -n "$page" neigh replace 2001:db8::1 lladdr "$(mac "$wire" zentiro-w0)" dev zentiro-p0 nud permanent
ip -n "$wire" neigh replace 192.0.2.2 lladdr "$(mac "$page" zentiro-p0)" dev zentiro-w0 nud permanent
ip -n "$wire" neigh replace 2001:db8::2 lladdr "$(mac "$page" zentiro-p0)" dev zentiro-w0 nud permanent
# The reports of the groups the new addresses joined go out within a second or two.
sleep 3

ip netns exec "$wire" tcpdump -Q in -i zentiro-w0 -n -U -w "$work/wire.pcap" 2>"$work/tcpdump.log" &
sniffer=$!
for _ in $(seq 100); do
  grep -q "listening on" "$work/tcpdump.log" && break
  sleep 0.1
done
grep -q "listening on" "$work/tcpdump.log" || { echo "preview_wire: tcpdump did not start:"; cat "$work/tcpdump.log"; exit 1; }

# The pages may collect their closed peer connections (gc), of which the engine keeps a few
# hundred at most; Qt Test's watchdog, which ends a test function after 5 minutes unless told
# otherwise, waits for all the rows of the long run.
ip netns exec "$page" env ZENTIRO_WIRE_HOST=192.0.2.1 ZENTIRO_WIRE_SECONDS="$seconds" QT_QPA_PLATFORM=offscreen \
  QTEST_FUNCTION_TIMEOUT=$(((seconds + 60) * 10 * 1000)) \
  QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---disable-gpu} --js-flags=--expose-gc" "$program"
status=$?
sleep 1
ip netns exec "$page" bash -c 'printf zentiro-control > /dev/udp/192.0.2.1/9'
sleep 1
kill -INT "$sniffer"
wait "$sniffer" 2>/dev/null
sniffer=""

tcpdump -n -r "$work/wire.pcap" 2>/dev/null > "$work/packets"
control='192\.0\.2\.2\.[0-9]+ > 192\.0\.2\.1\.9: UDP, length 15$'
fail=0
[ "$status" -eq 0 ] || { echo "preview_wire: the pages' program failed ($status)"; fail=1; }
if ! grep -Eq "$control" "$work/packets"; then
  echo "preview_wire: the recording missed the control datagram, so it shows nothing"
  fail=1
fi
others=$(grep -Evc "$control" "$work/packets")
if [ "$others" -ne 0 ]; then
  echo "preview_wire: $others packets left the pages' namespace:"
  grep -Ev "$control" "$work/packets" | head -50
  fail=1
fi
[ "$fail" -eq 0 ] && echo "preview_wire: no packet left the pages' namespace in ${seconds} s a page"
exit $fail
