#!/usr/bin/env bash
# scripts/check-unity-names on small source trees: a file-local name defined
# in two files of one folder fails the check and is named, with the advice to
# fold helpers that do the same thing into one shared; the same name in
# two folders, names inside a named namespace, and indented (local) names
# pass.
set -uo pipefail
source_dir="$1"
source "$(dirname "$0")/support.sh"

# tree <name>: an empty project with the script in it.
tree() {
  rm -rf "$work/$1"
  mkdir -p "$work/$1/scripts" "$work/$1/src/core" "$work/$1/src/comm" "$work/$1/tests/core" "$work/$1/tools/testserver"
  cp "$source_dir/scripts/check-unity-names" "$work/$1/scripts/"
}

# Two files of one layer share a constant, a helper and a one-line helper
# (in A after the closing brace of another function, still inside the
# unnamed namespace).
tree clash
printf 'namespace {\nconstexpr int kSame = 1;\nint helper(int v) {\n    return v;\n}\n\nint same(int v) { return v; }\n}  // namespace\n' >"$work/clash/src/core/A.cpp"
printf 'namespace {\nconstexpr int kSame = 2;\nint same(int v) { return v + 1; }\nint helper(int v) {\n    return v + 1;\n}\n}  // namespace\n' >"$work/clash/src/core/B.cpp"
out="$("$work/clash/scripts/check-unity-names" 2>&1)"; status=$?
[ "$status" -ne 0 ] || fail "a shared file-local name passed"
grep -q "src/core: kSame: src/core/A.cpp src/core/B.cpp" <<<"$out" || fail "the constant is not named: $out"
grep -q "src/core: helper:" <<<"$out" || fail "the helper is not named: $out"
grep -q "src/core: same: src/core/A.cpp src/core/B.cpp" <<<"$out" || fail "the one-line helper is not named: $out"
# The advice folds helpers that do the same thing before it renames any.
grep -q "where two do the same thing, fold them into one helper that both files share; give each a name of its own file only where their logic differs" <<<"$out" ||
  fail "the advice does not put folding first: $out"

# A static function in a test folder counts as well.
tree statics
printf 'static int twice(int v) {\n    return 2 * v;\n}\n' >"$work/statics/tests/core/ATest.cpp"
printf 'static int twice(int v) {\n    return v + v;\n}\n' >"$work/statics/tests/core/BTest.cpp"
"$work/statics/scripts/check-unity-names" >/dev/null 2>&1 && fail "a shared static function passed"

# What never collides: other folders, named namespaces, names in a body.
tree clean
printf 'namespace {\nconstexpr int kSame = 1;\n}\n' >"$work/clean/src/core/A.cpp"
printf 'namespace {\nconstexpr int kSame = 1;\n}\n' >"$work/clean/src/comm/A.cpp"
printf 'namespace one {\nconstexpr int kNamed = 1;\n}\nvoid f() {\n    struct Case {\n        int a;\n    };\n}\n' >"$work/clean/tests/core/ATest.cpp"
printf 'namespace two {\nconstexpr int kNamed = 2;\n}\nvoid g() {\n    struct Case {\n        int b;\n    };\n}\n' >"$work/clean/tests/core/BTest.cpp"
out="$("$work/clean/scripts/check-unity-names" 2>&1)" || fail "names that cannot collide failed the check: $out"

exit $(( failures > 0 ))
