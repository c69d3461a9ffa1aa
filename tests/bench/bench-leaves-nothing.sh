#!/bin/sh
# A benchmark that ends early leaves neither a process nor its folder: on a
# usage request, on a folder it cannot make, and on each signal given, sent
# once its servers run. KILL, which nothing can take, must leave no process
# either; only its folder is let be. Each run has a TMPDIR of its own in the
# test's temporary folder; a process left behind is one whose environment
# still names that TMPDIR, as every process the benchmark started inherits
# it.
# HUP-IGNORED runs it with SIGHUP ignored, as nohup does: a SIGHUP must
# leave it running, and the SIGTERM after it end it as above.
# usage: bench-leaves-nothing.sh PROGRAM READY [SIGNAL...]
#   READY  a file, relative to the benchmark's folder, that is not empty once
#          its servers run
program=${1:?usage: bench-leaves-nothing.sh PROGRAM READY [SIGNAL...]}
ready=${2:?usage: bench-leaves-nothing.sh PROGRAM READY [SIGNAL...]}
shift 2
tmp=$(mktemp -d) || exit 1
failed=0
runs=0

# The processes whose environment names the folder, or one in it, in TMPDIR.
processes_of() {
  grep -laF -- "TMPDIR=$1" /proc/[0-9]*/environ 2>/dev/null | sed 's|^/proc/\([0-9]*\)/.*|\1|'
}

# Kills what the runs left, so that the test leaves nothing either.
kill_left() {
  for run in "$tmp"/*.run; do
    for pid in $(processes_of "$run"); do kill -KILL "$pid" 2>/dev/null; done
  done
}
trap 'kill_left; rm -rf "$tmp"' EXIT

# new_run: a TMPDIR of its own in $folder.
new_run() {
  runs=$((runs + 1))
  # No name a prefix of another: processes_of matches a prefix.
  folder=$tmp/$runs.run
  mkdir "$folder" || exit 1
}

# check_left <what>: neither a process nor a file left in the run's TMPDIR.
check_left() {
  left=$(processes_of "$folder")
  if [ -n "$left" ]; then
    echo "FAIL: $1: processes left:"
    for pid in $left; do ps -o pid=,args= -p "$pid"; done
    failed=1
  fi
  if [ -n "$(ls -A "$folder")" ]; then
    echo "FAIL: $1: left in TMPDIR:"; ls -A "$folder"; failed=1
  fi
}

new_run
TMPDIR=$folder "$program" --help >"$tmp/out" 2>&1
status=$?
if [ "$status" -ne 0 ] || ! grep -q -- "--benchmark_filter" "$tmp/out"; then
  echo "FAIL: --help: exit $status, expected 0 and the usage:"; cat "$tmp/out"; failed=1
fi
check_left "--help"

# A folder it cannot make ends it before it starts anything. The filter
# keeps the run short should it start anyway.
new_run
TMPDIR=$folder/missing "$program" --benchmark_filter=NoSuchBenchmark >"$tmp/out" 2>&1
status=$?
if [ "$status" -ne 1 ] || ! grep -qF "benchmark folder $folder/missing/" "$tmp/out"; then
  echo "FAIL: TMPDIR missing: exit $status, expected 1 and the folder named:"; cat "$tmp/out"
  failed=1
fi
check_left "TMPDIR missing"

for signal in "$@"; do
  case $signal in
    HUP) number=1 ;;
    INT) number=2 ;;
    KILL) number=9 ;;
    TERM | HUP-IGNORED) number=15 ;;
    *) echo "bench-leaves-nothing.sh: no signal $signal" >&2; exit 2 ;;
  esac
  new_run
  # A shell starts a background command with SIGINT ignored.
  if [ "$signal" = HUP-IGNORED ]; then
    env --default-signal=INT,TERM --ignore-signal=HUP TMPDIR="$folder" "$program" >"$tmp/out" 2>&1 &
  else
    env --default-signal=HUP,INT,TERM TMPDIR="$folder" "$program" >"$tmp/out" 2>&1 &
  fi
  pid=$!
  tries=0
  until [ -n "$(find "$folder" -path "$folder/*/$ready" -size +0 2>/dev/null)" ]; do
    tries=$((tries + 1))
    if ! kill -0 "$pid" 2>/dev/null || [ "$tries" -gt 1200 ]; then
      echo "FAIL: SIG$signal: no $ready in a folder under TMPDIR:"; cat "$tmp/out"
      failed=1
      break
    fi
    sleep 0.1
  done
  if [ "$signal" = HUP-IGNORED ]; then
    kill -s HUP "$pid" 2>/dev/null
    sleep 1
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "FAIL: SIGHUP ignored at the start ended the benchmark:"; cat "$tmp/out"; failed=1
    fi
    kill -s TERM "$pid" 2>/dev/null
  else
    kill -s "$signal" "$pid" 2>/dev/null
  fi
  wait "$pid"
  status=$?
  if [ "$status" -ne $((128 + number)) ]; then
    echo "FAIL: SIG$signal: exit $status, expected $((128 + number)):"; cat "$tmp/out"; failed=1
  fi
  if [ "$signal" = KILL ]; then
    # The children are killed as the benchmark ends, and end a moment later.
    tries=0
    while [ -n "$(processes_of "$folder")" ] && [ "$tries" -lt 50 ]; do
      tries=$((tries + 1))
      sleep 0.1
    done
    rm -rf "$folder"/*
  fi
  check_left "SIG$signal"
  kill_left
done
exit $failed
