#!/usr/bin/env bash
# scripts/check-layers on small source trees: a file above comm that includes
# one of comm's own headers (the managers, the session, the socket adapters)
# fails the check, named with the header and the public one to use instead;
# comm includes them freely, and the public header passes everywhere above
# comm. Includes that point up still fail.
set -uo pipefail
source_dir="$1"
source "$(dirname "$0")/support.sh"

# tree <name>: an empty project with the script in it.
tree() {
  rm -rf "$work/$1"
  mkdir -p "$work/$1/scripts" "$work/$1/src/core" "$work/$1/src/comm" "$work/$1/src/market" "$work/$1/src/quotes" \
    "$work/$1/src/home/ordercenter"
  cp "$source_dir/scripts/check-layers" "$work/$1/scripts/"
}

own_headers=(QMBCCommDataManager.h QMBCSession.h QMBCDataSocket.h CommSocket.h TcpCommSocket.h HttpTunnelSocket.h)

# A screen and the market layer each include one of comm's own headers, after
# a line that is fine.
for header in "${own_headers[@]}"; do
  tree own
  printf '#include "comm/QMBCExchangeComm.h"\n#include "comm/%s"\n' "$header" >"$work/own/src/quotes/Page.cpp"
  printf '#include "comm/%s"\n' "$header" >"$work/own/src/market/Loader.h"
  out="$("$work/own/scripts/check-layers" 2>&1)"; status=$?
  [ "$status" -ne 0 ] || fail "a screen including comm/$header passed"
  grep -qF "src/quotes/Page.cpp:2: quotes includes comm/$header, which comm keeps to itself; use comm/QMBCConnectionManager.h" \
    <<<"$out" || fail "the screen's include of comm/$header is not named: $out"
  grep -qF "src/market/Loader.h:1: market includes comm/$header, which comm keeps to itself" <<<"$out" ||
    fail "the market's include of comm/$header is not named: $out"
  [ "$(grep -c 'keeps to itself' <<<"$out")" -eq 2 ] || fail "comm/$header is not said once per include: $out"
done

# A folder inside a subsystem's folder is held to the same rule.
tree nested
printf '#include "comm/QMBCCommDataManager.h"\n' >"$work/nested/src/home/ordercenter/Search.cpp"
out="$("$work/nested/scripts/check-layers" 2>&1)" && fail "a nested screen folder including the manager passed"
grep -qF "src/home/ordercenter/Search.cpp:1: home includes comm/QMBCCommDataManager.h" <<<"$out" ||
  fail "the nested folder's include is not named: $out"

# What passes: comm's own headers inside comm, the public header above it,
# and a comm header whose name only starts like an own one.
tree clean
printf '#include "comm/QMBCCommDataManager.h"\n#include "comm/QMBCSession.h"\n#include "comm/TcpCommSocket.h"\n' \
  >"$work/clean/src/comm/QMBCExchangeComm.cpp"
printf '#include "comm/QMBCConnectionManager.h"\n#include "comm/QMBCSessionNotes.h"\n' >"$work/clean/src/quotes/Page.cpp"
printf '#include "comm/QMBCConnectionManager.h"\n#include "core/QMBCHqDataBuffer.h"\n' >"$work/clean/src/market/Loader.cpp"
out="$("$work/clean/scripts/check-layers" 2>&1)" || fail "comm's own includes and the public header failed the check: $out"

# An include that points up still fails, as before.
tree upward
printf '#include "market/QMBCMsgWnd.h"\n' >"$work/upward/src/comm/QMBCSession.cpp"
out="$("$work/upward/scripts/check-layers" 2>&1)" && fail "comm including the market passed"
grep -qF "src/comm/QMBCSession.cpp:1: comm includes market, a layer it does not build on" <<<"$out" ||
  fail "the upward include is not named: $out"

exit $(( failures > 0 ))
