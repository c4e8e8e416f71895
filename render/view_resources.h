// VIEW_RESOURCES: the one set of pens, brushes, sprite sheets and fonts that
// every view shares, picked by index. Made once by the main window and
// reached through ViewResources(); painters never delete these objects.
#pragma once

#include <cstdint>

#include "model/containers/exarray.h"
#include "platform/gdi/gdi.h"

// The sprite sheets are the program's bitmap resources by number. The host
// installs the loader (render/ does not hold the resource table): 32-bit
// bitmaps for the colour sheets and 1-bit bitmaps for the one-bit sheets.
using SPRITE_LOADER = HBITMAP (*)(uint32_t id);

inline constexpr int32_t kViewPens = 35;
inline constexpr int32_t kViewBrushes = 13;
inline constexpr int32_t kViewBitmaps = 17;
inline constexpr int32_t kViewFonts = 7;

class VIEW_RESOURCES {
 public:
  int32_t bitmapCount = 0;
  int32_t penCount = 0;
  int32_t brushCount = 0;
  int32_t fontCount = 0;
  int32_t trueColor = 0;
  uint8_t viewGreyLevel = 63;
  COLORREF viewGrey = 0x3F3F3F;
  COLORREF lightGrey = 0xC0C0C0;
  int32_t smallTextHeight = 8;
  int32_t smallestTextHeight = 8;
  EXARRAY<HPEN> pens;
  EXARRAY<HBITMAP> bitmaps;
  EXARRAY<HBRUSH> brushes;
  EXARRAY<HFONT> fonts;

  explicit VIEW_RESOURCES(SPRITE_LOADER loader);
  ~VIEW_RESOURCES();
  VIEW_RESOURCES(const VIEW_RESOURCES&) = delete;
  VIEW_RESOURCES& operator=(const VIEW_RESOURCES&) = delete;

  void Free();
  void UpdateColors();
  // Loads the node image (sheet 0) again as EditSmallNodes says.
  void UpdateNodeSheet();
  void OnSysColorChange();
  void CreateFonts();

  HPEN Pen(int32_t i) const { return Get(pens, i); }
  HBRUSH Brush(int32_t i) const { return Get(brushes, i); }
  HBITMAP Bitmap(int32_t i) const { return Get(bitmaps, i); }
  HFONT Font(int32_t i) const { return Get(fonts, i); }

  // The resource number of each sprite sheet (sheet 0 follows EditSmallNodes).
  static uint32_t SheetResource(int32_t sheet, int32_t smallNodes);

 private:
  SPRITE_LOADER loader_ = nullptr;
  template <class H>
  static H Get(const EXARRAY<H>& array, int32_t i) {
    return i >= 0 && i < array.count ? *const_cast<EXARRAY<H>&>(array).At(i) : nullptr;
  }
  void ReplacePen(int32_t i, HPEN pen);
  void ReplaceBrush(int32_t i, HBRUSH brush);
  HPEN MakeOptionPen(int32_t i) const;
};

// The program's one set (null until the main window makes it). The owner
// sets and clears it.
VIEW_RESOURCES* ViewResources();
void SetViewResources(VIEW_RESOURCES* resources);
