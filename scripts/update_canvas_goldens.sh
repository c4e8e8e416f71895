#!/bin/sh
# Rewrites the glyph canvas's golden pictures (tests/views/glyph/data/*.png)
# from the current build. Look at every changed picture before committing it.
# Usage: scripts/update_canvas_goldens.sh [build folder, default build/plain]
set -e
build=${1:-build/plain}
cmake --build "$build" --target test_views_glyph
QUORVIN_UPDATE_GOLDEN=1 QT_QPA_PLATFORM=offscreen "$build/tests/test_views_glyph" --gtest_filter='CanvasGolden.*'
git status --short tests/views/glyph/data
