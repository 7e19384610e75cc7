#!/usr/bin/env bash
# scripts/setup against a package manager whose lock another install holds:
# it waits (a bounded time) and goes on once the lock is free; it stops at
# once on any other failure. apt-get, dpkg-query, sudo and sleep are fakes.
set -uo pipefail
source_dir="$1"
source "$(dirname "$0")/support.sh"
mkdir "$work/bin"
cat >"$work/bin/dpkg-query" <<'FAKE'
#!/usr/bin/env bash
exit 1  # nothing is installed
FAKE
# Fails with the lock message while the count in $FAKE_LOCKED lasts (-1: for
# ever), or with another error when FAKE_OTHER_ERROR is set; logs each call.
cat >"$work/bin/apt-get" <<'FAKE'
#!/usr/bin/env bash
echo "apt-get $*" >>"$FAKE_LOG"
if [ -n "${FAKE_OTHER_ERROR:-}" ]; then echo "E: Unable to locate package nothing" >&2; exit 100; fi
left="$(cat "$FAKE_LOCKED")"
if [ "$left" != 0 ]; then
  [ "$left" -gt 0 ] && echo $((left - 1)) >"$FAKE_LOCKED"
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
  exit 100
fi
exit 0
FAKE
cat >"$work/bin/sudo" <<'FAKE'
#!/usr/bin/env bash
exec "$@"
FAKE
cat >"$work/bin/sleep" <<'FAKE'
#!/usr/bin/env bash
echo "sleep $*" >>"$FAKE_LOG"
FAKE
chmod +x "$work/bin/"*

# run_setup <lock count> [other error]: output in $work/out, status returned.
run_setup() {
  echo "$1" >"$work/locked"
  : >"$work/log"
  FAKE_LOCKED="$work/locked" FAKE_LOG="$work/log" FAKE_OTHER_ERROR="${2:-}" QMB_APT_LOCK_WAIT=60 \
    PATH="$work/bin:$PATH" "$source_dir/scripts/setup" >"$work/out" 2>&1
}
calls() { grep -c "^apt-get $1" "$work/log" || true; }

# The lock is free after two refusals: waits, then installs.
if run_setup 2; then
  grep -q "waiting up to 60 seconds" "$work/out" || fail "lock held for a while: no word of waiting"
  [ "$(calls '.* install')" = 1 ] || fail "lock held for a while: install not run once ($(calls '.* install'))"
  [ "$(grep -c '^sleep' "$work/log")" = 2 ] || fail "lock held for a while: not two waits"
else
  fail "lock held for a while: setup failed: $(cat "$work/out")"
fi

# The lock stays taken: gives up after the bound, saying why.
if run_setup -1; then
  fail "lock never free: setup succeeded"
else
  grep -q "stayed taken for 60 seconds" "$work/out" || fail "lock never free: no clear message: $(cat "$work/out")"
  [ "$(calls '.*update')" = 7 ] || fail "lock never free: expected 1 + 6 attempts, got $(calls '.*update')"
  [ "$(calls '.* install')" = 0 ] || fail "lock never free: install ran"
fi

# Any other failure stops at once.
if run_setup 0 other; then
  fail "other error: setup succeeded"
else
  grep -q "Unable to locate package" "$work/out" || fail "other error: the error is not shown"
  [ "$(calls '')" = 1 ] || fail "other error: retried"
  if grep -q '^sleep' "$work/log"; then fail "other error: waited"; fi
fi

[ "$failures" -eq 0 ] && echo "setup_test: all cases passed"
exit $((failures > 0))
