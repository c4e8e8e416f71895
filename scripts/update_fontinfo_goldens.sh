#!/bin/sh
# Writes the Font Info dialog's golden pictures anew from the current build
# (look at each before committing it).
set -e
build=${1:-build/plain}
QUORVIN_UPDATE_GOLDEN=1 QT_QPA_PLATFORM=offscreen "$build/tests/test_dialogs_fontinfo" --gtest_filter='*Golden*'
