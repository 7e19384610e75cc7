#!/usr/bin/env bash
# scripts/check-benchmarks on build folders of stand-in benchmark programs
# (shell scripts that write the JSON report Google Benchmark writes): a
# benchmark that reports an error, a program that crashes, one that writes no
# report and one that runs no benchmark fail, each named; programs whose
# benchmarks all ran pass, each run once briefly and offscreen.
set -uo pipefail
source_dir="$1"
source "$(dirname "$0")/support.sh"

# program <build> <name> <body>: a stand-in in <build>/bench; the body sees
# the report's path as $out and what it was given in $args.
program() {
  mkdir -p "$work/$1/bench"
  cat >"$work/$1/bench/$2" <<EOF
#!/usr/bin/env bash
args="\$*"
out=""
for a in "\$@"; do case "\$a" in --benchmark_out=*) out="\${a#--benchmark_out=}" ;; esac; done
echo "\$args QT_QPA_PLATFORM=\${QT_QPA_PLATFORM:-}" >>"$work/$1/calls"
$3
EOF
  chmod +x "$work/$1/bench/$2"
}
report() { printf 'printf %%s %q >"$out"' "{\"context\": {}, \"benchmarks\": [$1]}"; }
ran='{"name": "BM_Ran", "iterations": 3, "real_time": 1.5}'
erred='{"name": "BM_Broken", "error_occurred": true, "error_message": "no list"}'

run() {
  out="$("$source_dir/scripts/check-benchmarks" "$work/$1" 2>&1)"
  status=$?
}

program good bench_one "$(report "$ran")"
program good bench_two "$(report "$ran, $ran")"
mkdir -p "$work/good/bench/CMakeFiles"
run good
[ "$status" -eq 0 ] || fail "benchmarks that all ran failed: $out"
[ "$(wc -l <"$work/good/calls")" -eq 2 ] || fail "not every program ran once: $(cat "$work/good/calls")"
grep -q -- "--benchmark_min_time=0.01 " "$work/good/calls" || fail "not run briefly: $(cat "$work/good/calls")"
grep -q "QT_QPA_PLATFORM=offscreen" "$work/good/calls" || fail "not run offscreen: $(cat "$work/good/calls")"

program erred bench_one "$(report "$ran")"
program erred bench_grid "$(report "$ran, $erred")"
run erred
[ "$status" -ne 0 ] || fail "a benchmark that reported an error passed"
grep -q "BM_Broken: no list" <<<"$out" || fail "the failing benchmark and its message are not named: $out"
grep -q "check-benchmarks: failed: bench_grid$" <<<"$out" || fail "the failing program is not named alone: $out"

program crashed bench_crash "$(report "$ran"); echo 'segfault here' >&2; exit 139"
run crashed
[ "$status" -ne 0 ] || fail "a program that crashed passed"
grep -q "ended with 139" <<<"$out" || fail "the end is not told: $out"
grep -q "segfault here" <<<"$out" || fail "the program's output is not shown: $out"

program silent bench_silent "exit 0"
run silent
[ "$status" -ne 0 ] || fail "a program without a report passed"
grep -q "bench_silent" <<<"$out" || fail "the program without a report is not named: $out"

program empty bench_empty "$(report "")"
run empty
[ "$status" -ne 0 ] || fail "a program that ran no benchmark passed"
grep -q "ran no benchmark" <<<"$out" || fail "the empty run is not told: $out"

mkdir -p "$work/none/bench"
run none
[ "$status" -ne 0 ] || fail "a build without benchmark programs passed"

exit $(( failures > 0 ))
