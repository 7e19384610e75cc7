#!/usr/bin/env bash
# The layers that show nothing (platform, core, comm) cannot see Qt Widgets:
# a one-line unit that includes a widget header fails to compile with the
# flags the build gives a source of the layer (its precompiled header too),
# in either spelling. The same unit compiles with a layer above the kit, and
# Qt Core and Gui headers compile in every layer, so a failure is Widgets'
# and not the flags'.
#   ui_free_layers_test.sh <source-dir> <build-dir>
set -uo pipefail
source_dir="$1"
build_dir="$2"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# flags <layer>: the directory and compile command (one argument a line) of
# the build's first unit of that layer's folder, without its file, output and
# dependency file.
flags() {
  python3 - "$source_dir" "$build_dir" "$1" <<'EOF'
import json, os, shlex, sys
source_dir, build_dir, layer = sys.argv[1:]
folder = os.path.join(os.path.realpath(source_dir), "src", layer) + os.sep
with open(os.path.join(build_dir, "compile_commands.json")) as f:
    entries = json.load(f)
for entry in entries:
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    if not path.endswith((".cpp", ".cxx")) or "cmake_pch" in path:
        continue
    members = [path]
    if os.sep + "Unity" + os.sep in path:
        with open(path) as unity:
            members = [os.path.realpath(line.split('"')[1]) for line in unity if line.startswith("#include")]
    if not any(m.startswith(folder) and os.sep not in m[len(folder):] for m in members):
        continue
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    out, skip = [], False
    for arg in args:
        if skip:
            skip = False
        elif arg in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
        elif arg not in ("-c", "-MD", "-MMD") and os.path.realpath(os.path.join(entry["directory"], arg)) != path:
            out.append(arg)
    print(entry["directory"])
    print("\n".join(out))
    sys.exit(0)
sys.exit(f"no unit of src/{layer} in the build's compile commands")
EOF
}

# compiles <layer> <unit>: whether the unit compiles with the layer's flags.
compiles() {
  local lines directory
  lines="$(flags "$1")" || { fail "no flags of $1"; return 2; }
  directory="$(head -n 1 <<<"$lines")"
  mapfile -t command < <(tail -n +2 <<<"$lines")
  (cd "$directory" && printf '%b' "$2" | "${command[@]}" -fsyntax-only -x c++ - >/dev/null 2>&1)
}

[ -f "$build_dir/compile_commands.json" ] || { echo "FAIL: no compile commands in $build_dir" >&2; exit 1; }

for layer in platform core comm; do
  compiles "$layer" '#include <QWidget>\n' && fail "$layer compiles an include of <QWidget>"
  compiles "$layer" '#include <QtWidgets/QWidget>\n' && fail "$layer compiles an include of <QtWidgets/QWidget>"
  compiles "$layer" '#include <QString>\n#include <QImage>\n' || fail "$layer does not compile Qt Core and Gui headers"
done
compiles market '#include <QWidget>\n' || fail "market, above the kit, does not compile an include of <QWidget>"
compiles market '#include <QtWidgets/QWidget>\n' || fail "market does not compile an include of <QtWidgets/QWidget>"

exit $(( failures > 0 ))
