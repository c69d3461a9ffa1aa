#!/usr/bin/env bash
# The flowsheet demo: the stand-in host serves the sample pipe case as a
# CAPE-OPEN unit (multi-threaded), and a process-simulator stand-in walks it
# over CORBA on loopback: it restores the case from the demo model
# repository, calculates twice, fetches the reports and saves a new
# instance. Argument: the build folder. Exits 0 only when every step worked.
set -euo pipefail
build=$(cd "${1:?usage: run-flowsheet-demo.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/demo-host.sh"
run="$build/flowsheet-run"
rm -rf "$run"
mkdir -p "$run/case"
cp -r "$here/flowsheet-case/." "$run/case/"
cp -r "$here/model-repository" "$run/repository"
# The solver's installation: the colour scale that image reports carry.
cp -r "$here/solver-install" "$run/install"
cd "$run/case"

echo "== Starting kirven-host with TORVA_SERVER_TYPE=ICapeUnit in $run/case"
TORVA_SERVER_TYPE=ICapeUnit TORVA_MODEL_REPOSITORY="$run/repository" KIRVEN_INC="$run/install" \
  VKR_ADMIN_USER=demo-admin VKR_ADMIN_PASSWORD=demo-admin \
  VKR_SOLVER_USER=demo-solver VKR_SOLVER_PASSWORD=demo-solver \
  "$build/host/kirven-host" --dump-vars host-variables.txt --records host-records.txt \
  --strays "$run/strays.txt" --time-limit 180 -- -multithreaded >host-stdout.txt 2>host-stderr.txt &
host=$!
stop_host() { kill "$host" 2>/dev/null || true; }
trap stop_host EXIT

status=0
"$build/demo/torva_flowsheet_demo" host-variables.txt demo-out \
  "samples/pipes/heated/kirven/1:pipe.cas" || status=$?

# Ending the unit ends the server, and with it the host's process.
finish_host "$host" || status=1
# A run that went well leaves no error in the unit's trace.
if grep -q "ERROR:" Quellmontsolver.txt 2>/dev/null; then
  echo "== the trace Quellmontsolver.txt holds error lines:" >&2
  grep "ERROR:" Quellmontsolver.txt >&2
  status=1
fi
if [ -s "$run/strays.txt" ]; then
  echo "== the stand-in solver met commands the case does not answer:" >&2
  cat "$run/strays.txt" >&2
  status=1
fi
if [ "$status" != 0 ]; then
  echo "== host error output:" >&2
  cat host-stderr.txt >&2
fi
echo "== Instances of samples/pipes/heated/kirven in the repository:" \
  $(ls "$run/repository/Repository/torvadb/samples/pipes/heated/kirven")
echo "== Reports written to $run/case/demo-out:" \
  "$(ls demo-out 2>/dev/null | grep -c '\.jpg$' || true) JPEG files," \
  "$(ls demo-out 2>/dev/null | grep -c '\.txt$' || true) text files"
exit "$status"
