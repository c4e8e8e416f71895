// Timing whole reads of a native font file: each iteration reads the file
// into a new font; freeing that font is outside the clock.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "files/native/vfb_font.h"
#include "model/font/font.h"

namespace bench {

inline void TimeFontReads(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    FONT* font = nullptr;
    const bool ok = ReadFontFile(path.c_str(), &font) == kReadFontOk;
    state.PauseTiming();  // freeing the font is not part of reading
    delete font;
    state.ResumeTiming();
    if (!ok) state.SkipWithError("read failed");
  }
}

}  // namespace bench
