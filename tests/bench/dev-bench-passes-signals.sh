#!/bin/sh
# ./dev bench sent SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1 or a realtime
# signal (40) alone, not its process group (as a service manager or a CI
# timeout sends it), passes it on to the benchmark running, waits for it
# to stop, and ends with 128 + the signal's number without starting
# another benchmark. SIGQUIT, which a shell's background command ignores,
# must reach the benchmark as the others do. Stand-ins install
# and build nothing; the benchmarks are stand-ins in a BUILD_DIR in the
# test's temporary folder, which take a second to stop.
# usage: dev-bench-passes-signals.sh DEV_SCRIPT
dev=${1:?usage: dev-bench-passes-signals.sh DEV_SCRIPT}
tmp=$(mktemp -d) || exit 1
failed=0

# The stand-ins' processes: each has RUNS in $tmp in its environment.
kill_left() {
  for pid in $(grep -laF "RUNS=$tmp/" /proc/[0-9]*/environ 2>/dev/null |
    sed 's|^/proc/\([0-9]*\)/.*|\1|'); do
    kill -KILL "$pid" 2>/dev/null
  done
}
trap 'kill_left; rm -rf "$tmp"' EXIT

mkdir "$tmp/bin" "$tmp/build" "$tmp/build/benchmarks" || exit 1
# Every package is installed, the build does nothing, and nothing installs.
printf '#!/bin/sh\necho "install ok installed"\n' >"$tmp/bin/dpkg-query"
printf '#!/bin/sh\nexit 0\n' >"$tmp/bin/cmake"
for tool in apt-get sudo; do
  printf '#!/bin/sh\necho "dev ran %s" >&2\nexit 97\n' "$tool" >"$tmp/bin/$tool"
done
# A benchmark: notes that it ran; a signal it takes, and a second later
# that it stopped, then ends by that signal, leaving no core. As the
# benchmarks, it takes the same signal twice as once.
cat >"$tmp/benchmark" <<'BENCHMARK'
#!/bin/sh
ulimit -c 0
stop() {
  trap '' INT TERM HUP QUIT USR1 40
  echo "$1" >>"$RUNS/took"
  kill "$sleeper" 2>/dev/null
  sleep 1
  echo stopped >>"$RUNS/took"
  trap - "$1"
  kill -s "$1" $$
}
for signal in INT TERM HUP QUIT USR1 40; do
  trap "stop $signal" "$signal"
done
echo "${0##*/}" >>"$RUNS/ran"
sleep 10 &
sleeper=$!
wait "$sleeper"
BENCHMARK
for program in torva_benchmarks torva_cosim_benchmarks torva_export_benchmark \
  torva_calculate_benchmark torva_restore_soak torva_cosim_soak; do
  cp "$tmp/benchmark" "$tmp/build/benchmarks/$program" || exit 1
done
chmod +x "$tmp/bin/"* "$tmp/build/benchmarks/"*

for signal in INT TERM HUP QUIT USR1 40; do
  runs=$tmp/$signal
  mkdir "$runs" || exit 1
  # A shell starts a background command with SIGINT and SIGQUIT ignored.
  env --default-signal PATH="$tmp/bin:$PATH" BUILD_DIR="$tmp/build" RUNS="$runs" \
    "$dev" bench >"$runs/out" 2>&1 &
  pid=$!
  tries=0
  until [ -s "$runs/ran" ]; do
    tries=$((tries + 1))
    if ! kill -0 "$pid" 2>/dev/null || [ "$tries" -gt 100 ]; then
      echo "FAIL: SIG$signal: no benchmark started:"; cat "$runs/out"; failed=1
      break
    fi
    sleep 0.1
  done
  kill -s "$signal" "$pid"
  wait "$pid"
  status=$?
  case $signal in
    HUP) number=1 ;; INT) number=2 ;; QUIT) number=3 ;; USR1) number=10 ;; TERM) number=15 ;;
    *) number=$signal ;;
  esac
  took=$(cat "$runs/took" 2>/dev/null)
  ran=$(cat "$runs/ran")
  if [ "$status" -ne $((128 + number)) ] || [ "$took" != "$(printf '%s\nstopped' "$signal")" ] ||
    [ "$ran" != torva_benchmarks ]; then
    echo "FAIL: SIG$signal: exit $status, expected $((128 + number)); the benchmark took" \
      "\"$took\" before ./dev ended, expected \"$signal\" and \"stopped\"; benchmarks run:" $ran
    cat "$runs/out"
    failed=1
  fi
  kill_left
done
exit $failed
