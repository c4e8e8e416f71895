#!/bin/sh
# Rewrites the guide tools' golden pictures (tests/tools/guides/data/*.png)
# from the current build. Look at every changed picture before committing it.
# Usage: scripts/update_guide_tool_goldens.sh [build folder, default build/plain]
set -e
build=${1:-build/plain}
cmake --build "$build" --target test_tools_guides
mkdir -p tests/tools/guides/data
QUORVIN_UPDATE_GOLDEN=1 QT_QPA_PLATFORM=offscreen "$build/tests/test_tools_guides" --gtest_filter='GuidePicture.ASlantedGuide*'
git status --short tests/tools/guides/data
