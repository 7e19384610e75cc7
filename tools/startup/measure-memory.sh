#!/usr/bin/env bash
# Resident memory of the client: at its first painted window (the launch
# screen), with the quote list shown (the launch screen's 只看行情), and
# after a tap on every tab of the shell, beside the built test server on
# ports of its own and with a fresh home. Prints MB (VmRSS, and VmHWM for
# the peak). Needs a display with the client's window at the top left:
#   xvfb-run -a -s '-screen 0 1280x1024x24' tools/startup/measure-memory.sh [build] [client options...]
# QMB_MEASURE_PORT (default 24100) is the first of the three ports it uses.
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build}"
shift || true
command -v xdotool >/dev/null || { echo "measure-memory: needs xdotool" >&2; exit 1; }
[ -n "${DISPLAY:-}" ] || { echo "measure-memory: needs a display (run under xvfb-run)" >&2; exit 1; }

q="${QMB_MEASURE_PORT:-24100}"; t=$((q + 1)); b=$((q + 2))
work="$(mktemp -d)"
cp -r "$build/bundle" "$work/bundle"
ini="$work/bundle/QMBSystermSetting.ini"
sed -i "s/7778/$t/g; s/^HQServerPort=.*/HQServerPort=$q/; s/^BackOfficeHost=.*/BackOfficeHost=127.0.0.1:$b/" "$ini"
export QMB_BUNDLE="$work/bundle" HOME="$work/home" QMB_FIXED_POSITION="${QMB_FIXED_POSITION:-31.2304,121.4737}"
[ "$(id -u)" = 0 ] && export QTWEBENGINE_DISABLE_SANDBOX="${QTWEBENGINE_DISABLE_SANDBOX:-1}"
mkdir -p "$HOME"

server_pid=""; client_pid=""
cleanup() {
  for p in $client_pid $server_pid; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
"$build/tools/testserver/qmbtestserver" --back-office-port "$b" >"$work/server.out" 2>"$work/server.log" &
server_pid=$!
for _ in $(seq 200); do grep -q '^qmbtestserver: ready$' "$work/server.out" && break; sleep 0.1; done
grep -q '^qmbtestserver: ready$' "$work/server.out" || { echo "measure-memory: the server did not start" >&2; exit 1; }

QMB_FIRST_PAINT=1 "$build/qmbclient" "$@" >"$work/client.out" 2>"$work/client.log" &
client_pid=$!
mb() { awk -v k="$1:" '$1 == k { printf "%.1f", $2 / 1024 }' "/proc/$client_pid/status"; }
tap() { xdotool mousemove "$1" "$2"; sleep 0.3; xdotool mousedown 1; sleep 0.15; xdotool mouseup 1; }
for _ in $(seq 600); do grep -q '^first painted window$' "$work/client.out" && break; sleep 0.05; done
echo "first painted window: $(mb VmRSS) MB"
# The launch login settles (first speed test) before its buttons take taps.
sleep 10
echo "launch screen settled: $(mb VmRSS) MB"
xdotool mousemove 512 638 click 1   # 只看行情
sleep 6
echo "quote list shown: $(mb VmRSS) MB"
# The tab bar along the bottom of the 1024x768 window, left to right.
# A tab that asks for a login shows its dialog over the page: its 关闭 closes it.
for x in 52 137 222 307 477 562 647 732 817 902 987 392; do
  tap "$x" 735
  sleep 5
  tap 764 220
  sleep 1
done
echo "after every tab: $(mb VmRSS) MB (peak $(mb VmHWM) MB)"
[ -n "${QMB_MEASURE_SHOT:-}" ] && import -window root "$QMB_MEASURE_SHOT"
exit 0
