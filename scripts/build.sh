#!/usr/bin/env bash
# build.sh <build-dir> [cmake options...]: configures (once) and builds.
# QUORVIN_TARGETS names the targets to build (all when unset).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
jobs=${QUORVIN_JOBS:-$(nproc)}
# Paths relative to the source root in the compiler cache, so that several
# checkouts of the tree share cached objects.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
# Precompiled headers are cached too when their time stamps and defines are
# not held against them.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$root" -B "$dir" -G Ninja "$@"
fi
targets=()
for t in ${QUORVIN_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$dir" -j "$jobs" "${targets[@]}"
