/*
 * Runs at most one drag image at a time: a frameless, see-through Qt label that ignores input and
 * follows positions given relative to a lock window. The running drag lives in a function-local
 * static that Begin fills and EndDragImage frees, and every other call fails while there is none.
 * DragImageEnter sets the lock window and shows the image, DragImageMove and DragImageShowNolock
 * change its position or visibility, and DragImageLeave hides it. Each of these goes through
 * Place, which puts the hot spot on the position and shows the label only while both entered and
 * shown are true.
 */
#include "platform/host/drag_image.h"

#include <QLabel>
#include <QPixmap>
#include <memory>

#include "platform/host/host_app.h"
#include "platform/host/host_window.h"
#include "platform/host/image_list.h"

namespace {

struct DragImage {
  QImage picture;
  POINT hotspot{0, 0};
  POINT position{0, 0};
  HWND lock = nullptr;
  bool entered = false;
  bool shown = false;
  std::unique_ptr<QLabel> window;
};

std::unique_ptr<DragImage>& Current() {
  static std::unique_ptr<DragImage> drag;
  return drag;
}

// The lock window's top-left corner on the screen (the screen's: 0, 0).
POINT Origin(HWND lock) {
  RECT r{0, 0, 0, 0};
  // A lock window that no longer exists falls back to the screen origin.
  if (lock && IsWindow(lock)) GetWindowRect(lock, &r);
  return POINT{r.left, r.top};
}

BOOL Begin(const QImage& image, int32_t hotX, int32_t hotY);

void Place(DragImage& d) {
  POINT origin = Origin(d.lock);
  // With the lock at screen (100,50), position (20,30) and hot spot (8,8), the label goes to
  // (112,72).
  int32_t x = origin.x + d.position.x - d.hotspot.x, y = origin.y + d.position.y - d.hotspot.y;
  d.window->move(x, y);
  d.window->setVisible(d.entered && d.shown);
  if (d.window->isVisible()) d.window->raise();
}

}  // namespace

BOOL BeginDragImage(HBITMAP picture, int32_t hotX, int32_t hotY) { return Begin(ImageOfBitmap(picture), hotX, hotY); }

BOOL BeginDragImage(const CImageList& list, int32_t index, int32_t hotX, int32_t hotY) {
  return Begin(list.GetImage(index), hotX, hotY);
}

namespace {
BOOL Begin(const QImage& image, int32_t hotX, int32_t hotY) {
  // Refused while a drag runs or for an empty image, so a running drag is never replaced.
  if (Current() || image.isNull()) return 0;
  StartHost();
  auto d = std::make_unique<DragImage>();
  d->picture = image;
  d->hotspot = POINT{hotX, hotY};
  d->window = std::make_unique<QLabel>();
  d->window->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                            Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
  d->window->setAttribute(Qt::WA_ShowWithoutActivating);
  d->window->setAttribute(Qt::WA_TransparentForMouseEvents);
  d->window->setPixmap(QPixmap::fromImage(image));
  d->window->resize(image.size());
  d->window->setWindowOpacity(0.75);
  Current() = std::move(d);
  return 1;
}
}  // namespace

BOOL DragImageEnter(HWND lock, int32_t x, int32_t y) {
  DragImage* d = Current().get();
  // A null lock means screen coordinates; a non-null lock that is not a window fails and changes
  // nothing.
  if (!d || (lock && !IsWindow(lock))) return 0;
  d->lock = lock;
  d->position = POINT{x, y};
  d->entered = true;
  d->shown = true;
  Place(*d);
  return 1;
}

BOOL DragImageMove(int32_t x, int32_t y) {
  DragImage* d = Current().get();
  if (!d) return 0;
  d->position = POINT{x, y};
  Place(*d);
  return 1;
}

BOOL DragImageShowNolock(BOOL show) {
  DragImage* d = Current().get();
  if (!d) return 0;
  d->shown = show != 0;
  Place(*d);
  return 1;
}

BOOL DragImageLeave(HWND) {
  DragImage* d = Current().get();
  if (!d) return 0;
  d->entered = false;
  Place(*d);
  return 1;
}

void EndDragImage() { Current().reset(); }

BOOL GetDragImage(POINT* position, POINT* hotspot, BOOL* shown) {
  DragImage* d = Current().get();
  if (!d) return 0;
  if (position) *position = d->position;
  if (hotspot) *hotspot = d->hotspot;
  if (shown) *shown = d->entered && d->shown;
  return 1;
}

BOOL GetDragImageScreenRect(RECT* rect) {
  DragImage* d = Current().get();
  if (!d || !rect) return 0;
  QPoint p = d->window->pos();
  *rect = RECT{p.x(), p.y(), p.x() + d->picture.width(), p.y() + d->picture.height()};
  return 1;
}
