// The handle table, the stock objects, pens and brushes.
#include "platform/gdi/dc.h"
#include "platform/gdi/gdi.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace gdi {
namespace {

// The process-wide map from handle to the shared_ptr that owns the object; an object stays alive
// at least as long as its entry. The handle is the object's own address (see RegisterObject).
struct Table {
  std::mutex mutex;
  std::unordered_map<const void*, std::shared_ptr<Object>> objects;
  // Counts the handles taken out of the table (bumped under the mutex): while
  // it stays the same, every handle found before still names its object.
  std::atomic<uint64_t> removals{0};
};

// The last few handles this thread looked up: a painter calls into the
// library with the same DC and pen over and over, and a lookup through the
// table costs its lock and its hash. An entry holds while no handle has
// left the table since it was made.
struct RecentLookups {
  // One cached lookup. `handle` is the key and `removals` is the table counter read when the entry
  // was filled. `object` lets FindObject hand out a fresh owner without taking the mutex.
  struct Entry {
    const void* handle = nullptr;
    uint64_t removals = 0;
    std::weak_ptr<Object> object;
    Object* raw = nullptr;  // the same object, live while `removals` holds
  };
  // Slots are filled in rotation through `next`, so a fifth distinct lookup overwrites the oldest.
  // `next` wrapping past 2^32 keeps the rotation because 2^32 is a multiple of 4.
  Entry entries[4];
  uint32_t next = 0;
  ~RecentLookups();
};
thread_local RecentLookups t_recent;
// Set once this thread's entries are gone: objects deleted later in the
// thread's (or the process's) end, by destructors that run after them, are
// looked up in the table alone. A flag without a destructor stays readable.
thread_local bool t_recentGone = false;
// Runs when this thread's storage is torn down. From then on, FindObject and BorrowObject do not
// touch t_recent.
RecentLookups::~RecentLookups() { t_recentGone = true; }

Table& GetTable() {
  // Never freed, so destructors of other statics that still register or look up objects find a
  // live mutex and map.
  static Table* table = new Table;  // lives to the end of the process
  return *table;
}

// Width 0 with a plain style is what CreatePen keeps for widths 0 and 1, so stock pens stay
// cosmetic.
std::shared_ptr<Pen> MakeStockPen(COLORREF color, DWORD style) {
  auto p = std::make_shared<Pen>();
  p->style = style;
  p->color = color;
  p->width = 0;
  return p;
}

std::shared_ptr<Brush> MakeSolid(COLORREF color) {
  auto b = std::make_shared<Brush>();
  b->style = BS_SOLID;
  b->color = color;
  return b;
}

}  // namespace

// The key is the object's address, so registering the same object again replaces its entry with
// itself. The table's shared_ptr is what keeps the object alive until UnregisterObject.
void* RegisterObject(std::shared_ptr<Object> object) {
  Table& t = GetTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  void* h = object.get();
  t.objects[h] = std::move(object);
  return h;
}

// A cached entry counts only if no handle has left the table since it was filled and its weak_ptr
// still locks. Otherwise the table is searched under the mutex. An unknown handle returns null and
// caches nothing.
std::shared_ptr<Object> FindObject(const void* handle) {
  if (!handle) return nullptr;
  Table& t = GetTable();
  const uint64_t removals = t.removals.load(std::memory_order_acquire);
  const bool cached = !t_recentGone;
  if (cached) {
    for (RecentLookups::Entry& e : t_recent.entries) {
      if (e.handle != handle || e.removals != removals) continue;
      if (std::shared_ptr<Object> o = e.object.lock()) return o;
    }
  }
  std::shared_ptr<Object> found;
  uint64_t seen = 0;
  {
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.objects.find(handle);
    if (it == t.objects.end()) return nullptr;
    found = it->second;
    // Read under the same mutex that removals are bumped under, so the value matches this find.
    // Any later removal changes the counter and voids the entry.
    seen = t.removals.load(std::memory_order_relaxed);
  }
  // Once the thread's cache is destroyed, results are returned without writing into t_recent.
  if (!cached) return found;
  RecentLookups::Entry& e = t_recent.entries[t_recent.next++ % 4];
  e.handle = handle;
  e.removals = seen;
  e.object = found;
  e.raw = found.get();
  return found;
}

// Returns a plain pointer with no ownership. A cache hit returns `raw` without locking the
// weak_ptr, which is cheaper than FindObject's hit.
Object* BorrowObject(const void* handle) {
  if (!handle) return nullptr;
  // No handle has left the table since the entry was made: the table still
  // holds its object.
  const uint64_t removals = GetTable().removals.load(std::memory_order_acquire);
  if (!t_recentGone)
    for (const RecentLookups::Entry& e : t_recent.entries)
      if (e.handle == handle && e.removals == removals) return e.raw;
  return FindObject(handle).get();  // held by the table: found, it stays
}

// Returns false for a handle not in the table. The counter is bumped after the erase, so every
// cached entry in every thread stops matching.
bool UnregisterObject(const void* handle) {
  std::shared_ptr<Object> keep;  // destroyed outside the lock
  Table& t = GetTable();
  // Taken after `keep` exists, so the lock is released before `keep` is destroyed. The object's
  // destructor therefore never runs with the table locked.
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.objects.find(handle);
  if (it == t.objects.end()) return false;
  keep = std::move(it->second);
  t.objects.erase(it);
  t.removals.fetch_add(1, std::memory_order_release);
  return true;
}

// On the first call the stock set is built once, even if several threads call at the same time.
// Each built object is marked stock and registered, so its handle works with FindObject.
std::shared_ptr<Object> StockObject(int32_t index) {
  static std::once_flag once;
  static std::shared_ptr<Object> stock[18];
  std::call_once(once, [] {
    stock[WHITE_BRUSH] = MakeSolid(RGB(255, 255, 255));
    stock[LTGRAY_BRUSH] = MakeSolid(RGB(192, 192, 192));
    stock[GRAY_BRUSH] = MakeSolid(RGB(128, 128, 128));
    stock[DKGRAY_BRUSH] = MakeSolid(RGB(64, 64, 64));
    stock[BLACK_BRUSH] = MakeSolid(RGB(0, 0, 0));
    auto nb = std::make_shared<Brush>();
    nb->style = BS_NULL;
    stock[NULL_BRUSH] = nb;
    stock[WHITE_PEN] = MakeStockPen(RGB(255, 255, 255), PS_SOLID);
    stock[BLACK_PEN] = MakeStockPen(RGB(0, 0, 0), PS_SOLID);
    stock[NULL_PEN] = MakeStockPen(RGB(0, 0, 0), PS_NULL);
    // Slots that no stock object fills stay null and are skipped; font indices are never filled
    // here.
    for (auto& o : stock) {
      if (!o) continue;
      o->stock = true;
      RegisterObject(o);
    }
  });
  // The range check comes after construction, so even a bad index builds the stock set. Unfilled
  // slots in range return null.
  if (index < 0 || index >= 18) return nullptr;
  // Font indices are answered by StockFont, not by the array.
  if (index >= OEM_FIXED_FONT && index <= DEFAULT_GUI_FONT) return StockFont(index);
  return stock[index];
}

// A 1×1 monochrome bitmap with 4 zeroed bytes of storage (make_unique value-initializes the
// array). It is registered once and marked stock, so DeleteObject leaves it in the table.
std::shared_ptr<Bitmap> DefaultBitmap() {
  static std::shared_ptr<Bitmap> bm = [] {
    auto b = std::make_shared<Bitmap>();
    b->width = 1;
    b->height = 1;
    b->bpp = 1;
    b->rowBytes = 4;
    b->storage = std::make_unique<uint8_t[]>(4);
    b->storageSize = 4;
    b->bits = b->storage.get();
    b->stock = true;
    RegisterObject(b);
    return b;
  }();
  return bm;
}

}  // namespace gdi

using namespace gdi;

HGDIOBJ GetStockObject(int32_t index) {
  std::shared_ptr<Object> o = StockObject(index);
  return o ? HandleOf(o.get()) : nullptr;
}

// DCs are refused. Stock objects report success but stay registered. A bitmap still selected into
// a DC is refused. Anything else leaves the table, and the object goes when its last shared_ptr,
// such as `o` here, drops.
BOOL DeleteObject(HGDIOBJ object) {
  std::shared_ptr<Object> o = FindObject(object);
  if (!o || o->kind == Kind::Dc) return FALSE;
  if (o->stock) return TRUE;
  if (o->kind == Kind::Bitmap && static_cast<Bitmap*>(o.get())->selectedIn) return FALSE;
  return UnregisterObject(object) ? TRUE : FALSE;
}

DWORD GetObjectType(HGDIOBJ object) {
  std::shared_ptr<Object> o = FindObject(object);
  if (!o) return 0;
  switch (o->kind) {
    // Every DC reports OBJ_MEMDC.
    case Kind::Dc: return OBJ_MEMDC;
    case Kind::Bitmap: return OBJ_BITMAP;
    case Kind::Pen: return static_cast<Pen*>(o.get())->extended ? OBJ_EXTPEN : OBJ_PEN;
    case Kind::Brush: return OBJ_BRUSH;
    case Kind::Font: return OBJ_FONT;
    case Kind::Region: return OBJ_REGION;
  }
  return 0;
}

// Sizes follow `give`. A null buffer returns the byte count needed. A buffer smaller than the
// structure returns 0 and copies nothing. Otherwise the bytes are copied and their count is
// returned. An unknown handle or a negative size gives 0.
int32_t GetObject(HGDIOBJ object, int32_t size, void* buffer) {
  std::shared_ptr<Object> o = FindObject(object);
  if (!o || size < 0) return 0;
  auto give = [&](const void* data, int32_t bytes) -> int32_t {
    if (!buffer) return bytes;
    if (size < bytes) return 0;
    std::memcpy(buffer, data, static_cast<size_t>(bytes));
    return bytes;
  };
  switch (o->kind) {
    case Kind::Bitmap: {
      auto* b = static_cast<Bitmap*>(o.get());
      DIBSECTION ds;
      ds.dsBm.bmWidth = b->width;
      ds.dsBm.bmHeight = b->height;
      ds.dsBm.bmPlanes = 1;
      ds.dsBm.bmBitsPixel = static_cast<WORD>(b->bpp);
      // A DIB section returns the whole DIBSECTION only to a non-null buffer large enough for it;
      // otherwise it gives the BITMAP part. A null-buffer query therefore reports sizeof(BITMAP).
      if (b->dib) {
        ds.dsBm.bmWidthBytes = static_cast<LONG>(b->rowBytes);
        ds.dsBm.bmBits = b->bits;
        ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
        ds.dsBmih.biWidth = b->width;
        // A negative height marks rows stored top-down.
        ds.dsBmih.biHeight = b->topDown ? -b->height : b->height;
        ds.dsBmih.biPlanes = 1;
        ds.dsBmih.biBitCount = static_cast<WORD>(b->bpp);
        ds.dsBmih.biSizeImage = static_cast<DWORD>(b->rowBytes * b->height);
        if (buffer && size >= static_cast<int32_t>(sizeof(DIBSECTION))) return give(&ds, sizeof(DIBSECTION));
      } else {
        // Device bitmaps report rows padded to 2 bytes, as GetBitmapBits gives them.
        ds.dsBm.bmWidthBytes = b->bpp == 1 ? ((b->width + 15) / 16) * 2 : b->width * 4;
      }
      // Device row width example: a 20-pixel monochrome bitmap reports ((20 + 15) / 16) * 2 = 4
      // bytes, and any other depth reports 4 bytes per pixel.
      return give(&ds.dsBm, sizeof(BITMAP));
    }
    case Kind::Pen: {
      auto* p = static_cast<Pen*>(o.get());
      if (p->extended) {
        EXTLOGPEN e;
        e.elpPenStyle = p->style;
        e.elpWidth = static_cast<DWORD>(p->width);
        e.elpBrushStyle = BS_SOLID;
        e.elpColor = p->color;
        e.elpNumEntries = static_cast<DWORD>(p->userStyle.size());
        return give(&e, sizeof(EXTLOGPEN));
      }
      LOGPEN lp;
      lp.lopnStyle = p->style;
      lp.lopnWidth.x = p->width;
      lp.lopnColor = p->color;
      return give(&lp, sizeof(LOGPEN));
    }
    case Kind::Brush: {
      auto* b = static_cast<Brush*>(o.get());
      LOGBRUSH lb;
      lb.lbStyle = b->style;
      lb.lbColor = b->color;
      // lbHatch carries the hatch index only for hatched brushes; every other style, pattern
      // brushes included, reports 0.
      lb.lbHatch = b->style == BS_HATCHED ? static_cast<uintptr_t>(b->hatch) : 0;
      return give(&lb, sizeof(LOGBRUSH));
    }
    // Fonts fill the buffer in their own code, with the same size and buffer rules.
    case Kind::Font: return GetFontObject(o.get(), size, buffer);
    case Kind::Region:
    // Regions and DCs have no describing structure here and give 0.
    case Kind::Dc: return 0;
  }
  return 0;
}

// Styles above PS_INSIDEFRAME are refused, a negative width becomes 0, and only the low 24 colour
// bits are kept.
HPEN CreatePen(int32_t style, int32_t width, COLORREF color) {
  if (style < 0 || style > static_cast<int32_t>(PS_INSIDEFRAME)) return nullptr;
  auto p = std::make_shared<Pen>();
  p->style = static_cast<DWORD>(style);
  p->width = width < 0 ? 0 : width;
  p->color = color & 0xFFFFFF;
  // A pen wider than one pixel is a geometric pen with round ends and
  // joins, and draws solid whatever dash style was asked.
  if (p->width > 1 && p->Kind() != PS_NULL) {
    // Example: CreatePen(PS_DASH, 3, c) stores PS_GEOMETRIC | PS_ENDCAP_ROUND | PS_JOIN_ROUND |
    // PS_SOLID. PS_INSIDEFRAME keeps its kind, and widths 0 and 1 keep the style as asked.
    DWORD kind = p->Kind() == PS_INSIDEFRAME ? PS_INSIDEFRAME : PS_SOLID;
    p->style = PS_GEOMETRIC | PS_ENDCAP_ROUND | PS_JOIN_ROUND | kind;
  }
  return static_cast<HPEN>(RegisterObject(p));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  if (!pen) return nullptr;
  // Only lopnWidth.x is used as the width.
  return CreatePen(static_cast<int32_t>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

// Every rule is checked before anything is allocated; a failed rule returns null and registers
// nothing.
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles) {
  if (!brush) return nullptr;
  DWORD kind = style & PS_STYLE_MASK;
  bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
  if (kind > PS_ALTERNATE) return nullptr;
  if (!geometric && width != 1) return nullptr;  // cosmetic pens are one pixel wide
  // Cosmetic pens may not carry end-cap or join flags.
  if (!geometric && (style & (PS_ENDCAP_MASK | PS_JOIN_MASK))) return nullptr;
  if (geometric && kind == PS_ALTERNATE) return nullptr;
  // The 2^20 cap keeps the width inside int32 for the cast below.
  if (width > (1u << 20)) return nullptr;
  if (kind == PS_USERSTYLE) {
    // Between 1 and 16 entries. The sum is taken in 64 bits so 16 large DWORDs cannot wrap, and it
    // must be nonzero and at most 2^20.
    if (styleCount == 0 || styleCount > 16 || !styles) return nullptr;
    uint64_t total = 0;
    for (DWORD i = 0; i < styleCount; ++i) total += styles[i];
    if (total == 0 || total > (1u << 20)) return nullptr;
  } else if (styleCount != 0 || styles) {
    return nullptr;
  }
  // Only solid and null brushes can make a pen; the brush colour becomes the pen colour.
  if (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL) return nullptr;
  auto p = std::make_shared<Pen>();
  p->extended = true;
  // A null brush keeps the type, cap and join bits but replaces the dash kind. For example,
  // PS_GEOMETRIC | PS_DASH becomes PS_GEOMETRIC | PS_NULL.
  p->style = brush->lbStyle == BS_NULL ? (style & ~PS_STYLE_MASK) | PS_NULL : style;
  p->width = static_cast<int32_t>(width);
  p->color = brush->lbColor & 0xFFFFFF;
  if (kind == PS_USERSTYLE) p->userStyle.assign(styles, styles + styleCount);
  return static_cast<HPEN>(RegisterObject(p));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto b = std::make_shared<Brush>();
  b->style = BS_SOLID;
  b->color = color & 0xFFFFFF;
  return static_cast<HBRUSH>(RegisterObject(b));
}

// Hatch indices outside HS_HORIZONTAL..HS_DIAGCROSS are refused.
HBRUSH CreateHatchBrush(int32_t hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
  auto b = std::make_shared<Brush>();
  b->style = BS_HATCHED;
  b->hatch = hatch;
  b->color = color & 0xFFFFFF;
  return static_cast<HBRUSH>(RegisterObject(b));
}

// Copies an 8×8 tile of pixel values when the brush is created, so later drawing on the bitmap
// does not reach the brush. Smaller bitmaps repeat: a 3-wide bitmap gives columns 0,1,2,0,1,2,0,1.
// Larger ones contribute only their top-left 8×8.
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  auto bm = Find<Bitmap>(bitmap, Kind::Bitmap);
  if (!bm || bm->width <= 0 || bm->height <= 0) return nullptr;
  auto b = std::make_shared<Brush>();
  b->style = BS_PATTERN;
  Surface s = bm->View();
  b->monoPattern = bm->bpp == 1;
  for (int32_t y = 0; y < 8; ++y) {
    for (int32_t x = 0; x < 8; ++x) {
      uint32_t v = s.Get(x % bm->width, y % bm->height);
      if (b->monoPattern) {
        // Bit 7 is the leftmost pixel: x = 0 sets 0x80 and x = 7 sets 0x01. Any nonzero pixel sets
        // its bit.
        if (v) b->monoRows[y] = static_cast<uint8_t>(b->monoRows[y] | (0x80u >> x));
      } else {
        b->colorTile[y][x] = v & 0xFFFFFF;
      }
    }
  }
  return static_cast<HBRUSH>(RegisterObject(b));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush) return nullptr;
  switch (brush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(brush->lbColor);
    case BS_HATCHED: return CreateHatchBrush(static_cast<int32_t>(brush->lbHatch), brush->lbColor);
    // For BS_PATTERN, lbHatch carries the bitmap handle.
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(brush->lbHatch));
    case BS_NULL: {
      // A new null brush object each time, not the stock NULL_BRUSH.
      auto b = std::make_shared<Brush>();
      b->style = BS_NULL;
      return static_cast<HBRUSH>(RegisterObject(b));
    }
    default: return nullptr;
  }
}
