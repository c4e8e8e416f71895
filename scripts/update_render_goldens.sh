#!/bin/sh
# Rewrites the render tests' golden pictures (tests/render/data/*.png) from
# the current build. Look at every changed picture before committing it.
# Usage: scripts/update_render_goldens.sh [build folder, default build/plain]
set -e
build=${1:-build/plain}
cmake --build "$build" --target test_render
QUORVIN_UPDATE_GOLDEN=1 QT_QPA_PLATFORM=offscreen "$build/tests/test_render" --gtest_filter='Golden.*'
git status --short tests/render/data
