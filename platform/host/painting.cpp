// Update regions and the back buffer of the host's windows.
#include <QPainter>
#include <algorithm>
#include <cstring>

#include "platform/host/host_window.h"

namespace {
QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

QRect ClientQRect(const HostWindow& s) { return QRect(0, 0, s.cx, s.cy); }
}  // namespace

HostWindow::~HostWindow() {
  buffer = QImage();
  if (dc) DeleteDC(dc);
  if (dib) DeleteObject(dib);
}

namespace {
QColor ToQColor(COLORREF c) { return QColor(GetRValue32(c), GetGValue32(c), GetBValue32(c)); }

// The sizes a DIB section may have (as platform/gdi takes them): a back
// buffer of any other size is refused, and the old one stays.
bool BufferSizeOk(int64_t width, int64_t height) {
  return width <= (int64_t{1} << 16) && height <= (int64_t{1} << 16) && width * height <= (int64_t{1} << 28);
}

// A new top-down 32-bit DIB section and Qt's view of its pixels; null when
// it cannot be made.
HBITMAP NewBufferDib(int32_t width, int32_t height, QImage* image) {
  BITMAPINFO info = TopDownDib32(width, height);
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!dib || !bits) {
    if (dib) DeleteObject(dib);
    return nullptr;
  }
  // Blue, green, red and a fourth byte: Qt's 0xffRRGGBB on little-endian.
  *image = QImage(static_cast<uchar*>(bits), width, height, width * 4, QImage::Format_RGB32);
  return dib;
}

void UseBufferDib(HostWindow& s, HBITMAP dib, const QImage& image) {
  if (!s.dc) s.dc = CreateCompatibleDC(nullptr);
  SelectObject(s.dc, dib);
  s.buffer = image;
  if (s.dib) DeleteObject(s.dib);
  s.dib = dib;
}

// Makes the buffer that was put off, holding what it would hold by now.
void MakeBackBuffer(HostWindow& s) {
  if (s.dib || s.pendingWidth <= 0 || s.pendingHeight <= 0) return;
  QImage image;
  HBITMAP dib = NewBufferDib(s.pendingWidth, s.pendingHeight, &image);
  if (!dib) return;
  image.fill(ToQColor(s.pendingColor));
  if (s.keptWidth > 0 && s.keptHeight > 0 && s.keptColor != s.pendingColor) {
    const uint32_t kept = ToQColor(s.keptColor).rgb();
    for (int32_t y = 0; y < s.keptHeight; y++) {
      auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
      std::fill(row, row + s.keptWidth, kept);
    }
  }
  UseBufferDib(s, dib, image);
}

// Sizes the buffer that is not made yet; false when only making it now
// keeps its pixels.
bool ResizePendingBuffer(HostWindow& s, int32_t width, int32_t height) {
  if (s.pendingWidth > 0) {
    const bool twoColours = s.keptWidth > 0 && s.keptHeight > 0 && s.keptColor != s.pendingColor;
    if (twoColours && s.pendingColor != s.background) return false;
    if (!twoColours) {
      // What it held becomes the kept part, the rest takes the background.
      s.keptColor = s.pendingColor;
      s.keptWidth = s.pendingWidth;
      s.keptHeight = s.pendingHeight;
    }
    s.keptWidth = std::min(s.keptWidth, width);
    s.keptHeight = std::min(s.keptHeight, height);
  }
  s.pendingWidth = width;
  s.pendingHeight = height;
  s.pendingColor = s.background;
  return true;
}
}  // namespace

void ResizeBackBuffer(HostWindow& s) {
  int32_t width = std::max(s.cx, 1), height = std::max(s.cy, 1);
  if (!s.dib) {
    if (s.pendingWidth == width && s.pendingHeight == height) return;
    if (!BufferSizeOk(width, height)) return;
    if (ResizePendingBuffer(s, width, height)) {
      s.update &= ClientQRect(s);
      return;
    }
    MakeBackBuffer(s);
    if (!s.dib) return;
  }
  if (s.buffer.width() == width && s.buffer.height() == height) return;
  QImage next;
  HBITMAP dib = NewBufferDib(width, height, &next);
  if (!dib) return;  // keeps the old buffer
  // The old pixels stay where they were, the rest takes the background.
  // Both buffers hold opaque 32-bit pixels: the shared rows are copied as
  // they are, with no painter to set up.
  next.fill(ToQColor(s.background));
  if (!s.buffer.isNull() && s.buffer.format() == QImage::Format_RGB32) {
    const int32_t keptWidth = std::min(width, int32_t(s.buffer.width()));
    const int32_t keptHeight = std::min(height, int32_t(s.buffer.height()));
    for (int32_t y = 0; y < keptHeight; y++)
      std::memcpy(next.scanLine(y), s.buffer.constScanLine(y), size_t(keptWidth) * 4);
  } else if (!s.buffer.isNull()) {
    QPainter p(&next);
    p.drawImage(0, 0, s.buffer);
  }
  UseBufferDib(s, dib, next);
  s.update &= ClientQRect(s);
}

QImage& BackBuffer(HostWindow& s) {
  if (!s.dib) MakeBackBuffer(s);
  return s.buffer;
}

namespace {
// Hands out the window's DC with the default state and the clip given
// (device coordinates; null: the whole buffer).
HDC AcquireDc(HostWindow& s, const QRegion* clip) {
  BackBuffer(s);
  if (!s.dc) return nullptr;
  s.dcLevels.push_back(SaveDC(s.dc));
  SelectObject(s.dc, GetStockObject(BLACK_PEN));
  SelectObject(s.dc, GetStockObject(WHITE_BRUSH));
  SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
  SetROP2(s.dc, R2_COPYPEN);
  SetBkMode(s.dc, OPAQUE);
  SetBkColor(s.dc, RGB(255, 255, 255));
  SetTextColor(s.dc, RGB(0, 0, 0));
  SetTextAlign(s.dc, TA_LEFT);
  SetPolyFillMode(s.dc, ALTERNATE);
  SetViewportOrgEx(s.dc, 0, 0, nullptr);
  SetWindowOrgEx(s.dc, 0, 0, nullptr);
  SetBrushOrgEx(s.dc, 0, 0, nullptr);
  if (clip) {
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    for (const QRect& r : *clip) {
      HRGN part = CreateRectRgn(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
      CombineRgn(region, region, part, RGN_OR);
      DeleteObject(part);
    }
    SelectClipRgn(s.dc, region);
    DeleteObject(region);
  } else {
    SelectClipRgn(s.dc, nullptr);
  }
  return s.dc;
}

void ReleaseDcLevel(HostWindow& s) {
  if (s.dcLevels.empty()) return;
  RestoreDC(s.dc, s.dcLevels.back());
  s.dcLevels.pop_back();
}
}  // namespace

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  HostWindow* s = GetHostState(window);
  if (!s || !s->created || !paint) return nullptr;
  *paint = PAINTSTRUCT{};
  s->paintRegion = s->update;
  bool erase = s->erase;
  s->update = QRegion();
  s->erase = false;
  SetPaintPending(window, false);
  HDC dc = AcquireDc(*s, &s->paintRegion);
  paint->hdc = dc;
  QRect b = s->paintRegion.boundingRect();
  if (!b.isEmpty()) paint->rcPaint = RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
  // WM_ERASEBKGND answers whether it erased; when not, the painter should.
  if (erase && !b.isEmpty())
    paint->fErase = SendMessage(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? 0 : 1;
  return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
  HostWindow* s = GetHostState(window);
  if (!s || !paint || paint->hdc != s->dc) return 0;
  ReleaseDcLevel(*s);
  QRect b = s->paintRegion.boundingRect();
  s->paintRegion = QRegion();
  PresentWindow(*s, &b);
  return 1;
}

HDC GetDC(HWND window) {
  HostWindow* s = GetHostState(window);
  if (!s || !s->created) return nullptr;
  return AcquireDc(*s, nullptr);
}

int32_t ReleaseDC(HWND window, HDC dc) {
  HostWindow* s = GetHostState(window);
  if (!s || !dc || dc != s->dc || s->dcLevels.empty()) return 0;
  ReleaseDcLevel(*s);
  PresentWindow(*s);
  return 1;
}

BOOL ScrollWindow(HWND window, int32_t dx, int32_t dy, const RECT* scroll, const RECT* clip) {
  HostWindow* s = GetHostState(window);
  if (!s || !s->created) return 0;
  QRect client = ClientQRect(*s);
  QRect area = scroll ? ToQRect(*scroll).intersected(client) : client;
  QRect within = clip ? ToQRect(*clip).intersected(client) : client;
  QRect moved = area.translated(dx, dy);
  // Pixels move inside the scrolled area and only land inside the clip.
  QRect target = moved.intersected(area).intersected(within);
  if (!target.isEmpty() && !BackBuffer(*s).isNull()) {
    QImage piece = s->buffer.copy(target.translated(-dx, -dy));
    QPainter p(&s->buffer);
    p.drawImage(target.topLeft(), piece);
  }
  // What was waiting to be painted moves along; what was uncovered waits now.
  QRegion inside = s->update & area;
  s->update = (s->update - area) + (inside.translated(dx, dy) & area);
  QRegion uncovered = QRegion(area.intersected(within)) - QRegion(target);
  if (!uncovered.isEmpty()) {
    s->update += uncovered;
    s->erase = true;
  }
  if (!s->update.isEmpty()) SetPaintPending(window, true);
  if (!scroll) {
    // Scrolling the whole client area takes the child windows along.
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      if (HostWindow* c = GetHostState(child))
        SetWindowPos(child, nullptr, c->x + dx, c->y + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  PresentWindow(*s, &area);
  return 1;
}

void PresentWindow(HostWindow& s, const QRect* rect) {
  if (!s.widget) return;
  if (rect)
    s.widget->update(*rect);
  else
    s.widget->update();
}

void EraseBackground(HWND window) {
  HostWindow* s = GetHostState(window);
  if (!s || BackBuffer(*s).isNull()) return;
  QPainter p(&s->buffer);
  const QColor c = ToQColor(s->background);
  for (const QRect& r : s->paintRegion) p.fillRect(r, c);
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  HostWindow* s = GetHostState(window);
  if (!s || !s->created) return 0;
  QRect r = rect ? ToQRect(*rect).intersected(ClientQRect(*s)) : ClientQRect(*s);
  if (erase) s->erase = true;
  if (r.isEmpty()) return 1;
  s->update += r;
  SetPaintPending(window, true);
  return 1;
}

BOOL ValidateRect(HWND window, const RECT* rect) {
  HostWindow* s = GetHostState(window);
  if (!s) return 0;
  if (rect)
    s->update -= ToQRect(*rect);
  else
    s->update = QRegion();
  if (s->update.isEmpty()) {
    s->erase = false;
    SetPaintPending(window, false);
  }
  return 1;
}

BOOL GetUpdateRect(HWND window, RECT* rect, BOOL) {
  HostWindow* s = GetHostState(window);
  if (!s) return 0;
  QRect b = s->update.boundingRect();
  if (rect) *rect = b.isEmpty() ? RECT{} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
  return b.isEmpty() ? 0 : 1;
}

BOOL UpdateWindow(HWND window) {
  HostWindow* s = GetHostState(window);
  if (!s || !s->created) return 0;
  if (!s->update.isEmpty()) {
    SendMessage(window, WM_PAINT, 0, 0);
    // As after any WM_PAINT, a handler that did not paint ends the request.
    ValidateRect(window, nullptr);
  }
  return 1;
}


QImage ImageOfBitmap(HBITMAP bitmap) {
  DIBSECTION dib;
  if (!bitmap || GetObject(bitmap, sizeof dib, &dib) != int32_t(sizeof dib)) return QImage();
  if (dib.dsBm.bmBitsPixel != 32 || !dib.dsBm.bmBits || dib.dsBm.bmWidth <= 0 || dib.dsBm.bmHeight <= 0)
    return QImage();
  QImage view(static_cast<const uchar*>(dib.dsBm.bmBits), dib.dsBm.bmWidth, dib.dsBm.bmHeight,
              dib.dsBm.bmWidthBytes, QImage::Format_RGB32);
  QImage image = view.copy();
  if (dib.dsBmih.biHeight > 0) image = image.mirrored(false, true);  // rows were bottom-up
  return image;
}
