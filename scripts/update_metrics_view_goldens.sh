#!/bin/sh
# Rewrites the metrics text view's golden pictures
# (tests/views/metrics/data/metrics_view_*.png) from the current build.
# Look at every changed picture before committing it.
# Usage: scripts/update_metrics_view_goldens.sh [build folder, default build/plain]
set -e
build=${1:-build/plain}
cmake --build "$build" --target test_views_metrics
mkdir -p tests/views/metrics/data
QUORVIN_UPDATE_GOLDEN=1 QT_QPA_PLATFORM=offscreen FONTCONFIG_FILE="$PWD/tests/support/fonts.conf" "$build/tests/test_views_metrics" --gtest_filter='MetricsPicture.*'
git status --short tests/views/metrics/data
