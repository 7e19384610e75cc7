#!/usr/bin/env bash
# scripts/run: a plain message without a display; a plain message, and no
# client, when a port the test server needs is taken (the back office's
# too) or the test server
# cannot start for want of its settings or trade key; the client starts only
# once the test server listens, with the bundle of the build folder, absolute
# or relative to the checkout; the web engine's sandbox switch is on for root
# only. Uses the built test server and a stand-in client that reports whether
# the quote port answered when it started, the bundle and the switch it got.
set -uo pipefail
source_dir="$1"
build_dir="$2"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
server="$build_dir/tools/testserver/qmbtestserver"

cat >"$work/client" <<'FAKE'
#!/usr/bin/env bash
port="$(sed -n 's/^HQServerPort=//p' "$QMB_BUNDLE/QMBSystermSetting.ini" | tr -d '\r')"
if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then echo listening >"$CLIENT_MARK"; else echo silent >"$CLIENT_MARK"; fi
echo "${QTWEBENGINE_DISABLE_SANDBOX-unset}" >"$CLIENT_MARK.sandbox"
echo "$QMB_BUNDLE" >"$CLIENT_MARK.bundle"
FAKE
# The server as a slow machine starts it: a second before it listens.
cat >"$work/slow-server" <<FAKE
#!/usr/bin/env bash
sleep 1
exec "$server" "\$@"
FAKE
chmod +x "$work/client" "$work/slow-server"

# A server on the given ports (0: of the system's choice), the back office's
# last (0 unless given): its quote, trade and information ports in q, t and
# i, its process in pids; fails when it does not say it is ready.
start_server() {
  local out="$work/server-$1.out"
  "$server" --quote-port "$2" --trade-port "$3" --info-port "$4" --back-office-port "${5:-0}" \
    --trade-key 12345678 >"$out" 2>/dev/null &
  pids+=($!)
  for _ in $(seq 100); do grep -q ready "$out" && break; sleep 0.1; done
  q="$(sed -n 's/.*quote 127.0.0.1://p' "$out")"
  t="$(sed -n 's/.*trade 127.0.0.1://p' "$out")"
  i="$(sed -n 's/.*information 127.0.0.1://p' "$out")"
  grep -q ready "$out"
}

# A bundle whose settings name these quote, trade, information and back
# office ports.
make_bundle() {
  rm -rf "$work/bundle"
  cp -r "$build_dir/bundle" "$work/bundle"
  sed -i -e "s/^HQServerPort=.*/HQServerPort=$1/" -e "s/^JYServerPort=.*/JYServerPort=$2/" \
    -e "s/^ZXServerPort=.*/ZXServerPort=$3/" -e "s/^BackOfficeHost=.*/BackOfficeHost=127.0.0.1:$4/" \
    "$work/bundle/QMBSystermSetting.ini"
}

run_script() {
  rm -f "$work/mark" "$work/mark.sandbox" "$work/mark.bundle"
  QMB_RUN_SKIP_BUILD=1 QMB_BUILD_DIR="$build_dir" QMB_RUN_CLIENT="$work/client" QMB_RUN_SERVER="$work/slow-server" \
    QMB_BUNDLE="$work/bundle" \
    CLIENT_MARK="$work/mark" "$@" "$source_dir/scripts/run" >"$work/out" 2>&1 </dev/null
}

# Free ports: taken by a server of our own, then given back. Below the
# range the system hands out by itself, so that no other test's connection
# takes one of them in between.
for _ in $(seq 20); do
  base=$((20000 + RANDOM % 12000))
  if start_server free "$base" $((base + 1)) $((base + 2)) $((base + 3)); then break; fi
  kill "${pids[-1]}" 2>/dev/null; wait "${pids[-1]}" 2>/dev/null
  q=""
done
[ -n "$q" ] || fail "no four free ports below the system's own range"
kill "${pids[-1]}"; wait "${pids[-1]}" 2>/dev/null
free_q="$q" free_t="$t" free_i="$i" free_b=$((base + 3))
make_bundle "$free_q" "$free_t" "$free_i" "$free_b"

# Without a display.
if run_script env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM; then
  fail "no display: the script succeeded"
else
  grep -q "needs a display" "$work/out" || fail "no display: no plain message: $(cat "$work/out")"
  grep -q "xvfb-run" "$work/out" || fail "no display: xvfb-run not named"
  [ -e "$work/mark" ] && fail "no display: the client was started"
fi

# With a display (the offscreen platform stands in): the client finds the server listening.
if run_script env QT_QPA_PLATFORM=offscreen; then
  [ "$(cat "$work/mark" 2>/dev/null)" = listening ] || fail "the client started before the server listened: $(cat "$work/out")"
else
  fail "normal run failed: $(cat "$work/out")"
fi

# The sandbox switch by user: a stand-in `id -u` answers as root or as a user.
for uid in 0 1000; do
  mkdir -p "$work/uid-$uid"
  printf '#!/bin/sh\nif [ "$1" = -u ]; then echo %s; else exec /usr/bin/id "$@"; fi\n' "$uid" >"$work/uid-$uid/id"
  chmod +x "$work/uid-$uid/id"
done
while read -r uid given expected; do
  case_name="uid $uid, switch given: $given"
  if [ "$given" = unset ]; then
    run_script env -u QTWEBENGINE_DISABLE_SANDBOX PATH="$work/uid-$uid:$PATH" QT_QPA_PLATFORM=offscreen
  else
    run_script env QTWEBENGINE_DISABLE_SANDBOX="$given" PATH="$work/uid-$uid:$PATH" QT_QPA_PLATFORM=offscreen
  fi || fail "$case_name: the run failed: $(cat "$work/out")"
  got="$(cat "$work/mark.sandbox" 2>/dev/null)"
  [ "$got" = "$expected" ] || fail "$case_name: the client got the switch '$got', not '$expected'"
done <<'CASES'
0 unset 1
1000 unset unset
0 1 1
1000 1 1
CASES

# The build folder's bundle, the folder named absolute or relative to the
# checkout (the script's own folder's parent), the bundle left to the script.
mkdir -p "$work/build"
ln -s "$work/bundle" "$work/build/bundle"
relative="$(realpath --relative-to="$source_dir" "$work/build")"
for build in "$work/build" "$relative"; do
  case_name="build folder $build"
  run_script env -u QMB_BUNDLE QMB_BUILD_DIR="$build" QT_QPA_PLATFORM=offscreen ||
    fail "$case_name: the run failed: $(cat "$work/out")"
  got="$(cat "$work/mark.bundle" 2>/dev/null)"
  [ "$(realpath -ms "$got")" = "$work/build/bundle" ] || fail "$case_name: the client got the bundle '$got'"
  [ "$(cat "$work/mark" 2>/dev/null)" = listening ] || fail "$case_name: the client did not find the server"
done

# Settings the test server cannot serve from: it does not start, the script
# says why, and the client is not started.
mkdir -p "$work/no-settings"
cp -r "$work/bundle" "$work/no-key"
sed -i '/^TradeCipherKey=/d' "$work/no-key/QMBSystermSetting.ini"
while read -r bundle reason; do
  case_name="bundle $bundle"
  if run_script env QMB_BUNDLE="$work/$bundle" QT_QPA_PLATFORM=offscreen; then
    fail "$case_name: the script succeeded"
  else
    expected="scripts/run: the test server stopped before it listened: ${reason//@/$work/$bundle/QMBSystermSetting.ini}; not starting the client."
    grep -Fxq "$expected" "$work/out" || fail "$case_name: not the line '$expected': $(cat "$work/out")"
    grep -q ready "$work/out" && fail "$case_name: the server said it was ready"
    [ -e "$work/mark" ] && fail "$case_name: the client was started"
  fi
done <<'CASES'
no-settings cannot read the settings file @ (No such file or directory): its ports and TradeCipherKey are needed
no-key the settings file @ has no TradeCipherKey
CASES

# A port taken by another program: the quote port, or the back office's.
start_server blocker 0 0 0
busy="$q"
while read -r which bundle_ports; do
  case_name="$which port taken"
  # shellcheck disable=SC2086
  make_bundle $bundle_ports
  if run_script env QT_QPA_PLATFORM=offscreen; then
    fail "$case_name: the script succeeded"
  else
    grep -q "a port the test server needs is taken (127.0.0.1:$busy)" "$work/out" ||
      fail "$case_name: no plain message: $(cat "$work/out")"
    grep -q "qmbtestserver: ready$" "$work/out" && fail "$case_name: the server said it was ready"
    [ -e "$work/mark" ] && fail "$case_name: the client was started"
  fi
done <<CASES
quote $busy $free_t $free_i $free_b
back-office $free_q $free_t $free_i $busy
CASES

[ "$failures" -eq 0 ] && echo "run_test: all cases passed"
exit $((failures > 0))
