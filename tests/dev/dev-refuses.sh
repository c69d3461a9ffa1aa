#!/bin/sh
# ./dev refuses arguments it cannot use with its usage line, exit status 2,
# before it installs or builds anything (a BUILD_DIR in the test's own
# temporary folder must not appear); a user who can install nothing is told
# what is missing, exit status 1.
# usage: dev-refuses.sh DEV_SCRIPT
dev=${1:?usage: dev-refuses.sh DEV_SCRIPT}
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
failed=0

# Should ./dev go on where it must refuse, it meets these first on its PATH:
# they install and build nothing and say which of them ran.
mkdir "$tmp/bin" || exit 1
for tool in apt-get sudo cmake ctest clang clang++; do
  printf '#!/bin/sh\necho "dev ran %s" >&2\nexit 97\n' "$tool" >"$tmp/bin/$tool"
  chmod +x "$tmp/bin/$tool"
done
PATH="$tmp/bin:$PATH"
export PATH

# expect <status> <text of the error output> <arguments...>
# FUZZ_JOBS is given only while fuzz_jobs is set, and dev_path replaces the
# PATH while it is set.
expect() {
  want_status=$1 want_text=$2
  shift 2
  env -u FUZZ_JOBS ${fuzz_jobs+"FUZZ_JOBS=$fuzz_jobs"} ${dev_path+"PATH=$dev_path"} BUILD_DIR="$tmp/build" \
    "$dev" "$@" \
    >"$tmp/out" 2>"$tmp/err"
  status=$?
  if [ "$status" -ne "$want_status" ]; then
    echo "FAIL: ./dev $*: exit $status, expected $want_status"; failed=1
  fi
  if ! grep -qF -- "$want_text" "$tmp/err"; then
    echo "FAIL: ./dev $*: no line \"$want_text\" on the error stream:"; cat "$tmp/err"; failed=1
  fi
  if [ -s "$tmp/out" ] || [ -e "$tmp/build" ]; then
    echo "FAIL: ./dev $*: printed or built something:"; cat "$tmp/out"; failed=1
  fi
}

# goes_on <arguments...>: the arguments pass the checks, and ./dev goes on
# to the stand-ins, which stop it before it installs or builds anything.
goes_on() {
  env -u FUZZ_JOBS ${fuzz_jobs+"FUZZ_JOBS=$fuzz_jobs"} BUILD_DIR="$tmp/build" "$dev" "$@" \
    >"$tmp/out" 2>"$tmp/err"
  status=$?
  if [ "$status" -ne 97 ] || ! grep -q "^dev ran " "$tmp/err" || [ -e "$tmp/build" ]; then
    echo "FAIL: ./dev $*: exit $status, expected it to go on to the installer or the build:"
    cat "$tmp/err"; failed=1
  fi
}

fuzz_usage='usage: ./dev fuzz [SECONDS] [TARGET...]'
seconds_refused='is not a number of seconds from 1 to 2147483647'
expect 2 "$fuzz_usage (\"scheme_list\" $seconds_refused" fuzz scheme_list
expect 2 "$fuzz_usage (\"scheme_list\" $seconds_refused" fuzz scheme_list 60
# libFuzzer takes its time as an int; the shell's arithmetic wraps past
# 9223372036854775807 (18446744073709551617 would come out as 1).
for seconds in 0 000 -5 2147483648 9223372036854775807 9223372036854775808 18446744073709551617 \
  99999999999999999999999; do
  expect 2 "$fuzz_usage (\"$seconds\" $seconds_refused" fuzz "$seconds"
done
# Only an absent SECONDS is the default: an empty one given is refused.
expect 2 "$fuzz_usage (\"\" $seconds_refused" fuzz ""
expect 2 "$fuzz_usage (\"\" $seconds_refused" fuzz "" scheme_list
goes_on fuzz 2147483647 scheme_list
goes_on fuzz 0002147483647 scheme_list
expect 2 "$fuzz_usage (\"scheme-list\" is no target; the targets: scheme_list storage_string" \
  fuzz 60 scheme_list scheme-list
# A target named twice would run two fuzzers on one folder and one log.
expect 2 "$fuzz_usage (\"scheme_list\" is named twice; name each target once)" fuzz 60 scheme_list scheme_list
expect 2 "$fuzz_usage (\"report_menu\" is named twice; name each target once)" \
  fuzz 60 report_menu scheme_list report_menu
# Each argument is one target's name exactly, not a part of the list of names.
for target in "" " scheme_list" "scheme_list " "scheme_list storage_string" \
  "storage_string report_menu"; do
  expect 2 "$fuzz_usage (\"$target\" is no target; the targets: scheme_list storage_string" \
    fuzz 60 "$target"
done
# A job count the fuzz loop cannot use, whatever the rest of the line.
jobs_refused='is not a whole number from 1 to 9223372036854775807'
for jobs in 0 00 x -1 1.5 " 2" 9223372036854775808 18446744073709551617 99999999999999999999999; do
  fuzz_jobs=$jobs
  expect 2 "$fuzz_usage (FUZZ_JOBS=\"$jobs\" $jobs_refused" fuzz 60 scheme_list
  expect 2 "$fuzz_usage (FUZZ_JOBS=\"$jobs\" $jobs_refused" fuzz
done
fuzz_jobs=9223372036854775807
goes_on fuzz 60 scheme_list
unset fuzz_jobs
usage='usage: ./dev test [CTEST ARGUMENTS...] | demo | deps | bench | fuzz [SECONDS] [TARGET...]'
expect 2 "$usage (\"tests\" is no command of ./dev)" tests
expect 2 "$usage (\"--help\" is no command of ./dev)" --help
expect 2 "$usage"

# A user who is not root, on a machine without sudo: ./dev names what is
# missing and how to go on, rather than failing with "sudo: command not
# found". The PATH holds only what ./dev runs before it installs: the
# stand-ins above, an id that answers a user's number and a dpkg-query that
# reports one package missing.
mkdir "$tmp/nosudo" || exit 1
for tool in bash dirname grep nproc; do
  ln -s "$(command -v "$tool")" "$tmp/nosudo/$tool" || exit 1
done
cp "$tmp/bin/apt-get" "$tmp/nosudo/apt-get" || exit 1
printf '#!/bin/sh\necho 1000\n' >"$tmp/nosudo/id"
printf '#!/bin/sh\nfor last; do :; done\n[ "$last" != libjpeg-dev ] || exit 1\nprintf "install ok installed"\n' \
  >"$tmp/nosudo/dpkg-query"
chmod +x "$tmp/nosudo/id" "$tmp/nosudo/dpkg-query"
no_sudo='dev: missing packages: libjpeg-dev; installing them needs root or sudo, and sudo is not installed:'
no_sudo="$no_sudo run ./dev as root, or install them as root"
no_sudo="$no_sudo (apt-get update && apt-get install libjpeg-dev) and run ./dev again"
dev_path=$tmp/nosudo
for command in deps demo; do
  expect 1 "$no_sudo" "$command"
done
unset dev_path
exit $failed
