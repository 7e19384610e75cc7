# Sourced by the script tests: fail counts a failure and says it, and $work
# is a scratch folder removed when the test ends.
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
