#!/usr/bin/env bash
# fuzz.sh <build-dir> <seconds>: runs every fuzz target for a bounded time,
# seeded from fuzz/corpus/<name>/, one per core.
# QUORVIN_FUZZ_BUDGET, when set, is instead the wall seconds the whole run
# may take on this machine's cores: each target gets an even share of it,
# never under 5 s.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; seconds=$2
targets=$(find "$dir/fuzz" -maxdepth 1 -type f -name 'fuzz_*' -executable 2>/dev/null | sort)
if [ -z "$targets" ]; then echo "=== fuzz: no targets ==="; exit 0; fi
parallel=$(nproc)
if [ -n "${QUORVIN_FUZZ_BUDGET:-}" ]; then
  count=$(echo "$targets" | wc -l)
  seconds=$(( QUORVIN_FUZZ_BUDGET * parallel / count ))
  [ "$seconds" -lt 5 ] && seconds=5
fi
work=$(mktemp -d)
run_one() {
  local exe=$1 seconds=$2 root=$3 work=$4
  local name=${exe##*/fuzz_}
  local seeds="$root/fuzz/corpus/$name"
  local corpus="$work/$name"; mkdir -p "$corpus"
  [ -d "$seeds" ] && cp -r "$seeds/." "$corpus/" 2>/dev/null
  # A unit may take 30 s: a font of 65,535 glyphs built from a few hundred
  # bytes legitimately takes seconds under the sanitizers on a busy machine.
  if ASAN_OPTIONS=detect_leaks=1 "$exe" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=30 \
       -artifact_prefix="$work/$name-" "$corpus" >"$work/$name.log" 2>&1; then
    echo "fuzz $name: ok ($(grep -c . "$work/$name.log") log lines, $(ls "$corpus" | wc -l) corpus files)"
  else
    echo "fuzz $name: FAILED"; tail -n 60 "$work/$name.log"; return 1
  fi
}
export -f run_one
echo "=== fuzz: ${seconds}s each ==="
echo "$targets" | xargs -P "$parallel" -I{} bash -c 'run_one "$@"' _ {} "$seconds" "$root" "$work"
rc=$?
rm -rf "$work"
exit $rc
