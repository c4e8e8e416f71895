#!/bin/sh
# Rewrites the font window's golden pictures (tests/views/font/data/*.png)
# from the current build: the cells and the whole window. Look at every
# changed picture before committing it.
# Usage: scripts/update_font_window_goldens.sh [build folder, default build/plain]
set -e
build=${1:-build/plain}
cmake --build "$build" --target test_views_font
QUORVIN_UPDATE_GOLDEN=1 QT_QPA_PLATFORM=offscreen "$build/tests/test_views_font" \
  --gtest_filter='FontChartTest.CellsInTheirFourStates:FontChartTest.EveryCaptionMode:FontChartTest.ThumbnailSizesAndSmoothing:FontChartTest.MarksConflictsAndModifiedGlyphs:FontFrameTest.WholeWindowMatchesItsGolden'
git status --short tests/views/font/data
