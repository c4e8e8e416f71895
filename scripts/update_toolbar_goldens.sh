#!/bin/sh
# Rewrites the toolbars' golden pictures (tests/platform/host/data/toolbar_*.png)
# from the current build. Look at every changed picture before committing it.
# Usage: scripts/update_toolbar_goldens.sh [build folder, default build/plain]
set -e
build=${1:-build/plain}
cmake --build "$build" --target test_platform_host
QUORVIN_UPDATE_GOLDEN=1 QT_QPA_PLATFORM=offscreen "$build/tests/test_platform_host" --gtest_filter='ToolbarCustomizeTest.*Golden*'
git status --short tests/platform/host/data
