#!/usr/bin/env bash
# Installs what is missing, builds Quorvin twice (plain, and with ASan and
# UBSan under clang together with the fuzz targets), runs every test in both
# builds and each fuzz target for a short bounded time.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" || exit 1
export QT_QPA_PLATFORM=offscreen
# The fonts the tests see through fontconfig (see tests/support/fonts.conf).
export FONTCONFIG_FILE="$root/tests/support/fonts.conf"
jobs=${QUORVIN_JOBS:-$(nproc)}
status=0

# The CPU time (user + system, of every process the phase ran) and the wall
# time of each phase, so that its cost on another machine can be worked out.
times_file=$(mktemp)
trap 'rm -f "$times_file"' EXIT
cpu_now() {  # sets cpu_user and cpu_sys: the seconds of every child so far
  times >"$times_file"  # in this shell: a subshell has children of its own
  read -r cpu_user cpu_sys < <(tail -n 1 "$times_file" | awk '{
    for (i = 1; i <= 2; i++) { split($i, a, "m"); sub("s", "", a[2]); printf "%.1f ", a[1] * 60 + a[2] } }')
}
phase_start() { phase_name=$1; phase_wall=$SECONDS; cpu_now; phase_user=$cpu_user; phase_sys=$cpu_sys; }
phase_end() {
  cpu_now
  awk -v n="$phase_name" -v u=$cpu_user -v s=$cpu_sys -v u0=$phase_user -v s0=$phase_sys -v w=$((SECONDS - phase_wall)) \
    'BEGIN { printf "--- phase %s: %.0f s CPU (%.0f user, %.0f sys), %d s wall\n", n, u - u0 + s - s0, u - u0, s - s0, w }'
}

run_ctest() {
  local dir=$1 label=$2 costs=$3
  echo "=== tests: $label ==="
  local log="$dir/ctest.log"
  # ctest starts the tests it knows to be long first, so that none of them
  # is left running alone at the end; a fresh build takes their times from
  # a recorded run (tests/costs/, the tests of two seconds or more).
  local known="$dir/Testing/Temporary/CTestCostData.txt"
  if [ ! -f "$known" ] && [ -f "$root/tests/costs/$costs.txt" ]; then
    mkdir -p "$dir/Testing/Temporary" && cp "$root/tests/costs/$costs.txt" "$known"
  fi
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
phase_start "plain build"
bash "$root/scripts/build.sh" "$root/build/plain" -DCMAKE_BUILD_TYPE=Release
built=$?
phase_end
if [ $built -eq 0 ]; then
  phase_start "plain tests"
  run_ctest "$root/build/plain" plain plain
  phase_end
else
  echo "plain build failed"; status=1
fi

# The sanitizer build: -O1 runs the checked programs several times faster
# than -O0, and line tables (-g1) are all that symbolized stacks need. It
# builds the test programs of the folders in QUORVIN_SANITIZE_TESTS
# (tests/CMakeLists.txt).
echo "=== build: asan+ubsan (clang) with fuzz targets ==="
phase_start "asan build"
bash "$root/scripts/build.sh" "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug \
     -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
     -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
     -DQUORVIN_SANITIZE=ON -DQUORVIN_FUZZ=ON -DQUORVIN_BENCHMARKS=OFF
built=$?
phase_end
if [ $built -eq 0 ]; then
  phase_start "asan tests"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    run_ctest "$root/build/asan" "asan+ubsan" asan
  phase_end
  # Every fuzz target runs about 20 seconds (QUORVIN_FUZZ_SECONDS changes
  # it); QUORVIN_FUZZ_BUDGET instead shares that many wall seconds over all
  # targets, for a quick run. Long runs of single targets are
  # scripts/fuzz.sh's own.
  phase_start "fuzz"
  if [ -n "${QUORVIN_FUZZ_BUDGET:-}" ]; then
    bash "$root/scripts/fuzz.sh" "$root/build/asan" 20 || status=1
  else
    QUORVIN_FUZZ_BUDGET= bash "$root/scripts/fuzz.sh" "$root/build/asan" "${QUORVIN_FUZZ_SECONDS:-20}" || status=1
  fi
  phase_end
else
  echo "asan build failed"; status=1
fi

if [ $status -eq 0 ]; then echo "ALL TESTS PASSED"; else echo "SOME TESTS FAILED"; fi
exit $status
