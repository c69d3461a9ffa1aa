# Sourced by the demo scripts.
#
# finish_host PID: waits (at most 30 s) for kirven-host, whose server the demo
# has terminated, to end by itself; succeeds when it ended with status 0.
finish_host() {
  local host=$1 host_status=0
  for _ in $(seq 1 300); do
    kill -0 "$host" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$host" 2>/dev/null; then
    echo "demo: the host is still running after the server was terminated" >&2
    return 1
  fi
  wait "$host" || host_status=$?
  echo "== kirven-host ended with status $host_status"
  [ "$host_status" = 0 ]
}
