#!/usr/bin/env bash
# scripts/check-compiles-alone on small source trees with a build folder of
# their own (a compile database with a unity batch and a precompiled header):
# a source that compiles only after its batch neighbour, one that leans on the
# precompiled header, a header that leans on whoever includes it first (named
# itself, or through the source that includes it before anything else), and a
# source the build does not know fail, each named; a tree whose files include
# what they use passes.
set -uo pipefail
source_dir="$1"
source "$(dirname "$0")/support.sh"
compiler="$(command -v c++ || command -v g++)"

# project <name> <file> <content> [<file> <content>...]: the tree, its build
# folder compiling src/core/*.cpp as one unity batch behind a precompiled
# header that brings <vector>, and src/app/main.cpp alone.
project() {
  local name="$1"
  shift
  rm -rf "${work:?}/$name"
  mkdir -p "$work/$name/scripts" "$work/$name/src/core" "$work/$name/src/app" "$work/$name/build/Unity"
  cp "$source_dir/scripts/check-compiles-alone" "$work/$name/scripts/"
  while [ $# -gt 0 ]; do
    mkdir -p "$(dirname "$work/$name/$1")"
    printf '%b' "$2" >"$work/$name/$1"
    shift 2
  done
  local p="$work/$name" flags
  printf '#include <vector>\n' >"$p/build/pch.h"
  : >"$p/build/Unity/unity_0_cxx.cxx"
  for f in "$p"/src/core/*.cpp; do
    [ -e "$f" ] && printf '#include "%s"\n' "$f" >>"$p/build/Unity/unity_0_cxx.cxx"
  done
  flags="-std=c++20 -Wall -Werror -I$p/src -Winvalid-pch -include $p/build/pch.h"
  cat >"$p/build/compile_commands.json" <<EOF
[
{"directory": "$p/build", "command": "$compiler $flags -o core.o -c $p/build/Unity/unity_0_cxx.cxx",
 "file": "$p/build/Unity/unity_0_cxx.cxx"},
{"directory": "$p/build", "command": "$compiler $flags -o main.o -c $p/src/app/main.cpp", "file": "$p/src/app/main.cpp"}
]
EOF
}

# run <name>: the check's output; its status in $status.
run() {
  out="$("$work/$1/scripts/check-compiles-alone" "$work/$1/build" 2>&1)"
  status=$?
}

main='int main() { return 0; }\n'
first='#include <string>\nstd::string first() { return "a"; }\n'

# B uses std::string, which only A (before it in the batch) includes.
project neighbour src/app/main.cpp "$main" src/core/A.cpp "$first" \
  src/core/B.cpp 'std::string second() { return "b"; }\n'
run neighbour
[ "$status" -ne 0 ] || fail "a source that needs its batch neighbour passed"
grep -q "src/core/B.cpp does not compile alone" <<<"$out" || fail "the source is not named: $out"
grep -q "src/core/A.cpp does not compile alone" <<<"$out" && fail "a source that compiles alone was named: $out"

# std::vector comes only from the precompiled header.
project pch src/app/main.cpp "$main" src/core/A.cpp 'std::vector<int> numbers() { return {1}; }\n'
run pch
[ "$status" -ne 0 ] || fail "a source that leans on the precompiled header passed"
grep -q "src/core/A.cpp does not compile alone" <<<"$out" || fail "the source is not named: $out"

# The header compiles in its source, which includes <string> first, but not alone.
project header src/app/main.cpp "$main" src/core/Name.h '#pragma once\ninline std::string name() { return "n"; }\n' \
  src/core/Name.cpp '#include <string>\n#include "core/Name.h"\nstd::string twice() { return name() + name(); }\n'
run header
[ "$status" -ne 0 ] || fail "a header that leans on its includer passed"
grep -q "src/core/Name.h does not compile alone" <<<"$out" || fail "the header is not named: $out"
grep -q "src/core/Name.cpp does not compile" <<<"$out" && fail "its source was named: $out"

# A header its source includes first is checked there: the source is named.
project first src/app/main.cpp "$main" src/core/Name.h '#pragma once\ninline std::string name() { return "n"; }\n' \
  src/core/Name.cpp '#include "core/Name.h"\n#include <string>\nstd::string twice() { return name() + name(); }\n'
run first
[ "$status" -ne 0 ] || fail "a header that leans on what follows it in its source passed"
grep -q "src/core/Name.cpp does not compile alone" <<<"$out" || fail "its source is not named: $out"

# A header of a folder without sources takes the flags of the folder above.
project nested src/app/main.cpp "$main" src/core/A.cpp "$first" \
  src/core/parts/Part.h '#pragma once\n#include <vector>\ninline std::vector<int> part() { return {}; }\n'
run nested
[ "$status" -eq 0 ] || fail "a self-contained header below a source folder failed: $out"
printf '#pragma once\ninline std::vector<int> part() { return {}; }\n' >"$work/nested/src/core/parts/Part.h"
run nested
grep -q "src/core/parts/Part.h does not compile alone" <<<"$out" || fail "the nested header is not named: $out"

# A source the build does not compile cannot be checked.
project unknown src/app/main.cpp "$main" src/core/A.cpp "$first"
printf 'int stray() { return 1; }\n' >"$work/unknown/src/core/Stray.cpp"
run unknown
[ "$status" -ne 0 ] || fail "a source outside the build passed"
grep -q "src/core/Stray.cpp" <<<"$out" || fail "the stray source is not named: $out"

# Every file includes what it uses.
project clean src/app/main.cpp "$main" src/core/A.cpp "$first" \
  src/core/B.cpp '#include <string>\n#include <vector>\n#include "core/Name.h"\nstd::vector<std::string> b() { return {name()}; }\n' \
  src/core/Name.h '#pragma once\n#include <string>\ninline std::string name() { return "n"; }\n'
run clean
[ "$status" -eq 0 ] || fail "a clean tree failed: $out"

exit $(( failures > 0 ))
