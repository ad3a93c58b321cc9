#!/usr/bin/env bash
# Builds the Debian package of one commit twice, each time from a fresh copy
# of the commit's source in a folder of its own (at different places and
# depths) with a build folder of its own, without the compiler cache, under
# one SOURCE_DATE_EPOCH, and compares the two packages byte for byte. Too
# slow for the test suite (two builds of the programs from nothing); run it
# by hand:
#
#   bash packaging/tests/reproducible.sh [COMMIT]
#
# COMMIT defaults to HEAD; SOURCE_DATE_EPOCH, unless set, to the commit's
# time.
set -euo pipefail
cd "$(dirname "$0")/../.."
commit=${1:-HEAD}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

: "${SOURCE_DATE_EPOCH:=$(git log -1 --format=%ct "$commit")}"
export SOURCE_DATE_EPOCH
# The compiler runs itself: a cached object must not hide a difference.
unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER
export CCACHE_DISABLE=1
jobs=$(nproc)

# Only what the package holds is built, then packaged.
build_package() {
  local top=$1
  mkdir -p "$top/src"
  git archive "$commit" | tar -x -C "$top/src"
  echo "Building $commit in $top"
  cmake -S "$top/src" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DMIVO_BUILD_TESTS=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >"$top/configure.log"
  cmake --build "$top/build" -j"$jobs" --target Mivo MivoEval mivo_manual_MivoEval mivo_manual_Mivo \
        mivo_changelog mivo_icons >"$top/build.log"
  (cd "$top/build" && cpack -G DEB >"$top/cpack.log")
  ls "$top"/build/mivo_*.deb
}

one=$(build_package "$work/one" | tail -n 1)
two=$(build_package "$work/two/deeper/still" | tail -n 1)

if cmp -s "$one" "$two"; then
  echo "Reproducible: $(basename "$one") is the same in both builds ($(sha256sum <"$one" | cut -d' ' -f1))."
  exit 0
fi
echo "FAILED: the two packages differ; the files that differ:" >&2
mkdir -p "$work/x1" "$work/x2"
dpkg-deb -R "$one" "$work/x1"
dpkg-deb -R "$two" "$work/x2"
diff -rq "$work/x1" "$work/x2" >&2 || true
exit 1
