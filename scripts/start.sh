#!/usr/bin/env bash
# Installs what is missing, builds Quorvin and starts the editor. Font files
# named after it are opened: bash scripts/start.sh [font.vfb ...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
# The editor alone: the tests and benchmarks are the test command's to build.
QUORVIN_TARGETS=quorvin bash "$root/scripts/build.sh" "$root/build/release" -DCMAKE_BUILD_TYPE=Release
exec "$root/build/release/quorvin" "$@"
