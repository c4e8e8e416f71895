// The shared pens, brushes, sprite sheets and fonts of the views.
#include "render/view_resources.h"

#include <algorithm>
#include <cstring>

#include "model/options/options.h"

namespace {

// Null until SetViewResources installs the set that the owner made.
VIEW_RESOURCES* g_resources = nullptr;

constexpr int32_t kRcPalette = 0x0100;  // RASTERCAPS: a palette device

// A font from a face name (Windows-1252) and a size in tenths of a point,
// for the screen (96 pixels per inch).
HFONT MakeFont(const char* face, int32_t tenths, int32_t escapement) {
  LOGFONTA lf;
  // Tenths of a point to pixels at 96 per inch, rounded to nearest by adding half of 720. For
  // example, 80 tenths gives (7680 + 360) / 720 = 11, so a height of -11. The negative height asks
  // for a character height instead of a cell height.
  lf.lfHeight = -static_cast<int32_t>((int64_t(tenths) * 96 + 360) / 720);
  // Escapement and orientation are in tenths of a degree; CreateFonts passes 900 for font 5.
  lf.lfEscapement = escapement;
  lf.lfOrientation = escapement;
  lf.lfWeight = 400;
  // At most the face buffer's size less one characters are copied.
  size_t n = std::min(std::strlen(face), sizeof lf.lfFaceName - 1);
  std::memcpy(lf.lfFaceName, face, n);
  return CreateFontIndirectA(&lf);
}

template <class H>
void Put(EXARRAY<H>& array, int32_t i, H handle) {
  *array.At(i) = handle;
}

}  // namespace

VIEW_RESOURCES* ViewResources() { return g_resources; }
void SetViewResources(VIEW_RESOURCES* resources) { g_resources = resources; }

// Out-of-range sheets give 0. Sheet 0 with small nodes gives 612, the same number as sheet 16;
// otherwise, for example, sheet 0 gives 129.
uint32_t VIEW_RESOURCES::SheetResource(int32_t sheet, int32_t smallNodes) {
  static const uint32_t kIds[kViewBitmaps] = {129, 242, 241, 239, 245, 248, 243, 244, 246,
                                               219, 321, 521, 400, 421, 523, 618, 612};
  if (sheet < 0 || sheet >= kViewBitmaps) return 0;
  if (sheet == 0 && smallNodes) return 612;
  return kIds[sheet];
}

// Only the twelve indices listed here take their colour from the options, masked to the low 24 RGB
// bits; every other index gives null.
HPEN VIEW_RESOURCES::MakeOptionPen(int32_t i) const {
  const OPTIONS& o = GlobalOptions();
  auto c = [](uint32_t v) { return static_cast<COLORREF>(v & 0xFFFFFF); };
  switch (i) {
    case 4: return CreatePen(o.StyleInactiveMetrics, 0, c(o.ColorMetrics));
    case 5: return CreatePen(o.StyleMetrics, 0, c(o.ColorMetrics));
    case 9: return CreatePen(PS_DOT, 0, c(o.ColorGuide));
    case 11: return CreatePen(PS_DOT, 0, c(o.ColorGlobalGuide));
    case 12: return CreatePen(PS_SOLID, 0, c(o.ColorSeacPen));
    case 19: return CreatePen(PS_SOLID, 0, c(o.ColorMaskPen));
    case 27: return CreatePen(PS_SOLID, 0, c(o.ColorClosepath));
    case 28: return CreatePen(PS_SOLID, 0, c(o.ColorTemplate));
    case 29: return CreatePen(PS_SOLID, 0, c(o.ColorEcho));
    case 31: return CreatePen(PS_SOLID, 0, c(o.ColorGroups));
    case 32: return CreatePen(PS_SOLID, 0, c(o.ColorNeighbors));
    case 34: return CreatePen(PS_SOLID, 0, c(o.ColorOutline));
    default: return nullptr;
  }
}

VIEW_RESOURCES::VIEW_RESOURCES(SPRITE_LOADER loader) : loader_(loader) {
  const OPTIONS& o = GlobalOptions();
  // The 50 % pattern: rows 0xAA and 0x55, each padded to 16 bits.
  const uint8_t pattern[16] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
  // An 8×8 one-bit bitmap whose rows are word-aligned, hence 16 bytes. Brush 4 is made from it,
  // and it is deleted at the end of the constructor.
  HBITMAP patternBitmap = CreateBitmap(8, 8, 1, 1, pattern);

  HDC memory = CreateCompatibleDC(nullptr);
  // Counts as true colour when the device has no palette, or a palette of more than 256 entries,
  // and more than one bit per pixel. For example, a 256-entry palette device is not true colour,
  // so the view grey below becomes 128.
  int32_t palette = GetDeviceCaps(memory, RASTERCAPS) & kRcPalette;
  int32_t paletteSize = GetDeviceCaps(memory, SIZEPALETTE);
  int32_t bits = GetDeviceCaps(nullptr, BITSPIXEL);
  trueColor = (!palette || paletteSize > 256) && bits > 1;

  for (int32_t i = 0; i < kViewBitmaps; i++)
    Put(bitmaps, i, loader ? loader(SheetResource(i, o.EditSmallNodes)) : static_cast<HBITMAP>(nullptr));

  Put(brushes, 0, CreateSolidBrush(0xE0FFFF));
  Put(brushes, 1, CreateSolidBrush(0xFFFF00));
  Put(brushes, 2, CreateSolidBrush(0x80FFFF));
  Put(brushes, 3, CreateSolidBrush(0x00C0C0));
  Put(brushes, 4, CreatePatternBrush(patternBitmap));
  Put(brushes, 5, CreateSolidBrush(0x0000FF));
  Put(brushes, 6, CreateSolidBrush(0xFFFF00));
  Put(brushes, 7, CreateSolidBrush(0x3F3F3F));
  viewGreyLevel = trueColor ? 63 : 128;
  // Multiplying by 0x010101 copies the level into all three channels: 63 gives 0x3F3F3F.
  viewGrey = COLORREF(viewGreyLevel) * 0x010101;
  lightGrey = 0xC0C0C0;
  Put(brushes, 8, CreateHatchBrush(HS_FDIAGONAL, viewGrey));
  Put(brushes, 9, CreateSolidBrush(GetSysColor(COLOR_BTNFACE)));
  Put(brushes, 10, CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW)));
  Put(brushes, 11, CreateSolidBrush(0xC8C8C8));
  Put(brushes, 12, CreateSolidBrush(o.ColorOutline & 0xFFFFFF));

  struct FixedPen {
    int32_t index;
    int32_t style;
    COLORREF color;
  };
  static const FixedPen kFixed[] = {
      {0, PS_SOLID, 0x000000},  {1, PS_SOLID, 0xC0C0C0},  {2, PS_SOLID, 0x0000FF},  {3, PS_DOT, 0x50AC50},
      {6, PS_SOLID, 0xC0C0C0},  {7, PS_SOLID, 0x808080},  {8, PS_SOLID, 0xFFFFFF},  {10, PS_DASH, 0x00FF00},
      {13, PS_SOLID, 0x8080FF}, {14, PS_SOLID, 0xFF8080}, {15, PS_SOLID, 0x00FF00}, {16, PS_SOLID, 0xFFFF00},
      {17, PS_DOT, 0x808000},   {18, PS_DOT, 0xFFFF00},   {20, PS_SOLID, 0x808000}, {21, PS_SOLID, 0xC0C000},
      {26, PS_DOT, 0x000000},   {30, PS_SOLID, 0xD2D2D2}, {33, PS_SOLID, 0xB0F0B0},
  };
  // The option pens fill all 35 slots, with nulls where an index is not an option pen. The fixed
  // pens and the system-colour pens 22–25 then fill the rest. The three index sets are disjoint
  // and together cover 0..34, so each slot is made exactly once.
  for (int32_t i = 0; i < kViewPens; i++) Put(pens, i, MakeOptionPen(i));
  for (const FixedPen& p : kFixed) Put(pens, p.index, CreatePen(p.style, 0, p.color));
  Put(pens, 22, CreatePen(PS_SOLID, 0, GetSysColor(COLOR_3DDKSHADOW)));
  Put(pens, 23, CreatePen(PS_SOLID, 0, GetSysColor(COLOR_BTNFACE)));
  Put(pens, 24, CreatePen(PS_SOLID, 0, GetSysColor(COLOR_BTNSHADOW)));
  Put(pens, 25, CreatePen(PS_SOLID, 0, GetSysColor(COLOR_BTNHIGHLIGHT)));

  DeleteDC(memory);
  CreateFonts();
  // The counts are copied only after every Put, so they match the filled arrays.
  bitmapCount = bitmaps.count;
  penCount = pens.count;
  brushCount = brushes.count;
  fontCount = fonts.count;
  if (patternBitmap) DeleteObject(patternBitmap);
}

VIEW_RESOURCES::~VIEW_RESOURCES() { Free(); }

// Deletes every non-null handle, then empties the arrays.
void VIEW_RESOURCES::Free() {
  for (int32_t i = 0; i < pens.count; i++)
    if (*pens.At(i)) DeleteObject(*pens.At(i));
  for (int32_t i = 0; i < brushes.count; i++)
    if (*brushes.At(i)) DeleteObject(*brushes.At(i));
  for (int32_t i = 0; i < bitmaps.count; i++)
    if (*bitmaps.At(i)) DeleteObject(*bitmaps.At(i));
  for (int32_t i = 0; i < fonts.count; i++)
    if (*fonts.At(i)) DeleteObject(*fonts.At(i));
  pens.RemoveAll();
  brushes.RemoveAll();
  bitmaps.RemoveAll();
  fonts.RemoveAll();
}

// The new object takes the slot before the old one is deleted, so a DC that
// still holds the old object never sees a dead handle in the table.
void VIEW_RESOURCES::ReplacePen(int32_t i, HPEN pen) {
  // The caller hands over the new pen either way: for an index outside the table, the pen is
  // deleted here instead of being stored.
  if (i < 0 || i >= pens.count) {
    if (pen) DeleteObject(pen);
    return;
  }
  HPEN old = *pens.At(i);
  *pens.At(i) = pen;
  if (old) DeleteObject(old);
}

void VIEW_RESOURCES::ReplaceBrush(int32_t i, HBRUSH brush) {
  if (i < 0 || i >= brushes.count) {
    if (brush) DeleteObject(brush);
    return;
  }
  HBRUSH old = *brushes.At(i);
  *brushes.At(i) = brush;
  if (old) DeleteObject(old);
}

// The two index lists together are exactly the twelve option pens of MakeOptionPen. Brush 12 is
// rebuilt from the outline colour alongside them.
void VIEW_RESOURCES::UpdateColors() {
  static const int32_t kPens[] = {12, 19, 28, 34};
  for (int32_t i : kPens) ReplacePen(i, MakeOptionPen(i));
  ReplaceBrush(12, CreateSolidBrush(GlobalOptions().ColorOutline & 0xFFFFFF));
  static const int32_t kMore[] = {27, 29, 31, 9, 11, 5, 4, 32};
  for (int32_t i : kMore) ReplacePen(i, MakeOptionPen(i));
}

void VIEW_RESOURCES::UpdateNodeSheet() {
  if (loader_ == nullptr || bitmaps.count < 1) return;
  HBITMAP fresh = loader_(SheetResource(0, GlobalOptions().EditSmallNodes));
  HBITMAP* slot = bitmaps.At(0);
  // The old sheet is deleted before the fresh one is stored, and a null from the loader leaves the
  // slot null.
  if (*slot) DeleteObject(*slot);
  *slot = fresh;
}

// Rebuilds, with the same colours as the constructor, every object that follows system colours:
// brushes 9 and 10 and pens 22–25.
void VIEW_RESOURCES::OnSysColorChange() {
  ReplaceBrush(9, CreateSolidBrush(GetSysColor(COLOR_BTNFACE)));
  ReplaceBrush(10, CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW)));
  ReplacePen(22, CreatePen(PS_SOLID, 0, GetSysColor(COLOR_3DDKSHADOW)));
  ReplacePen(23, CreatePen(PS_SOLID, 0, GetSysColor(COLOR_BTNFACE)));
  ReplacePen(24, CreatePen(PS_SOLID, 0, GetSysColor(COLOR_BTNSHADOW)));
  ReplacePen(25, CreatePen(PS_SOLID, 0, GetSysColor(COLOR_BTNHIGHLIGHT)));
}

void VIEW_RESOURCES::CreateFonts() {
  const OPTIONS& o = GlobalOptions();
  HFONT made[kViewFonts] = {
      MakeFont(o.FontSmallestName, o.FontSmallestSize, 0), MakeFont(o.FontSmallName, o.FontSmallSize, 0),
      MakeFont(o.FontDialogName, o.FontDialogSize, 0),     MakeFont(o.FontRulerName, o.FontRulerSize, 0),
      MakeFont(o.FontPanelName, o.FontPanelSize, 0),       MakeFont(o.FontSmallestName, o.FontSmallestSize, 900),
      MakeFont(o.FontFixedName, o.FontFixedSize, 0),
  };
  HDC memory = CreateCompatibleDC(nullptr);
  // Measures "HHH" in the font; a failed measurement counts as 0, and every height below 8 becomes
  // 8.
  auto measure = [&](HFONT font) {
    SIZE size;
    HGDIOBJ old = SelectObject(memory, font);
    int32_t h = GetTextExtentPoint32A(memory, "HHH", 3, &size) ? size.cy : 0;
    SelectObject(memory, old);
    return h < 8 ? 8 : h;
  };
  smallestTextHeight = measure(made[0]);
  smallTextHeight = measure(made[1]);
  DeleteDC(memory);
  for (int32_t i = 0; i < kViewFonts; i++) {
    // On the first call the array is empty, so there is nothing old. On later calls each old font
    // is deleted only after the new one holds its slot.
    HFONT old = i < fonts.count ? *fonts.At(i) : nullptr;
    Put(fonts, i, made[i]);
    if (old) DeleteObject(old);
  }
}
