#!/bin/sh
# The install step puts the library in PREFIX/lib and the IDL a client
# needs in PREFIX/share/torvasolver/idl, and nothing else. The build's own
# install script runs as `cmake --install` runs it, with the prefix and its
# manifest in this test's temporary folder (the manifest would otherwise
# land in the build tree).
# usage: install-check.sh BUILD_DIR SOURCE_DIR
build=${1:?usage: install-check.sh BUILD_DIR SOURCE_DIR}
source=${2:?usage: install-check.sh BUILD_DIR SOURCE_DIR}
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT

sed "s|file(WRITE \"$build/|file(WRITE \"$tmp/|" "$build/cmake_install.cmake" >"$tmp/install.cmake"
grep -q "file(WRITE \"$tmp/" "$tmp/install.cmake" || { echo "FAIL: no manifest line to redirect"; exit 1; }
cmake -DCMAKE_INSTALL_PREFIX="$tmp/prefix" -P "$tmp/install.cmake" >"$tmp/log" 2>&1 ||
  { echo "FAIL: the install step failed:"; cat "$tmp/log"; exit 1; }

failed=0
cmp -s "$build/libtorvasolver.so" "$tmp/prefix/lib/libtorvasolver.so" ||
  { echo "FAIL: lib/libtorvasolver.so is not the built library"; failed=1; }
for idl in TORVA.idl CAPEOPEN100.idl; do
  cmp -s "$source/idl/$idl" "$tmp/prefix/share/torvasolver/idl/$idl" ||
    { echo "FAIL: share/torvasolver/idl/$idl is not the source's"; failed=1; }
done
(cd "$tmp/prefix" && find . -type f | sort) >"$tmp/files"
printf '%s\n' ./lib/libtorvasolver.so ./share/torvasolver/idl/CAPEOPEN100.idl \
  ./share/torvasolver/idl/TORVA.idl >"$tmp/expected"
cmp -s "$tmp/expected" "$tmp/files" || { echo "FAIL: installed files:"; cat "$tmp/files"; failed=1; }
exit $failed
