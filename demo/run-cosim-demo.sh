#!/usr/bin/env bash
# The co-simulation demo: the stand-in host serves the sample pipe case as a
# co-simulation unit (multi-threaded), and a small client drives it over
# CORBA on loopback. Argument: the build folder. Exits 0 only when every
# step worked.
set -euo pipefail
build=$(cd "${1:?usage: run-demo.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/demo-host.sh"
run="$build/demo-run"
rm -rf "$run"
mkdir -p "$run"
cp -r "$here/sample-case/." "$run/"
cd "$run"

echo "== Starting kirven-host with TORVA_SERVER_TYPE=ICoKirvenUnit in $run"
TORVA_SERVER_TYPE=ICoKirvenUnit "$build/host/kirven-host" \
  --dump-vars host-variables.txt --records host-records.txt --time-limit 120 \
  -- -multithreaded >host-stdout.txt 2>host-stderr.txt &
host=$!
stop_host() { kill "$host" 2>/dev/null || true; }
trap stop_host EXIT

status=0
"$build/demo/torva_cosim_demo" host-variables.txt demo-out || status=$?

# Ending the unit ends the server, and with it the host's process.
finish_host "$host" || status=1
if [ "$status" != 0 ]; then
  echo "== host error output:" >&2
  cat host-stderr.txt >&2
fi
echo "== Reports written to $run/demo-out:"
ls -l demo-out 2>/dev/null || true
exit "$status"
