#!/bin/sh
# Rewrites the edit tool's golden pictures (tests/tools/edit/data/*.png) from
# the current build. Look at every changed picture before committing it.
# Usage: scripts/update_edit_goldens.sh [build folder, default build/plain]
set -e
build=${1:-build/plain}
cmake --build "$build" --target test_tools_edit
QUORVIN_UPDATE_GOLDEN=1 QT_QPA_PLATFORM=offscreen "$build/tests/test_tools_edit" --gtest_filter='EditGolden.*'
git status --short tests/tools/edit/data
