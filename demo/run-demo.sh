#!/usr/bin/env bash
# ./dev demo: a short exchange of commands between the bridge and the
# stand-in host in the multi-threaded mode, then what the host received and
# the trace file. Argument: the build folder.
set -euo pipefail
build=$(cd "${1:?usage: run-demo.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
run="$build/demo-run"
rm -rf "$run"
mkdir -p "$run"
cp -r "$here/sample-case/." "$run/"

echo "== Exchange in the multi-threaded mode (sample case: demo/sample-case)"
"$build/demo/torva_demo" "$run"
echo
echo "== What the stand-in host received (T1: the server thread, T2: the host's main thread)"
cat "$run/exchange.txt"
echo
echo "== Trace file $run/Quellmontsolver.txt"
cat "$run/Quellmontsolver.txt"
