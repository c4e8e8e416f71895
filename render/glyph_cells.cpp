// Cell images and thumbnails of glyphs: the font window's one-bit and grey
// cell images (kept in the glyph) and the classes panel's colour icons.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "model/geometry/rounding.h"
#include "model/geometry/weights.h"
#include "model/glyph/viewport.h"
#include "model/options/options.h"
#include "render/canvas.h"
#include "render/glyph_fill.h"
#include "render/glyph_rasterizer.h"
#include "render/hls_color.h"
#include "render/view_flags.h"

namespace {

// The set-up both cell paths share: the view of the blend (equal weights or
// the caller's), a prepared copy and the mapping fitted to the cell.
struct CellSetup {
  // Owned here because the view keeps its address; with no caller weights the blend uses equal
  // weights over the glyph's masters.
  WEIGHTVECTOR weights;
  SCALEMAP map;
  VIEWPORT view;
  // The working copy that PrepareCopy and FitToRect change, so the glyph itself stays untouched.
  std::unique_ptr<GLYPH> copy;

  // The view starts at master -1, the blend through the weights and map held in this struct; both
  // cell paths pass layers 0.
  CellSetup(const GLYPH& glyph, const WEIGHTVECTOR* given, uint32_t layers)
      : weights(glyph.masterCount), view(-1, &weights, 0, &map, 0, 0) {
    if (given)
      weights.Copy(given);
    else
      weights.SetEqual();
    // The blend of a single master at weight 1 is that master: read it as
    // such, without blending every point.
    if (glyph.masterCount == 1 && weights.x[0] == 1.0 && weights.y[0] == 1.0) view.masterIndex = 0;
    view.layers = layers;
    copy = std::make_unique<GLYPH>(&glyph);
  }
  // Fits the copy into the cell from (0, 0) to size at scale 100.0, writing the mapping into map,
  // which the view reads.
  void Fit(SHORTPOINT size, const GLYPH_LIST* glyphs, int32_t unitsPerEm) {
    LONGRECT cell(0, 0, size.x, size.y);
    copy->FitToRect(&view, map, 100.0, cell, glyphs, 0, unitsPerEm);
  }
};

// Sets a pixel's level (0..7) in the three planes.
void SetLevel(uint8_t* planes, int32_t x, int32_t n, int32_t level, int32_t rowBytes, int32_t h) {
  // Bit 7 is the leftmost pixel of a byte and plane k holds bit k of the level; for example x = 10
  // and level 5 set mask 0x20 in byte 1 of planes 0 and 2.
  const uint8_t mask = uint8_t(0x80 >> (x & 7));
  const int64_t offset = (x >> 3) + int64_t(n) * rowBytes;
  const int64_t plane = int64_t(h) * rowBytes;
  for (int32_t k = 0; k < 3; k++)
    if (level & (1 << k)) planes[offset + k * plane] |= mask;
}

// Resamples the glyph's background image into the grey planes; levels are
// ink coverage and every byte is inverted at the end.
void ResampleImage(const GLYPH& glyph, const VIEWPORT& view, uint8_t* planes, int32_t w, int32_t h, int32_t rowBytes) {
  const IMAGE& image = glyph.image;
  const SHORTRECT& rect = glyph.imageRect;
  const double x0 = rect.left, y0 = rect.top, x1 = rect.right, y1 = rect.bottom;
  const size_t total = size_t(3) * size_t(h) * size_t(rowBytes);
  // An image rectangle without width or height has no scale: paper.
  if (x1 == x0 || y1 == y0 || !image.IsPresent() || !view.scaleMap) {
    std::memset(planes, 0xFF, total);
    return;
  }
  const double sx = image.width / (x1 - x0), sy = image.height / (y1 - y0);
  const SCALEMAP& map = *view.scaleMap;
  for (int32_t py = 0; py < h; py++) {
    for (int32_t px = 0; px < w; px++) {
      // Inverts the mapping to get the design-unit span of cell pixel px; min and max allow a
      // negative scale.
      double ax = (px - map.originX) / map.scaleX, bx = (px + 1 - map.originX) / map.scaleX;
      double ay = (py - map.originY) / map.scaleY, by = (py + 1 - map.originY) / map.scaleY;
      // Clips that span to the image rectangle, and a pixel outside it keeps its zero bytes.
      double l = std::max(std::min(ax, bx), x0), r = std::min(std::max(ax, bx), x1);
      double b = std::max(std::min(ay, by), y0), t = std::min(std::max(ay, by), y1);
      if (l >= r || b >= t) continue;
      // Image pixel i spans i .. i + 1 of these coordinates: no half-pixel
      // offset, which would show the image shifted.
      const double fx0 = (l - x0) * sx, fy0 = (b - y0) * sy;
      const double fx1 = (r - x0) * sx, fy1 = (t - y0) * sy;
      // Area and ink are both measured in image pixels, so their ratio is the share of the pixel
      // that is ink.
      const double area = (fx1 - fx0) * (fy1 - fy0);
      if (area == 0) continue;
      double ink = 0;
      const int32_t i0 = int32_t(std::floor(fx0)), i1 = int32_t(std::floor(fx1));
      const int32_t j0 = int32_t(std::floor(fy0)), j1 = int32_t(std::floor(fy1));
      for (int32_t j = j0; j <= j1; j++) {
        // The share of image row j (column i) inside the pixel's span.
        const double wy = std::min(double(j + 1), fy1) - std::max(double(j), fy0);
        if (wy <= 0) continue;
        for (int32_t i = i0; i <= i1; i++) {
          const double wx = std::min(double(i + 1), fx1) - std::max(double(i), fx0);
          if (wx <= 0) continue;
          // Image rows run opposite to y here, hence the flip; a pixel value of 0 counts as ink.
          if (image.GetPixel(i, image.height - j - 1) == 0) ink += wx * wy;
        }
      }
      // Overlap sums can round above the area, so the clamp keeps the grey within 255; half
      // coverage gives 127.5, rounded to 128.
      ink = std::min(ink, area);
      SetLevel(planes, px, py, GrayToLevel(RoundToInt(ink * 255 / area)), rowBytes, h);
    }
  }
  // Turns the ink levels into the inverted bytes that the grey cell format stores.
  for (size_t i = 0; i < total; i++) planes[i] = uint8_t(~planes[i]);
}

}  // namespace

// Answers h rows of CellRowBytes(w) bytes with one bit per pixel, or null without a glyph or with
// a size that is not positive.
std::unique_ptr<uint8_t[]> GLYPH_RASTERIZER::RenderCellMonochrome(SHORTPOINT size, const GLYPH_LIST* glyphs,
                                                                  int32_t unitsPerEm,
                                                                  const WEIGHTVECTOR* weights) const {
  const int32_t w = size.x, h = size.y;
  if (!glyph || w <= 0 || h <= 0) return nullptr;
  const int32_t rowBytes = CellRowBytes(w);
  const size_t bytes = size_t(h) * size_t(rowBytes);
  CellSetup setup(*glyph, weights, 0);
  GLYPH_RASTERIZER::PrepareCopy(setup.view, *setup.copy, glyphs, 1);
  setup.Fit(size, glyphs, unitsPerEm);
  // A private copy is scaled by 64 so the scan points come out in sixty-fourths of a pixel, while
  // setup.map stays unscaled.
  SCALEMAP fixed = setup.map;
  fixed.originX *= 64;
  fixed.originY *= 64;
  fixed.scaleX *= 64;
  fixed.scaleY *= 64;
  setup.view.scaleMap = &fixed;
  std::unique_ptr<uint8_t[]> bits(new uint8_t[bytes]());
  // A glyph without nodes keeps its zeroed buffer and ends all 0xFF after the inversion.
  if (setup.copy->nodeCount > 0) {
    EXARRAY<SCAN_POINT> list;
    list.Reserve(1024);
    BuildScanPoints(setup.view, *setup.copy, list);
    RenderScanPoints(list, bits.get(), w, h, rowBytes);
  }
  // Bits that RenderScanPoints set become 0 and untouched ones become 1.
  for (size_t i = 0; i < bytes; i++) bits[i] = uint8_t(~bits[i]);
  return bits;
}

// Answers three planes of h rows each, where plane k holds bit k of every pixel's level, or null
// on the same checks as the monochrome path.
std::unique_ptr<uint8_t[]> GLYPH_RASTERIZER::RenderCellGray(SHORTPOINT size, const GLYPH_LIST* glyphs,
                                                            int32_t unitsPerEm, const WEIGHTVECTOR* weights) const {
  const int32_t w = size.x, h = size.y;
  if (!glyph || w <= 0 || h <= 0) return nullptr;
  const int32_t rowBytes = CellRowBytes(w);
  const size_t plane = size_t(h) * size_t(rowBytes);
  CellSetup setup(*glyph, weights, 0);
  GLYPH_RASTERIZER::PrepareCopy(setup.view, *setup.copy, glyphs, 1);
  // Flag 0x40 with no nodes turns on the image case; VF_BITMAP is set before the fit so FitToRect
  // sees that layer.
  const bool imageCase = setup.copy->nodeCount == 0 && glyph->Present(0x40);
  if (imageCase) setup.view.layers |= VF_BITMAP;
  setup.Fit(size, glyphs, unitsPerEm);
  std::unique_ptr<uint8_t[]> planes(new uint8_t[3 * plane]());
  if (imageCase) {
    // The image path reads the unscaled map because it works in whole cell pixels.
    ResampleImage(*glyph, setup.view, planes.get(), w, h, rowBytes);
    return planes;
  }
  SCALEMAP fixed = setup.map;
  fixed.originX *= 64;
  fixed.originY *= 64;
  fixed.scaleX *= 64;
  fixed.scaleY *= 64;
  setup.view.scaleMap = &fixed;
  RASTER_OUTLINE outline;
  LONGRECT bounds;
  BuildRasterOutline(setup.view, *setup.copy, outline, bounds, nullptr, 0.0);
  std::vector<uint8_t> gray(size_t(w) * size_t(h), 0);
  // No contours, or a failed grey render, leaves a cell of paper.
  if (outline.contourCount == 0 || !RenderGrayOutline(outline, gray.data(), w, h)) {
    std::memset(planes.get(), 0xFF, 3 * plane);
    return planes;
  }
  // Levels of every grey value once; each row's plane bytes eight pixels at
  // a time.
  static const struct Levels {
    uint8_t of[256];
    Levels() {
      for (int32_t v = 0; v < 256; v++) of[v] = uint8_t(GrayToLevel(255 - v));
    }
  } levels;
  uint8_t* p0 = planes.get();
  uint8_t* p1 = p0 + plane;
  uint8_t* p2 = p1 + plane;
  for (int32_t n = 0; n < h; n++) {
    // Plane row n takes grey row h - 1 - n, so the rows come out flipped.
    const uint8_t* row = gray.data() + size_t(h - 1 - n) * size_t(w);
    const size_t offset = size_t(n) * size_t(rowBytes);
    for (int32_t x0 = 0; x0 < w; x0 += 8) {
      uint8_t b0 = 0, b1 = 0, b2 = 0;
      const int32_t end = std::min(w, x0 + 8);
      // Eight pixels of paper or of full ink at once: most of a cell.
      uint64_t eight = 1;
      if (end - x0 == 8) std::memcpy(&eight, row + x0, 8);
      if (eight == 0 || eight == ~uint64_t(0)) {
        // Eight paper pixels write 0xFF, matching the memset above, and eight full-ink pixels
        // write 0x00.
        const uint8_t b = eight == 0 ? 0xFF : 0x00;
        p0[offset + size_t(x0 >> 3)] = p1[offset + size_t(x0 >> 3)] = p2[offset + size_t(x0 >> 3)] = b;
        continue;
      }
      for (int32_t x = x0; x < end; x++) {
        const uint32_t level = levels.of[row[x]], shift = 7 - uint32_t(x & 7);
        b0 = uint8_t(b0 | ((level & 1) << shift));
        b1 = uint8_t(b1 | (((level >> 1) & 1) << shift));
        // Levels run from 0 to 7, so the shift by 2 leaves only bit 2.
        b2 = uint8_t(b2 | ((level >> 2) << shift));
      }
      p0[offset + size_t(x0 >> 3)] = b0;
      p1[offset + size_t(x0 >> 3)] = b1;
      p2[offset + size_t(x0 >> 3)] = b2;
    }
  }
  return planes;
}

// The old cell bitmap is freed first, so a failed render leaves the glyph without one; ChartStyle
// bit 0x800 chooses the grey format.
void RenderGlyphCell(const GLYPH_RASTERIZER& ref, SHORTPOINT size, const GLYPH_LIST* glyphs, int32_t unitsPerEm,
                     const WEIGHTVECTOR* weights) {
  GLYPH* glyph = ref.glyph;
  if (!glyph) return;
  glyph->FreeCellBitmap();
  const bool gray = (GlobalOptions().ChartStyle & 0x800) != 0;
  std::unique_ptr<uint8_t[]> image = gray ? ref.RenderCellGray(size, glyphs, unitsPerEm, weights)
                                          : ref.RenderCellMonochrome(size, glyphs, unitsPerEm, weights);
  if (!image) return;
  // The size matches what the chosen renderer allocated: one plane for the monochrome format,
  // three for grey.
  const int64_t bytes = int64_t(size.y) * CellRowBytes(size.x) * (gray ? 3 : 1);
  glyph->cellBitmap = std::move(image);
  glyph->cellBitmapSize = int32_t(bytes);
  glyph->cellBitmapRect = SHORTRECT(0, 0, size.x, size.y);
}

// Answers a top-down size by size DIB section, or null for a size outside 1..4096 or a failed DC.
HBITMAP GLYPH_RASTERIZER::RenderIcon(const GLYPH_LIST* glyphs, int32_t unitsPerEm, int32_t selected, int32_t size,
                                     const WEIGHTVECTOR* weights) const {
  if (!glyph || size <= 0 || size > 4096) return nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return nullptr;
  HBITMAP result = nullptr;
  {
    // The canvas lives in this block so its pixels and buffer are released before DeleteDC.
    CANVAS canvas(CANVAS_PAINT{dc, 0, RECT{0, 0, size - 1, size - 1}});
    canvas.BeginBuffer();
    if (canvas.LoadPixels() && canvas.bufferWidth >= size && canvas.bufferHeight >= size) {
      WEIGHTVECTOR vector(glyph->masterCount);
      if (weights) vector.Copy(weights);
      SCALEMAP map;
      // Without caller weights the view reads master 0 directly; the glyph itself is fitted, not a
      // copy.
      VIEWPORT view(weights ? -1 : 0, weights ? &vector : nullptr, 0, &map, 0, 0);
      glyph->FitToRect(&view, map, 100.0, LONGRECT(0, 0, size, size), glyphs, 0, unitsPerEm);
      PaintGlyphAntialiased(*this, view, canvas, 0x000000, glyphs, 0.0, 100);
      const int32_t stride = canvas.bufferWidth * 4;
      uint8_t* px = canvas.pixels.get();
      if (glyph->mark != 0) {
        // The hue comes from the mark's low byte; for example 127 gives (127 + 0.5) / 255 = 0.5.
        const double hue = std::min(1.0, ((glyph->mark & 0xFF) + 0.5) / 255.0);
        const COLORREF tint = HlsToRgb(hue, 0.9, 1.0);
        // t[0] takes bits 16..23 of the tint and goes into byte 0 of each pixel.
        const int32_t t[3] = {int32_t((tint >> 16) & 0xFF), int32_t((tint >> 8) & 0xFF), int32_t(tint & 0xFF)};
        for (int32_t y = 0; y < size; y++)
          for (int32_t x = 0; x < size; x++)
            for (int32_t k = 0; k < 3; k++) {
              uint8_t& c = px[y * stride + x * 4 + k];
              // Tinting by c + t - 255, floored at 0, turns white into the tint itself and darkens
              // the rest; for example c = 200 and t = 230 give 175.
              c = uint8_t(std::max(0, c + t[k] - 255));
            }
      }
      if (selected)
        for (int32_t y = 0; y < size; y++)
          for (int32_t x = 0; x < size; x++) px[y * stride + x * 4] = 128;
      auto set = [&](int32_t x, int32_t y, uint8_t v) {
        uint8_t* p = px + y * stride + x * 4;
        p[0] = p[1] = p[2] = v;
      };
      // The bottom row and right column are drawn first, so the top-left lines at 192 win at the
      // two shared corners.
      for (int32_t i = 0; i < size; i++) {
        set(i, size - 1, 160);
        set(size - 1, i, 160);
      }
      for (int32_t i = 0; i < size; i++) {
        set(i, 0, 192);
        set(0, i, 192);
      }
      BITMAPINFO info{};
      info.bmiHeader = canvas.pixelInfo.bmiHeader;
      info.bmiHeader.biWidth = size;
      // A negative height makes the section top-down, like the buffer rows copied into it.
      info.bmiHeader.biHeight = -size;
      info.bmiHeader.biSizeImage = 0;
      void* bits = nullptr;
      result = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
      if (result && bits)
        for (int32_t y = 0; y < size; y++) std::memcpy(static_cast<uint8_t*>(bits) + y * size * 4, px + y * stride, size_t(size) * 4);
    }
    canvas.FreePixels();
    canvas.ReleaseBuffer();
  }
  DeleteDC(dc);
  return result;
}
