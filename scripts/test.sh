#!/usr/bin/env bash
# Installs what is missing, builds Quorvin twice (plain, and with ASan and
# UBSan under clang together with the fuzz targets), runs every test in both
# builds and each fuzz target for a short bounded time.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" || exit 1
export QT_QPA_PLATFORM=offscreen
jobs=${QUORVIN_JOBS:-$(nproc)}
status=0

run_ctest() {
  local dir=$1 label=$2
  echo "=== tests: $label ==="
  local log="$dir/ctest.log"
  ctest --test-dir "$dir" --no-tests=error -j "$jobs" --output-on-failure --timeout 600 >"$log" 2>&1
  local rc=$?
  # the summary: pass count and every failure
  grep -E "tests passed|tests failed|\(Failed\)|\(Timeout\)|\(SEGFAULT\)|\(Subprocess aborted\)|\*\*\*|No tests were found" "$log" | tail -n 60
  if [ $rc -ne 0 ]; then
    echo "--- $label: failures ---"
    grep -B2 -A40 -E "^\s*[0-9]+/[0-9]+ Test +#[0-9]+: .*\*\*\*(Failed|Exception)|Failure|ERROR: AddressSanitizer|runtime error" "$log" | head -n 300
    status=1
  fi
}

echo "=== build: plain ==="
if bash "$root/scripts/build.sh" "$root/build/plain" -DCMAKE_BUILD_TYPE=Release; then
  run_ctest "$root/build/plain" plain
else
  echo "plain build failed"; status=1
fi

echo "=== build: asan+ubsan (clang) with fuzz targets ==="
if bash "$root/scripts/build.sh" "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug \
     -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
     -DQUORVIN_SANITIZE=ON -DQUORVIN_FUZZ=ON -DQUORVIN_BENCHMARKS=OFF; then
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    run_ctest "$root/build/asan" "asan+ubsan"
  bash "$root/scripts/fuzz.sh" "$root/build/asan" "${QUORVIN_FUZZ_SECONDS:-20}" || status=1
else
  echo "asan build failed"; status=1
fi

if [ $status -eq 0 ]; then echo "ALL TESTS PASSED"; else echo "SOME TESTS FAILED"; fi
exit $status
