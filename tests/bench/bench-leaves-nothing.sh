#!/bin/sh
# A benchmark that ends early leaves neither a process nor its folder, and
# its status says it failed: on a usage request (status 0), on a folder it
# cannot make, a format it does not know, an unwritable --benchmark_out
# (Google Benchmark exits in there), a --benchmark_out that takes nothing
# (the full device), a filter that matches no benchmark (with a relative TMPDIR,
# which the benchmark makes absolute), a closed output pipe (SIGPIPE), and
# each case given. KILL, which nothing can take, must leave no process
# either; only its folder is let be. Each run has a TMPDIR of its own in
# the test's temporary folder; a process left behind is one whose
# environment still names that TMPDIR, as every process the benchmark
# started inherits it.
# usage: bench-leaves-nothing.sh PROGRAM READY [CASE...]
#   READY  a file, relative to the benchmark's folder, that is not empty once
#          its servers run; "-" for a benchmark that makes no folder, which
#          runs only the usage, format, output and filter rows, and OUT-CUT
#   CASE   a signal, sent once the servers run: HUP, INT, QUIT, KILL, USR1,
#          TERM or RTMIN+6 (40, a realtime signal);
#          TIMED-<signal>, sent once the timed runs have begun;
#          HUP-IGNORED, SIGHUP to a benchmark started with it ignored, as
#          nohup does, which must leave it running, then SIGTERM;
#          STRAY, SIGTERM once the servers run, each started through a
#          wrapper that leaves a process of its own in a session of its
#          own, whose parent has ended, as a daemon does;
#          ORB, an omniORB configuration that the ORB refuses (a CORBA
#          exception at the start);
#          FIRST-LINE, the output read up to its first line only, so that
#          the writes after it fail (timed runs kept short);
#          OUT-CUT, a --benchmark_out on a file system of 8 KiB, which the
#          context fits and every repetition's figures overflow (timed runs
#          kept short); skipped where no such file system can be mounted
program=${1:?usage: bench-leaves-nothing.sh PROGRAM READY [CASE...]}
ready=${2:?usage: bench-leaves-nothing.sh PROGRAM READY [CASE...]}
shift 2
tmp=$(mktemp -d) || exit 1
failed=0
runs=0

# The processes whose environment names the run's folder, or one in it, in
# TMPDIR, absolute or relative to $tmp.
processes_of() {
  grep -laF -e "TMPDIR=$1" -e "TMPDIR=../${tmp##*/}/${1##*/}" /proc/[0-9]*/environ 2>/dev/null |
    sed 's|^/proc/\([0-9]*\)/.*|\1|'
}

# Kills what the runs left, so that the test leaves nothing either.
kill_left() {
  for run in "$tmp"/*.run; do
    for pid in $(processes_of "$run"); do kill -KILL "$pid" 2>/dev/null; done
  done
}
trap 'kill_left; rm -rf "$tmp"' EXIT

# new_run: a TMPDIR of its own, $folder, and the same relative to $tmp,
# $relative.
new_run() {
  runs=$((runs + 1))
  # No name a prefix of another: processes_of matches a prefix.
  folder=$tmp/$runs.run
  relative=../${tmp##*/}/$runs.run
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

# expect <what> <status> <text> <command...>: the command, run in $tmp in a
# new run's TMPDIR, ends with that status, prints that text and leaves
# nothing. The command's words are read after new_run.
expect() {
  what=$1 want_status=$2 want_text=$3
  shift 3
  (cd "$tmp" && exec "$@") >"$tmp/out" 2>&1
  status=$?
  if [ "$status" -ne "$want_status" ] || ! grep -qF -- "$want_text" "$tmp/out"; then
    echo "FAIL: $what: exit $status, expected $want_status and \"$want_text\":"; cat "$tmp/out"
    failed=1
  fi
  check_left "$what"
  kill_left
}

new_run
expect "--help" 0 "--benchmark_filter" env TMPDIR="$folder" "$program" --help
new_run
expect "a format it does not know" 1 "flag above was refused; nothing was measured" \
  env TMPDIR="$folder" "$program" --benchmark_format=xml
new_run
expect "an unwritable --benchmark_out" 1 "invalid file name" \
  env TMPDIR="$folder" "$program" --benchmark_out="$folder/missing/out.json"
# The full device, as a node of the test's own folder: a benchmark that
# replaced or removed its output file would touch only that node.
if mknod "$tmp/full" c 1 7 2>/dev/null; then
  new_run
  expect "a --benchmark_out that takes nothing" 1 \
    "the output file $tmp/full could not be written whole (No space left on device)" \
    env TMPDIR="$folder" "$program" --benchmark_out="$tmp/full"
  rm -f "$tmp/full"
else
  echo "note: the row of a --benchmark_out that takes nothing is skipped: no device node can be made here"
fi
new_run
expect "a filter that matches nothing, TMPDIR relative" 1 \
  "Failed to match any benchmarks against regex: NoSuchBenchmark" \
  env TMPDIR="$relative" "$program" --benchmark_filter=NoSuchBenchmark

if [ "$ready" != - ]; then
  # A folder it cannot make ends it before it starts anything. The filter
  # keeps the run short should it start anyway.
  new_run
  expect "TMPDIR missing" 1 "benchmark folder $folder/missing/" \
    env TMPDIR="$folder/missing" "$program" --benchmark_filter=NoSuchBenchmark

  # Its first write, once its folder and servers are there, meets a pipe
  # that nothing reads: SIGPIPE ends it, or, where omniORB ignores SIGPIPE,
  # the write error does.
  new_run
  { env --default-signal=PIPE TMPDIR="$folder" "$program" 2>&1; echo $? >"$tmp/status"; } | true
  status=$(cat "$tmp/status")
  if [ "$status" -ne 141 ] && [ "$status" -ne 1 ]; then
    echo "FAIL: a closed output pipe: exit $status, expected 141 (SIGPIPE) or 1"; failed=1
  fi
  check_left "a closed output pipe"
  kill_left
fi

# The STRAY case's wrapper: the process it leaves notes its ID in $tmp/strays.
cat >"$tmp/stray-wrapper" <<WRAPPER
#!/bin/sh
(setsid sh -c 'echo \$\$ >>"\$0"; exec sleep 300' "$tmp/strays" </dev/null >/dev/null 2>&1 &)
exec "\$@"
WRAPPER
chmod +x "$tmp/stray-wrapper" || exit 1

# is_ready: the moment to send the case's signal has come. The timed runs
# begin with Google Benchmark's lines on the machine.
is_ready() {
  if [ "$case" = "$signal" ] || [ "$case" = STRAY ]; then
    [ -n "$(find "$folder" -path "$folder/*/$ready" -size +0 2>/dev/null)" ]
  else
    grep -q "^Run on (" "$tmp/out"
  fi
}

for case in "$@"; do
  if [ "$case" = OUT-CUT ]; then
    # A tmpfs in a mount namespace of the run's own, gone with it.
    small=$tmp/small
    mkdir "$small" || exit 1
    if ! unshare --mount sh -c 'mount -t tmpfs -o size=8k tmpfs "$0"' "$small" 2>/dev/null; then
      echo "SKIP: $case: no file system of 8 KiB can be mounted here (unshare --mount, mount -t tmpfs)"
      continue
    fi
    new_run
    expect "a --benchmark_out cut short" 1 \
      "the output file $small/out.json could not be written whole (No space left on device)" \
      unshare --mount sh -c 'mount -t tmpfs -o size=8k tmpfs "$0" && exec "$@"' "$small" \
      env TMPDIR="$folder" "$program" --benchmark_out="$small/out.json" \
      --benchmark_report_aggregates_only=false --benchmark_min_time=0.01
    continue
  fi
  [ "$ready" != - ] || { echo "bench-leaves-nothing.sh: no case $case without a folder" >&2; exit 2; }
  if [ "$case" = FIRST-LINE ]; then
    # head goes once it has the first line; the benchmark's own status is
    # the one that counts.
    new_run
    { env TMPDIR="$folder" "$program" --benchmark_repetitions=2 --benchmark_min_time=0.01 \
        2>"$tmp/out"; echo $? >"$tmp/status"; } | head -n 1 >"$tmp/first"
    status=$(cat "$tmp/status")
    if [ ! -s "$tmp/first" ] || { [ "$status" -ne 141 ] &&
      { [ "$status" -ne 1 ] || ! grep -qF "the output could not be written" "$tmp/out"; }; }; then
      echo "FAIL: $case: exit $status, expected 141 (SIGPIPE) or 1 and \"the output could not" \
        "be written\", once \"$(cat "$tmp/first")\" was read:"; cat "$tmp/out"
      failed=1
    fi
    check_left "$case"
    kill_left
    continue
  fi
  if [ "$case" = ORB ]; then
    printf 'giopMaxMsgSize = lots\n' >"$tmp/omniORB.cfg"
    new_run
    expect "an ORB configuration refused" 1 "exception CORBA::INITIALIZE" \
      env OMNIORB_CONFIG="$tmp/omniORB.cfg" TMPDIR="$folder" "$program"
    continue
  fi
  signal=${case#TIMED-}
  case $signal in
    HUP) number=1 ;;
    INT) number=2 ;;
    QUIT) number=3 ;;
    KILL) number=9 ;;
    USR1) number=10 ;;
    TERM | HUP-IGNORED | STRAY) number=15 ;;
    RTMIN+6) number=40 ;;
    *) echo "bench-leaves-nothing.sh: no case $case" >&2; exit 2 ;;
  esac
  new_run
  wrapper=
  if [ "$case" = STRAY ]; then
    wrapper=$tmp/stray-wrapper
    rm -f "$tmp/strays"
  fi
  # A shell starts a background command with SIGINT and SIGQUIT ignored.
  # In $tmp, where a core of a keeper that a signal ended would go.
  if [ "$signal" = HUP-IGNORED ]; then
    (cd "$tmp" && exec env --default-signal=INT,TERM --ignore-signal=HUP TMPDIR="$folder" \
      "$program") >"$tmp/out" 2>&1 &
  else
    (cd "$tmp" && exec env --default-signal TORVA_BENCH_SERVER_WRAPPER="$wrapper" \
      TMPDIR="$folder" "$program") >"$tmp/out" 2>&1 &
  fi
  pid=$!
  tries=0
  until is_ready; do
    tries=$((tries + 1))
    if ! kill -0 "$pid" 2>/dev/null || [ "$tries" -gt 1200 ]; then
      echo "FAIL: $case: not ready:"; cat "$tmp/out"
      failed=1
      break
    fi
    sleep 0.1
  done
  [ "$case" = "${case#TIMED-}" ] || sleep 0.5
  if [ "$signal" = HUP-IGNORED ]; then
    kill -s HUP "$pid" 2>/dev/null
    sleep 1
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "FAIL: SIGHUP ignored at the start ended the benchmark:"; cat "$tmp/out"; failed=1
    fi
    kill -s TERM "$pid" 2>/dev/null
  else
    kill -"$number" "$pid" 2>/dev/null
  fi
  wait "$pid"
  status=$?
  if [ "$status" -ne $((128 + number)) ]; then
    echo "FAIL: $case: exit $status, expected $((128 + number)):"; cat "$tmp/out"; failed=1
  fi
  if [ "$case" = STRAY ] && [ ! -s "$tmp/strays" ]; then
    echo "FAIL: $case: the wrapper left no process:"; cat "$tmp/out"; failed=1
  fi
  if [ "$signal" = KILL ]; then
    # The children are killed as the benchmark ends, and end a moment later.
    tries=0
    while [ -n "$(processes_of "$folder")" ] && [ "$tries" -lt 50 ]; do
      tries=$((tries + 1))
      sleep 0.1
    done
    rm -rf "${folder:?}"/*
  fi
  check_left "$case"
  kill_left
done
exit $failed
