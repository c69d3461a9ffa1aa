#!/usr/bin/env bash
# ./dev demo: the stand-in host serves the sample pipe case as a
# co-simulation unit (multi-threaded), and a small client drives it over
# CORBA on loopback. Argument: the build folder. Exits 0 only when every
# step worked.
set -euo pipefail
build=$(cd "${1:?usage: run-demo.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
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

# terminate ends the server, and with it the host's process.
host_status=0
for _ in $(seq 1 300); do
  kill -0 "$host" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$host" 2>/dev/null; then
  echo "demo: the host is still running after terminate" >&2
  status=1
else
  wait "$host" || host_status=$?
  trap - EXIT
  echo "== kirven-host ended with status $host_status"
  [ "$host_status" = 0 ] || status=1
fi
if [ "$status" != 0 ]; then
  echo "== host error output:" >&2
  cat host-stderr.txt >&2
fi
echo "== Reports written to $run/demo-out:"
ls -l demo-out 2>/dev/null || true
exit "$status"
