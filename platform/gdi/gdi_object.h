#pragma once
// The objects behind the handles and the table that maps handles to them.
// A handle is the address of its object; the table says which addresses are
// live, so a stale or foreign handle is refused instead of followed. Device
// contexts hold their selected objects by shared ownership, so deleting a
// selected pen or brush leaves the context drawing with it until it is
// deselected (the platform's lazy deletion).

#include "platform/gdi/gdi_types.h"
#include "platform/gdi/region_data.h"
#include "platform/gdi/surface.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace gdi {

enum class Kind { Dc, Bitmap, Pen, Brush, Font, Region };

struct Dc;

struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Kind kind;
  bool stock = false;
};

struct Bitmap : Object {
  Bitmap() : Object(Kind::Bitmap) {}
  // A large bitmap's memory is kept for the next bitmap of its size
  // (views double-buffer through a new bitmap on every paint).
  ~Bitmap() override;
  int32_t width = 0;
  int32_t height = 0;
  int32_t bpp = 32;
  std::unique_ptr<uint8_t[]> storage;  // owns the memory
  size_t storageSize = 0;              // its length in bytes (at least the image's)
  uint8_t* bits = nullptr;  // first byte of the memory (the bottom row of a bottom-up DIB)
  ptrdiff_t rowBytes = 0;   // bytes per row in memory
  bool dib = false;         // a DIB section
  bool topDown = true;
  Dc* selectedIn = nullptr;

  Surface View() const {
    Surface s;
    s.width = width;
    s.height = height;
    s.bpp = bpp;
    if (topDown) {
      s.base = bits;
      s.stride = rowBytes;
    } else {
      s.base = bits + rowBytes * (height - 1);
      s.stride = -rowBytes;
    }
    return s;
  }
};

struct Pen : Object {
  Pen() : Object(Kind::Pen) {}
  DWORD style = PS_SOLID;  // the whole style: kind, caps, joins, type
  int32_t width = 0;
  COLORREF color = 0;
  bool extended = false;        // made by ExtCreatePen
  std::vector<DWORD> userStyle; // PS_USERSTYLE lengths

  DWORD Kind() const { return style & PS_STYLE_MASK; }
  bool Geometric() const { return (style & PS_TYPE_MASK) == PS_GEOMETRIC; }
};

struct Brush : Object {
  Brush() : Object(Kind::Brush) {}
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int32_t hatch = 0;
  // BS_PATTERN: the 8x8 tile taken from the bitmap when the brush was made.
  bool monoPattern = true;   // 1-bit tile: 0 paints the text colour, 1 the background colour
  uint8_t monoRows[8] = {};  // bit 0x80 leftmost
  uint32_t colorTile[8][8] = {};  // 32-bit tile, 0x00RRGGBB
};

struct Region : Object {
  Region() : Object(Kind::Region) {}
  RegionData data;
};

// Registers an object and answers its handle.
void* RegisterObject(std::shared_ptr<Object> object);
// The live object of a handle, or null (also when it is of another kind).
std::shared_ptr<Object> FindObject(const void* handle);
// The live object of a handle without taking a share of it, for the calls
// a painter makes over and over on its own DC (no other thread deletes a
// DC while it draws with it); null as FindObject answers null.
Object* BorrowObject(const void* handle);
template <class T>
std::shared_ptr<T> Find(const void* handle, Kind kind) {
  std::shared_ptr<Object> o = FindObject(handle);
  if (!o || o->kind != kind) return nullptr;
  return std::static_pointer_cast<T>(std::move(o));
}
// Removes a handle from the table; false when it was not live.
bool UnregisterObject(const void* handle);
// The handle of an object (its address).
inline void* HandleOf(const Object* o) { return const_cast<Object*>(o); }

// The stock objects (made on first use).
std::shared_ptr<Object> StockObject(int32_t index);
// The stock fonts and GetObject of a font (text part of the library).
std::shared_ptr<Object> StockFont(int32_t index);
int32_t GetFontObject(const Object* font, int32_t size, void* buffer);
// The default bitmap of a new memory DC: a stock 1 x 1 monochrome bitmap.
std::shared_ptr<Bitmap> DefaultBitmap();

// Limits device coordinates so that the arithmetic of the rasterisers
// (28.4 fixed point, 64-bit products) cannot overflow.
constexpr int32_t kCoordLimit = 1 << 23;
inline int32_t ClampDevice(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, -kCoordLimit, kCoordLimit));
}

}  // namespace gdi
