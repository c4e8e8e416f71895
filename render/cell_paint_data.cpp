/*
 * Hands out GDI objects for cell painting, each created on its first request and returned
 * unchanged after that, with the destructor deleting every one it made. Pens and brushes sit in
 * small arrays indexed by a flag or by StateIndex. The two scratch bitmaps only grow, each
 * dimension keeping the larger of its old and requested size. The colour bitmap and the mark
 * brush's origin use the memory DC from GetDC. A creation that fails stores null, so the next
 * request tries again.
 */
#include "render/cell_paint_data.h"

namespace {

// Selected adds 2 and current adds 1, giving neither 0, current only 1, selected only 2 and both
// 3; this is the slot in the four-entry brush arrays and in kColors.
int32_t StateIndex(bool selected, bool current) { return (selected ? 2 : 0) | (current ? 1 : 0); }

// Nulls the handle after deleting it, so the destructor's sweep over arrays with unused slots and
// a second Delete are both harmless.
template <class H>
void Delete(H& object) {
  if (object) DeleteObject(object);
  object = nullptr;
}

}  // namespace

CPaintData::CPaintData(SPRITE_LOADER loader) : loader_(loader) {}

CPaintData::~CPaintData() {
  Delete(cellFont_);
  Delete(captionFont_);
  for (HPEN& p : gridPen_) Delete(p);
  for (HPEN& p : framePen_) Delete(p);
  for (HBRUSH& b : cellBrush_) Delete(b);
  for (HBRUSH& b : markBrush_) Delete(b);
  for (HBRUSH& b : captionBrush_) Delete(b);
  Delete(mono_);
  Delete(dib_);
  Delete(icon_);
  Delete(marks_);
  if (dc_) DeleteDC(dc_);
}

HDC CPaintData::GetDC() {
  // A null argument makes the memory DC compatible with the screen; it is kept and deleted only in
  // the destructor.
  if (!dc_) dc_ = CreateCompatibleDC(nullptr);
  return dc_;
}

HFONT CPaintData::GetFont(const LOGFONT& description) {
  if (!cellFont_) cellFont_ = CreateFontIndirect(&description);
  return cellFont_;
}

HFONT CPaintData::GetCaptionFont(const LOGFONT& description) {
  if (!captionFont_) captionFont_ = CreateFontIndirect(&description);
  return captionFont_;
}

HPEN CPaintData::GetGridPen(bool strong) {
  HPEN& pen = gridPen_[strong ? 1 : 0];
  // Slot 1 holds the strong pen and slot 0 the other; each keeps its own colour.
  if (!pen) pen = CreatePen(PS_SOLID, 1, strong ? 0x008080 : 0xA0F7F7);
  return pen;
}

HPEN CPaintData::GetFramePen(bool strong) {
  HPEN& pen = framePen_[strong ? 1 : 0];
  if (!pen) pen = CreatePen(PS_SOLID, 1, strong ? 0x000000 : 0x505050);
  return pen;
}

HBRUSH CPaintData::GetCellBrush(bool selected, bool current) {
  // Ordered by StateIndex: entry 0 is unselected and not current, entry 3 is selected and current.
  static constexpr COLORREF kColors[4] = {0xDCD7D7, 0x000000, 0x808000, 0x800000};
  int32_t i = StateIndex(selected, current);
  if (!cellBrush_[i]) cellBrush_[i] = CreateSolidBrush(kColors[i]);
  return cellBrush_[i];
}

HBRUSH CPaintData::GetCaptionBrush(bool selected, bool current) {
  static constexpr COLORREF kColors[4] = {0xFFFFFF, 0x000000, 0x808000, 0x800000};
  int32_t i = StateIndex(selected, current);
  if (!captionBrush_[i]) captionBrush_[i] = CreateSolidBrush(kColors[i]);
  return captionBrush_[i];
}

HBRUSH CPaintData::GetMarkBrush(bool selected, bool current) {
  int32_t i = StateIndex(selected, current);
  if (!markBrush_[i]) {
    COLORREF colour = 0;
    switch (i) {
      // System colours are read only when the brush is made, so a later system colour change is
      // not seen by this object.
      case 0: colour = GetSysColor(COLOR_BTNFACE); break;
      case 2: colour = GetSysColor(COLOR_BTNSHADOW); break;
      case 1: colour = 0x80FFFF; break;
      default: colour = 0x008080; break;
    }
    markBrush_[i] = CreateSolidBrush(colour);
    // The selected-and-current brush starts its pattern at the origin.
    if (i == 3 && markBrush_[i] && GetDC()) SetBrushOrgEx(dc_, 0, 0, nullptr);
  }
  return markBrush_[i];
}

HBITMAP CPaintData::GetMonoBitmap(int32_t width, int32_t height) {
  // A size of zero or less only returns the bitmap made so far, which may be null, and leaves
  // monoBytes_ unchanged.
  if (width <= 0 || height <= 0) return mono_;
  // Each row is padded to a 16-bit word: width 20 gives (35 / 16) * 2 = 4 bytes, and height 10
  // gives 40. The value follows the request, not the larger bitmap actually held.
  monoBytes_ = ((width + 15) / 16) * 2 * height;
  if (!mono_ || width > monoWidth_ || height > monoHeight_) {
    // Each side keeps the larger of old and new: a 30 x 10 request after a 20 x 40 bitmap makes a
    // 30 x 40 one.
    int32_t w = mono_ && monoWidth_ > width ? monoWidth_ : width;
    int32_t h = mono_ && monoHeight_ > height ? monoHeight_ : height;
    HBITMAP made = CreateBitmap(w, h, 1, 1, nullptr);
    // A failed creation keeps the old bitmap and its recorded size.
    if (!made) return mono_ && width <= monoWidth_ && height <= monoHeight_ ? mono_ : nullptr;
    Delete(mono_);
    mono_ = made;
    monoWidth_ = w;
    monoHeight_ = h;
  }
  return mono_;
}

HBITMAP CPaintData::GetDIBSection(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return dib_;
  if (!dib_ || width > dibWidth_ || height > dibHeight_) {
    int32_t w = dib_ && dibWidth_ > width ? dibWidth_ : width;
    int32_t h = dib_ && dibHeight_ > height ? dibHeight_ : height;
    BITMAPINFO info = TopDownDib32(w, h);
    void* bits = nullptr;
    HBITMAP made = CreateDIBSection(GetDC(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // On failure dib_, its size and pixels_ stay as they were.
    if (!made) return nullptr;
    Delete(dib_);
    dib_ = made;
    dibWidth_ = w;
    dibHeight_ = h;
    // Deleting the old section frees its bits, so a pointer taken from Pixels() before a growth
    // must not be used after it.
    pixels_ = static_cast<uint32_t*>(bits);
  }
  return dib_;
}

HBITMAP CPaintData::GetIconBitmap() {
  // A null bits pointer leaves the 24 x 24 monochrome contents undefined until a caller draws into
  // it.
  if (!icon_) icon_ = CreateBitmap(24, 24, 1, 1, nullptr);
  return icon_;
}

HBITMAP CPaintData::GetMarksBitmap() {
  // With no loader marks_ stays null; a load that fails is tried again on the next call.
  if (!marks_ && loader_) marks_ = loader_(kCellMarksBitmap);
  return marks_;
}
