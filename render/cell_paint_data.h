// CPaintData: the drawing objects of one paint of a cell window (the font
// window's glyph cells, the glyph strip). Each object is made at its first
// request during the paint and kept until the paint ends, so a screen full
// of cells makes every pen, brush, font and scratch bitmap once.
#pragma once
#include <cstdint>

#include "platform/gdi/gdi.h"
#include "render/view_resources.h"

// The bitmap resource of the cells' information marks (53 x 10).
inline constexpr uint32_t kCellMarksBitmap = 330;

class CPaintData {
 public:
  // `loader` gives the marks bitmap (the host's bitmap resources); without
  // one there is no marks bitmap.
  explicit CPaintData(SPRITE_LOADER loader = nullptr);
  ~CPaintData();
  CPaintData(const CPaintData&) = delete;
  CPaintData& operator=(const CPaintData&) = delete;

  HDC GetDC();
  // The description is used only by the first request of the paint.
  HFONT GetFont(const LOGFONT& description);
  HFONT GetCaptionFont(const LOGFONT& description);
  HPEN GetGridPen(bool strong);
  HPEN GetFramePen(bool strong);
  HBRUSH GetCellBrush(bool selected, bool current);
  HBRUSH GetCaptionBrush(bool selected, bool current);
  HBRUSH GetMarkBrush(bool selected, bool current);
  // Scratch bitmaps of at least the requested size: a request larger than
  // the bitmap made so far makes a new one of the larger size, so a painter
  // never writes past the bitmap it was given.
  HBITMAP GetMonoBitmap(int32_t width, int32_t height);
  HBITMAP GetDIBSection(int32_t width, int32_t height);
  HBITMAP GetIconBitmap();
  HBITMAP GetMarksBitmap();

  // The colour image's top-down 32-bit pixels (null until it exists).
  uint32_t* Pixels() const { return pixels_; }
  // ((width + 15) / 16) * 2 * height of the latest mono request.
  int32_t MonoByteSize() const { return monoBytes_; }
  bool IsNtPlatform() const { return ntPlatform_ != 0; }

 private:
  SPRITE_LOADER loader_;
  HDC dc_ = nullptr;
  HFONT cellFont_ = nullptr;
  HFONT captionFont_ = nullptr;
  HPEN gridPen_[2] = {};
  HBRUSH cellBrush_[4] = {};
  HBRUSH markBrush_[4] = {};
  HPEN framePen_[2] = {};
  HBITMAP mono_ = nullptr;
  int32_t monoWidth_ = 0, monoHeight_ = 0;
  HBITMAP dib_ = nullptr;
  int32_t dibWidth_ = 0, dibHeight_ = 0;
  HBITMAP icon_ = nullptr;
  HBITMAP marks_ = nullptr;
  uint32_t* pixels_ = nullptr;
  HBRUSH captionBrush_[4] = {};
  int32_t monoBytes_ = 0;
  int32_t ntPlatform_ = 1;  // wide-character text output is always there
};
