#!/usr/bin/env bash
# ./dev demo: the co-simulation demo, then the flowsheet demo. Argument: the
# build folder. Exits 0 only when both worked.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: run-demo.sh BUILD_DIR}
echo "===== Co-simulation demo"
"$here/run-cosim-demo.sh" "$build"
cosim=$?
echo
echo "===== Flowsheet demo"
"$here/run-flowsheet-demo.sh" "$build"
flowsheet=$?
echo
echo "===== Co-simulation demo: $([ $cosim = 0 ] && echo worked || echo FAILED)," \
     "flowsheet demo: $([ $flowsheet = 0 ] && echo worked || echo FAILED)"
[ $cosim = 0 ] && [ $flowsheet = 0 ]
