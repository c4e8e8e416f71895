// The font: for now only what the outline model reads of it. The font model
// (glyph list, names, encodings, metrics, kerning, classes, masters) grows
// here.
#pragma once

#include <cstdint>

class FONT {
 public:
  // The font window's cell mode: 1 names (encoding order), 2 Unicode ranges,
  // 3 code pages, 4 glyph index.
  int32_t mode = 1;

  // 1 when the cells follow Unicode: by Unicode ranges or by code pages.
  int32_t IsUnicodeMode() const { return mode == 2 || mode == 3 ? 1 : 0; }
};
