#!/bin/sh
# Rewrites the glyph window tools' golden pictures (tests/tools/*/data/*.png)
# from the current build. Look at every changed picture before committing it.
# Usage: scripts/update_tool_goldens.sh [build folder, default build/plain]
set -e
build=${1:-build/plain}
cmake --build "$build" --target test_tools_edit
QUORVIN_UPDATE_GOLDEN=1 QT_QPA_PLATFORM=offscreen "$build/tests/test_tools_edit" --gtest_filter='*Golden*'
git status --short tests/tools
