// Bitmaps: device bitmaps, DIB sections, the transfer of their bits and
// single pixels.
#include "platform/gdi/dc.h"
#include "platform/gdi/gdi.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace gdi {
namespace {

// Each side may be at most 65536 and the area at most 2^28 pixels: 65536 by 4096 passes, 65536 by
// 65536 fails.
constexpr int64_t kMaxSide = int64_t{1} << 16;
constexpr int64_t kMaxPixels = int64_t{1} << 28;

// Zero or negative sides are refused.
bool SizeOk(int64_t w, int64_t h) { return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels; }

// DIB rows are padded to whole 32-bit words: width 10 at 1 bpp gives 4 bytes, width 3 at 32 bpp
// gives 12.
int64_t DibRowBytes(int64_t width, int32_t bpp) { return ((width * bpp + 31) / 32) * 4; }
// Device rows pad 1-bit pixels to 16 bits and use 4 bytes per pixel otherwise: width 10 at 1 bpp
// gives 2 bytes, width 20 gives 4.
int64_t DeviceRowBytes(int64_t width, int32_t bpp) { return bpp == 1 ? ((width + 15) / 16) * 2 : width * 4; }

// The memory of the last large bitmap deleted, kept for the next one of
// about its size: a fresh block of many megabytes costs a page fault per
// page on its first touch, on every paint.
constexpr size_t kKeptStorageMin = size_t(1) << 20;
// A single kept block; the lock guards it between NewStorage and the destructor.
struct KEPT_STORAGE {
  std::mutex lock;
  std::unique_ptr<uint8_t[]> storage;
  size_t size = 0;
};
KEPT_STORAGE& KeptStorage() {
  static KEPT_STORAGE kept;
  return kept;
}

// Storage for a new bitmap: n zero bytes, in kept memory when it fits.
void NewStorage(Bitmap& b, size_t n) {
  // Only requests of kKeptStorageMin or more reuse the block, and only when it is between n and 2n
  // bytes, e.g. a 3 MiB block serves a request between 1.5 and 3 MiB.
  if (n >= kKeptStorageMin) {
    KEPT_STORAGE& kept = KeptStorage();
    std::lock_guard<std::mutex> hold(kept.lock);
    if (kept.storage && kept.size >= n && kept.size <= 2 * n) {
      b.storage = std::move(kept.storage);
      b.storageSize = kept.size;
      // The block is moved out and its size zeroed, so it cannot be handed out twice.
      kept.size = 0;
    }
  }
  if (!b.storage) {
    b.storage.reset(new uint8_t[n]);
    b.storageSize = n;
  }
  // Reused memory is zeroed too, but only the n bytes asked for, not all of storageSize.
  std::memset(b.storage.get(), 0, n);
}

std::shared_ptr<Bitmap> MakeBitmap(int32_t w, int32_t h, int32_t bpp, bool dib, bool topDown) {
  auto b = std::make_shared<Bitmap>();
  b->width = w;
  b->height = h;
  b->bpp = bpp;
  b->dib = dib;
  b->topDown = topDown;
  // Every bitmap stores its rows in DIB layout, device bitmaps included; device layout exists only
  // at the GetBitmapBits and SetBitmapBits boundary.
  b->rowBytes = static_cast<ptrdiff_t>(DibRowBytes(w, bpp));
  NewStorage(*b, static_cast<size_t>(b->rowBytes) * static_cast<size_t>(h));
  b->bits = b->storage.get();
  return b;
}

// A DIB header the library can read: its own size (or a larger header's),
// 1 plane, 1 or 32 bits, uncompressed, sane dimensions.
bool HeaderOk(const BITMAPINFOHEADER& h) {
  // Any header size from BITMAPINFOHEADER up to 1024 bytes is accepted; only the shared fields are
  // read.
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > 1024) return false;
  if (h.biPlanes != 1 || (h.biBitCount != 1 && h.biBitCount != 32) || h.biCompression != BI_RGB) return false;
  // A negative height marks a top-down DIB; negating in 64 bits cannot overflow even at INT32_MIN.
  int64_t height = h.biHeight < 0 ? -int64_t{h.biHeight} : int64_t{h.biHeight};
  return SizeOk(h.biWidth, height);
}

// Colour of a DIB pixel value: 32-bit pixels are themselves; 1-bit ones
// index the header's two colours.
uint32_t DibToPixel(const BITMAPINFO* info, int32_t dibBpp, uint32_t v, int32_t bpp) {
  if (dibBpp == 32) return bpp == 32 ? (v & 0xFFFFFFFF) : ColorToPixel(1, PixelToColor(32, v));
  // A 1-bit value picks bmiColors[0] or [1].
  const RGBQUAD& q = info->bmiColors[v & 1];
  return ColorToPixel(bpp, RGB(q.rgbRed, q.rgbGreen, q.rgbBlue));
}

uint32_t ReadDib(const uint8_t* row, int32_t bpp, int32_t x) {
  if (bpp == 32) {
    uint32_t v;
    std::memcpy(&v, row + 4 * x, 4);
    return v;
  }
  // 1-bit pixels run from the high bit: x 10 is byte 1, bit 5.
  return (row[x >> 3] >> (7 - (x & 7))) & 1u;
}

void WriteDib(uint8_t* row, int32_t bpp, int32_t x, uint32_t v) {
  if (bpp == 32) {
    std::memcpy(row + 4 * x, &v, 4);
    return;
  }
  uint8_t m = static_cast<uint8_t>(0x80u >> (x & 7));
  row[x >> 3] = (v & 1) ? static_cast<uint8_t>(row[x >> 3] | m) : static_cast<uint8_t>(row[x >> 3] & ~m);
}

}  // namespace

// A large block goes into the kept slot by swapping, so whatever block was kept before ends up in
// this bitmap and is freed with it; smaller blocks are freed normally.
Bitmap::~Bitmap() {
  if (storageSize < kKeptStorageMin) return;
  KEPT_STORAGE& kept = KeptStorage();
  std::lock_guard<std::mutex> hold(kept.lock);
  kept.storage.swap(storage);
  std::swap(kept.size, storageSize);
}

}  // namespace gdi

using namespace gdi;

HBITMAP CreateBitmap(int32_t width, int32_t height, UINT planes, UINT bitsPerPixel, const void* bits) {
  // A zero side yields the shared default bitmap's handle, not a new bitmap.
  if (width == 0 || height == 0) return static_cast<HBITMAP>(HandleOf(DefaultBitmap().get()));
  if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32) || !SizeOk(width, height)) return nullptr;
  auto b = MakeBitmap(width, height, static_cast<int32_t>(bitsPerPixel), false, true);
  if (bits) {
    const uint8_t* src = static_cast<const uint8_t*>(bits);
    size_t in = static_cast<size_t>(DeviceRowBytes(width, b->bpp));
    // Source rows use device layout but only the bytes holding pixels are copied: width 20 at 1
    // bpp steps 4 bytes per source row and copies 3.
    size_t copy = b->bpp == 1 ? static_cast<size_t>((width + 7) / 8) : in;
    // The stored rows are DIB-padded, so rows are copied one at a time rather than in one block.
    for (int32_t y = 0; y < height; ++y) std::memcpy(b->bits + b->rowBytes * y, src + in * y, copy);
  }
  return static_cast<HBITMAP>(RegisterObject(b));
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int32_t width, int32_t height) {
  int32_t bpp = 32;
  if (hdc) {
    auto dc = FindDc(hdc);
    if (!dc) return nullptr;
    // The depth comes from the bitmap selected into the DC; an unknown DC fails even for a zero
    // size.
    bpp = dc->s.bitmap->bpp;
  }
  if (width == 0 || height == 0) return static_cast<HBITMAP>(HandleOf(DefaultBitmap().get()));
  if (!SizeOk(width, height)) return nullptr;
  return static_cast<HBITMAP>(RegisterObject(MakeBitmap(width, height, bpp, false, true)));
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, void* section, DWORD) {
  // Cleared first, so every failure leaves the caller's pointer null.
  if (bits) *bits = nullptr;
  if (!info || usage != DIB_RGB_COLORS || section || !HeaderOk(info->bmiHeader)) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  bool topDown = h.biHeight < 0;
  int32_t height = topDown ? -h.biHeight : h.biHeight;
  auto b = MakeBitmap(h.biWidth, height, h.biBitCount, true, topDown);
  // The caller gets a direct pointer into the bitmap's storage.
  if (bits) *bits = b->bits;
  return static_cast<HBITMAP>(RegisterObject(b));
}

LONG GetBitmapBits(HBITMAP bitmap, LONG bytes, void* bits) {
  auto b = Find<Bitmap>(bitmap, Kind::Bitmap);
  if (!b || bytes < 0) return 0;
  // Answers in device layout: 10 by 3 at 1 bpp is 2 bytes per row, 6 in all.
  int64_t row = DeviceRowBytes(b->width, b->bpp);
  int64_t total = row * b->height;
  // A null buffer asks only for the size.
  if (!bits) return static_cast<LONG>(total);
  int64_t n = std::min<int64_t>(bytes, total);
  Surface s = b->View();
  uint8_t* out = static_cast<uint8_t*>(bits);
  std::vector<uint8_t> line(static_cast<size_t>(row), 0);
  for (int32_t y = 0; y < b->height && y * row < n; ++y) {
    // The line buffer is zeroed for every row, so padding bytes come out as zero.
    std::memset(line.data(), 0, line.size());
    std::memcpy(line.data(), s.Row(y), static_cast<size_t>(std::min<int64_t>(row, b->rowBytes)));
    // The last row may be cut short when `bytes` ends inside it.
    std::memcpy(out + y * row, line.data(), static_cast<size_t>(std::min<int64_t>(row, n - y * row)));
  }
  return static_cast<LONG>(n);
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD bytes, const void* bits) {
  auto b = Find<Bitmap>(bitmap, Kind::Bitmap);
  if (!b || !bits || b->stock) return 0;
  int64_t row = DeviceRowBytes(b->width, b->bpp);
  // Bytes beyond the image are ignored; the answer is the number of bytes used.
  int64_t n = std::min<int64_t>(bytes, row * b->height);
  Surface s = b->View();
  const uint8_t* in = static_cast<const uint8_t*>(bits);
  for (int32_t y = 0; y < b->height && y * row < n; ++y) {
    int64_t len = std::min<int64_t>({row, n - y * row, static_cast<int64_t>(b->rowBytes)});
    std::memcpy(s.Row(y), in + y * row, static_cast<size_t>(len));
  }
  return static_cast<LONG>(n);
}

int32_t GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage) {
  auto b = Find<Bitmap>(bitmap, Kind::Bitmap);
  if (!FindDc(hdc) || !b || !info || usage != DIB_RGB_COLORS) return 0;
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  // With no buffer this is a size query; a biBitCount of 0 first fills the header from the bitmap.
  if (!bits) {
    if (h.biBitCount == 0) {
      h.biWidth = b->width;
      h.biHeight = b->height;
      h.biPlanes = 1;
      h.biBitCount = static_cast<WORD>(b->bpp);
      h.biCompression = BI_RGB;
    }
    if (h.biBitCount != 1 && h.biBitCount != 32) return 0;
    int64_t height = h.biHeight < 0 ? -int64_t{h.biHeight} : int64_t{h.biHeight};
    // Width 10 at 1 bpp and height 3 give 4 * 3 = 12 bytes.
    h.biSizeImage = static_cast<DWORD>(DibRowBytes(h.biWidth, h.biBitCount) * height);
    return b->height;
  }
  // The header's width must equal the bitmap's exactly.
  if (!HeaderOk(h) || h.biWidth != b->width) return 0;
  bool topDown = h.biHeight < 0;
  int32_t dibBpp = h.biBitCount;
  int64_t rowBytes = DibRowBytes(h.biWidth, dibBpp);
  // 1-bit output always gets a black and white palette.
  if (dibBpp == 1) {
    info->bmiColors[0] = RGBQUAD{0, 0, 0, 0};
    (&info->bmiColors[0])[1] = RGBQUAD{255, 255, 255, 0};
  }
  Surface s = b->View();
  uint8_t* out = static_cast<uint8_t*>(bits);
  int32_t copied = 0;
  for (int64_t k = 0; k < lines; ++k) {
    int64_t r = int64_t{start} + k;  // DIB row: from the top for top-down, from the bottom otherwise
    if (r >= b->height) break;
    // For a bottom-up DIB, row 0 is the bitmap's last row: with height 100, r 0 maps to y 99.
    int32_t y = static_cast<int32_t>(topDown ? r : b->height - 1 - r);
    uint8_t* row = out + k * rowBytes;
    if (dibBpp == 32 && b->bpp == 32) {  // same layout: a row copy
      std::memcpy(row, s.Row(y), static_cast<size_t>(rowBytes));
      ++copied;
      continue;
    }
    std::memset(row, 0, static_cast<size_t>(rowBytes));
    for (int32_t x = 0; x < b->width; ++x) {
      uint32_t v = s.Get(x, y);
      // 1-bit to 32-bit turns a set bit into white 0xFFFFFF and a clear one into 0; 32-bit to
      // 1-bit goes through the colour.
      uint32_t o = dibBpp == b->bpp ? v : (dibBpp == 32 ? ((v & 1) ? 0xFFFFFFu : 0u) : ColorToPixel(1, PixelToColor(32, v)));
      WriteDib(row, dibBpp, x, o);
    }
    ++copied;
  }
  return copied;
}

int32_t SetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  auto b = Find<Bitmap>(bitmap, Kind::Bitmap);
  if (!b || b->stock || !bits || !info || usage != DIB_RGB_COLORS || !HeaderOk(info->bmiHeader)) return 0;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  bool topDown = h.biHeight < 0;
  int32_t dibBpp = h.biBitCount;
  int64_t rowBytes = DibRowBytes(h.biWidth, dibBpp);
  // Wider DIB rows are cut to the bitmap's width; narrower ones write only their own width.
  int32_t width = std::min(b->width, h.biWidth);
  Surface s = b->View();
  const uint8_t* in = static_cast<const uint8_t*>(bits);
  int32_t copied = 0;
  for (int64_t k = 0; k < lines; ++k) {
    int64_t r = int64_t{start} + k;
    if (r >= b->height) break;
    int32_t y = static_cast<int32_t>(topDown ? r : b->height - 1 - r);
    const uint8_t* row = in + k * rowBytes;
    if (dibBpp == 32 && b->bpp == 32)  // same layout: a row copy
      std::memcpy(s.Row(y), row, static_cast<size_t>(width) * 4);
    else
      for (int32_t x = 0; x < width; ++x) s.Set(x, y, DibToPixel(info, dibBpp, ReadDib(row, dibBpp, x), b->bpp));
    ++copied;
  }
  return copied;
}

// Swaps the bitmap's storage with the caller's block instead of copying it. This works only for a
// 32-bit top-down device bitmap whose header matches it exactly, negative height included. The
// block must hold at least the image, and the caller gets back the old storage and its size.
BOOL ExchangeBitmapBits(HBITMAP bitmap, const BITMAPINFO* info, std::unique_ptr<uint8_t[]>& block, size_t& size) {
  auto b = Find<Bitmap>(bitmap, Kind::Bitmap);
  if (!b || b->stock || b->dib || !b->topDown || b->bpp != 32 || !block || !info) return FALSE;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (!HeaderOk(h) || h.biBitCount != 32 || h.biWidth != b->width || h.biHeight != -int64_t{b->height}) return FALSE;
  const size_t image = static_cast<size_t>(b->rowBytes) * static_cast<size_t>(b->height);
  if (size < image) return FALSE;
  std::swap(b->storage, block);
  std::swap(b->storageSize, size);
  // bits must follow the swapped storage, or it would point into the block now held by the caller.
  b->bits = b->storage.get();
  return TRUE;
}

int32_t SetDIBitsToDevice(HDC hdc, int32_t xDest, int32_t yDest, DWORD width, DWORD height, int32_t xSrc,
                          int32_t ySrc, UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
                          UINT usage) {
  auto dc = FindDc(hdc);
  if (!dc || !bits || !info || usage != DIB_RGB_COLORS || !HeaderOk(info->bmiHeader)) return 0;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  bool topDown = h.biHeight < 0;
  int32_t dibHeight = topDown ? -h.biHeight : h.biHeight;
  int32_t dibBpp = h.biBitCount;
  int64_t rowBytes = DibRowBytes(h.biWidth, dibBpp);
  // The scan range is cut to the DIB: height 50, startScan 40 and scanLines 20 leave 10.
  if (int64_t{startScan} + scanLines > dibHeight) scanLines = static_cast<UINT>(std::max<int64_t>(0, dibHeight - int64_t{startScan}));
  Target t = dc->GetTarget();
  // Only the origin is mapped to device space; width and height are taken as device pixels.
  POINT d = dc->ToDevice(POINT{xDest, yDest});
  const uint8_t* in = static_cast<const uint8_t*>(bits);
  int32_t bpp = t.surface.bpp;
  // Memory row k holds DIB row startScan + k (counted from the top of a
  // top-down DIB, from the bottom of a bottom-up one).
  for (int64_t k = 0; k < scanLines; ++k) {
    int64_t r = int64_t{startScan} + k;
    // Only source rows ySrc through ySrc + height - 1 are drawn.
    if (r < ySrc || r >= int64_t{ySrc} + height) continue;
    // A bottom-up source puts row ySrc at the bottom of the target rectangle: with height 10 it
    // lands at d.y + 9.
    int64_t dy = topDown ? d.y + (r - ySrc) : d.y + (int64_t{height} - 1) - (r - ySrc);
    if (dy < t.clip->box.top || dy >= t.clip->box.bottom) continue;
    const uint8_t* row = in + k * rowBytes;
    // Source columns are cut to the DIB's own width and to zero on the left.
    int64_t x0 = std::max<int64_t>(xSrc, 0), x1 = std::min<int64_t>(int64_t{xSrc} + width, h.biWidth);
    int32_t y = static_cast<int32_t>(dy);
    int64_t dx0 = d.x + (x0 - xSrc), dx1 = d.x + (x1 - xSrc);
    if (dx0 >= dx1) continue;
    // The span ends are clamped to int32 before the clip walks the row.
    t.clip->ForSpan(y, static_cast<int32_t>(std::max<int64_t>(dx0, INT32_MIN)),
                    static_cast<int32_t>(std::min<int64_t>(dx1, INT32_MAX)), [&](int32_t a, int32_t e) {
                      for (int32_t x = a; x < e; ++x) {
                        // Maps each target column back to its source column.
                        int32_t sx = static_cast<int32_t>(x - d.x + xSrc);
                        t.surface.Set(x, y, DibToPixel(info, dibBpp, ReadDib(row, dibBpp, sx), bpp));
                      }
                    });
  }
  // Answers the clamped scan count, not the number of rows drawn.
  return static_cast<int32_t>(scanLines);
}

COLORREF GetPixel(HDC hdc, int32_t x, int32_t y) {
  auto dc = FindDc(hdc);
  if (!dc) return CLR_INVALID;
  POINT p = dc->ToDevice(POINT{x, y});
  // A point outside the clip answers CLR_INVALID, as does an unknown DC.
  if (!dc->GetClip().Contains(p.x, p.y)) return CLR_INVALID;
  Surface s = dc->GetSurface();
  return PixelToColor(s.bpp, s.Get(p.x, p.y));
}

COLORREF SetPixel(HDC hdc, int32_t x, int32_t y, COLORREF color) {
  auto dc = FindDc(hdc);
  if (!dc) return CLR_INVALID;
  POINT p = dc->ToDevice(POINT{x, y});
  if (!dc->GetClip().Contains(p.x, p.y)) return CLR_INVALID;
  Surface s = dc->GetSurface();
  uint32_t v = ColorToPixel(s.bpp, color);
  s.Set(p.x, p.y, v);
  // Answers the colour actually stored after conversion to the surface's depth, which on a 1-bit
  // surface may differ from the one asked for.
  return PixelToColor(s.bpp, v);
}

BOOL SetPixelV(HDC hdc, int32_t x, int32_t y, COLORREF color) {
  // Only success or failure is reported; the stored colour is dropped.
  return SetPixel(hdc, x, y, color) == CLR_INVALID ? FALSE : TRUE;
}
