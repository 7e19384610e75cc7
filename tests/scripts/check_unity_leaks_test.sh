#!/usr/bin/env bash
# scripts/check-unity-leaks on small source trees, one per case: a
# using-directive at namespace scope fails, and so does a bare name that only
# a neighbour's namespace-scope using-declaration declares; a directive in a
# function, the file's own declaration, definition or qualification, a header
# that declares the name outside that namespace, the name's own namespace, a
# base class's name in a member, another folder, comments and members pass.
set -uo pipefail
source_dir="$1"
source "$(dirname "$0")/support.sh"

# A neighbour that brings in kit::View and kit::paint for the files after it.
brings='#include "kit/View.h"\nusing kit::View;\nusing kit::paint;\nvoid a(View* v) { paint(v); }\n'

# check_case <name> <pass|fail> <text the output must hold, or ""> <file> <content> [<file> <content>...]
check_case() {
  local name="$1" expect="$2" wanted="$3"
  shift 3
  rm -rf "${work:?}/$name"
  mkdir -p "$work/$name/scripts" "$work/$name/src/core" "$work/$name/src/comm" "$work/$name/tests/core"
  cp "$source_dir/scripts/check-unity-leaks" "$work/$name/scripts/"
  while [ $# -gt 0 ]; do
    printf '%b' "$2" >"$work/$name/$1"
    shift 2
  done
  local out status
  out="$("$work/$name/scripts/check-unity-leaks" 2>&1)"; status=$?
  if [ "$expect" = fail ] && [ "$status" -eq 0 ]; then fail "$name: passed"; fi
  if [ "$expect" = pass ] && [ "$status" -ne 0 ]; then fail "$name: failed: $out"; fi
  if [ -n "$wanted" ] && ! grep -qF -- "$wanted" <<<"$out"; then fail "$name: the output lacks \"$wanted\": $out"; fi
}

# Leaks: each names the file and line and says what to do.
check_case directive-at-file-scope fail \
  "src/core/A.cpp:2: 'using namespace kit;' reaches the files after this one in its unity batch: declare the names" \
  src/core/A.cpp '#include "kit/View.h"\nusing namespace kit;\n'
check_case directive-in-unnamed-namespace fail "tests/core/ATest.cpp:3: 'using namespace kit;'" \
  tests/core/ATest.cpp '#include "kit/View.h"\nnamespace {\nusing namespace kit;\n}\n'
check_case directive-in-named-namespace fail "src/core/A.cpp:3: 'using namespace kit;'" \
  src/core/A.cpp '#include "kit/View.h"\nnamespace core {\nusing namespace kit;\n}  // namespace core\n'
check_case type-from-a-neighbour fail \
  "src/core/B.cpp:3: 'View' is declared only by 'using kit::View;' in src/core/A.cpp:2, another file of its unity batch: add that using-declaration to this file or qualify the name" \
  src/core/A.cpp "$brings" src/core/B.cpp '#include "kit/View.h"\n\nvoid b(View* v);\n'
check_case function-from-a-neighbour fail "src/core/B.cpp:2: 'paint'" \
  src/core/A.cpp "$brings" src/core/B.cpp 'void b(kit::View* v) {\n    paint(v);\n}\n'
check_case from-a-neighbours-unnamed-namespace fail "tests/core/BTest.cpp:1: 'View'" \
  tests/core/ATest.cpp 'namespace {\nusing kit::View;\n}\n' tests/core/BTest.cpp 'View* b();\n'
check_case in-the-namespace-the-neighbours-declaration-is-in fail "src/core/B.cpp:2: 'View'" \
  src/core/A.cpp 'namespace core {\nusing kit::View;\n}\n' src/core/B.cpp 'namespace core {\nView* b();\n}\n'
check_case included-header-declares-it-inside-its-namespace fail "src/core/B.cpp:2: 'View'" \
  src/core/A.cpp "$brings" src/core/View.h 'namespace kit {\nclass View {};\n}\n' \
  src/core/B.cpp '#include "View.h"\nvoid b(View* v);\n'
check_case base-named-bare-in-its-own-class-clause fail "src/core/B.cpp:1: 'View'" \
  src/core/A.cpp "$brings" src/core/B.cpp 'struct Button : View {\n    void draw() { View::draw(); }\n};\n'

# What is allowed.
check_case directive-in-a-function pass "" \
  src/core/A.cpp 'void a() {\n    using namespace kit;\n    paint(nullptr);\n}\n'
check_case own-using-declaration pass "" \
  src/core/A.cpp "$brings" src/core/B.cpp '#include "kit/View.h"\nusing kit::View;\nvoid b(View* v);\n'
check_case qualified pass "" \
  src/core/A.cpp "$brings" src/core/B.cpp 'void b(kit::View* v) {\n    kit::paint(v);\n}\n'
check_case own-definitions pass "" \
  src/core/A.cpp "$brings" src/core/B.cpp 'struct View {};\nvoid paint(View*) {}\n'
check_case own-local-and-parameter pass "" \
  src/core/A.cpp "$brings" src/core/B.cpp 'int b(int View) {\n    const int paint = View;\n    return paint;\n}\n'
check_case inside-the-names-namespace pass "" \
  src/core/A.cpp "$brings" src/core/B.cpp 'namespace kit {\nvoid b(View* v) { paint(v); }\n}  // namespace kit\n'
check_case another-folder pass "" \
  src/core/A.cpp "$brings" src/comm/B.cpp 'void b(View* v);\n'
check_case comments-literals-and-members pass "" \
  src/core/A.cpp "$brings" \
  src/core/B.cpp '// a View\nconst char* b = "paint(View)";\nvoid c(kit::View& v, kit::View* w) { v.paint(); w->paint(); }\n'
check_case function-scope-directive pass "" \
  src/core/A.cpp "$brings" src/core/B.cpp 'void b() {\n    using namespace kit;\n    View* v = nullptr;\n    paint(v);\n}\n'
check_case included-header-declares-it-outside-the-namespace pass "" \
  src/core/A.cpp "$brings" src/core/Paint.h 'namespace core {\nvoid paint(int times);\n}\n' \
  src/core/B.cpp '#include "Paint.h"\nnamespace core {\nvoid b() { paint(2); }\n}\n'
check_case base-class-name-in-a-member pass "" \
  src/core/A.cpp "$brings" src/core/Button.h 'class Button : public kit::View {\n    void draw();\n};\n' \
  src/core/B.cpp '#include "Button.h"\nvoid Button::draw() {\n    View::draw();\n}\n'
check_case declaration-in-a-function pass "" \
  src/core/A.cpp 'void a() {\n    using kit::View;\n}\n' src/core/B.cpp 'View* b();\n'
check_case declaration-in-another-namespace pass "" \
  src/core/A.cpp 'namespace other {\nusing kit::View;\n}\n' src/core/B.cpp 'View* b();\n'

exit $(( failures > 0 ))
