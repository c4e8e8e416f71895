#!/usr/bin/env bash
# Installs what is missing, builds Quorvin and starts the editor.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" "$root/build/release" -DCMAKE_BUILD_TYPE=Release
echo
echo "Quorvin is built in build/release. The editor's window is not there yet:"
echo "this stage of Quorvin is its model and platform libraries, exercised by"
echo "the tests (bash scripts/test.sh)."
