/*
 * Maps numeric cursor ids to Qt cursors through one process-wide table, where each id gets one
 * CursorObject whose address is its HCURSOR handle. The load functions search the table before
 * they build a cursor from a standard shape or from resource pixels. SetCursor and ShowCursor
 * change the shared state, and Apply then pushes the result onto the host windows. A separate
 * nesting count drives Qt's application-wide wait cursor.
 */
#include "platform/host/cursors.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <map>
#include <memory>

#include "platform/host/host_app.h"
#include "platform/host/host_window.h"
#include "platform/host/resources.h"

namespace {

struct CursorObject {
  uint32_t id = 0;
  QCursor cursor;
};

struct CursorState {
  std::map<uint32_t, std::unique_ptr<CursorObject>> loaded;
  // Either a CursorObject address from the table or null; Apply shows a blank cursor for null.
  HCURSOR current = nullptr;
  // Starts at 0, so the cursor shows until ShowCursor(false) makes it negative; e.g. two hides and
  // one show leave -1, which is still hidden.
  int32_t showCount = 0;
  int32_t waitCount = 0;
};

CursorState& Cursors() {
  static CursorState state;
  return state;
}

// Answers false for any number outside the standard set, leaving *shape unset.
bool StandardShape(uint32_t idc, Qt::CursorShape* shape) {
  switch (idc) {
    case IDC_ARROW: *shape = Qt::ArrowCursor; return true;
    case IDC_IBEAM: *shape = Qt::IBeamCursor; return true;
    case IDC_WAIT: *shape = Qt::WaitCursor; return true;
    case IDC_CROSS: *shape = Qt::CrossCursor; return true;
    case IDC_UPARROW: *shape = Qt::UpArrowCursor; return true;
    case IDC_SIZENWSE: *shape = Qt::SizeFDiagCursor; return true;
    case IDC_SIZENESW: *shape = Qt::SizeBDiagCursor; return true;
    case IDC_SIZEWE: *shape = Qt::SizeHorCursor; return true;
    case IDC_SIZENS: *shape = Qt::SizeVerCursor; return true;
    case IDC_SIZEALL: *shape = Qt::SizeAllCursor; return true;
    case IDC_NO: *shape = Qt::ForbiddenCursor; return true;
    case IDC_HAND: *shape = Qt::PointingHandCursor; return true;
    case IDC_APPSTARTING: *shape = Qt::BusyCursor; return true;
    case IDC_HELP: *shape = Qt::WhatsThisCursor; return true;
    default: return false;
  }
}

HCURSOR Remember(uint32_t id, QCursor cursor) {
  auto object = std::make_unique<CursorObject>();
  object->id = id;
  object->cursor = cursor;
  // The handle is the object's address, and the unique_ptr in the table keeps it valid for the
  // whole run. Both callers call Find first, so emplace never meets an id that is already stored.
  HCURSOR handle = reinterpret_cast<HCURSOR>(object.get());
  Cursors().loaded.emplace(id, std::move(object));
  return handle;
}

HCURSOR Find(uint32_t id) {
  auto& loaded = Cursors().loaded;
  auto it = loaded.find(id);
  return it == loaded.end() ? nullptr : reinterpret_cast<HCURSOR>(it->second.get());
}

// Shows the current cursor (or none) over every top-level window.
void Apply() {
  // Without a QApplication there are no widgets; the state is still changed and is shown by the
  // next Apply.
  if (!QApplication::instance()) return;
  CursorState& s = Cursors();
  QCursor shown = Qt::BlankCursor;
  if (s.showCount >= 0 && s.current) shown = reinterpret_cast<CursorObject*>(s.current)->cursor;
  // Only HostWidget windows take the cursor; other top-level widgets keep their own.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (dynamic_cast<HostWidget*>(w)) w->setCursor(shown);
}

}  // namespace

HCURSOR LoadStandardCursor(uint32_t idc) {
  if (HCURSOR known = Find(idc)) return known;
  Qt::CursorShape shape;
  if (!StandardShape(idc, &shape)) return nullptr;
  return Remember(idc, QCursor(shape));
}

HCURSOR LoadCursor(uint32_t resourceId) {
  if (HCURSOR known = Find(resourceId)) return known;
  const ImageResource* r = FindImageResource(RT_CURSOR, resourceId);
  // With no resource of that id, the id is tried as a standard shape number.
  if (!r) return LoadStandardCursor(resourceId);
  StartHost();
  // QImage wraps the resource's pixels without copying them (4 bytes a pixel); copy() gives the
  // pixmap its own data.
  QImage image(reinterpret_cast<const uchar*>(r->pixels), r->width, r->height, r->width * 4,
               QImage::Format_ARGB32);
  return Remember(resourceId, QCursor(QPixmap::fromImage(image.copy()), r->hotX, r->hotY));
}

// Answers 0 for a null handle.
uint32_t GetCursorId(HCURSOR cursor) { return cursor ? reinterpret_cast<CursorObject*>(cursor)->id : 0; }

HCURSOR SetCursor(HCURSOR cursor) {
  CursorState& s = Cursors();
  HCURSOR old = s.current;
  // Setting the same cursor again skips Apply.
  if (old == cursor) return old;
  s.current = cursor;
  Apply();
  return old;
}

HCURSOR GetCursor() { return Cursors().current; }

int32_t ShowCursor(BOOL show) {
  CursorState& s = Cursors();
  s.showCount += show ? 1 : -1;
  Apply();
  return s.showCount;
}

BOOL GetCursorPos(POINT* point) {
  if (!point) return 0;
  *point = GetInputCursorPos();
  return 1;
}

BOOL SetCursorPos(int32_t x, int32_t y) {
  // The real pointer moves only with a running, non-headless application; the synthetic move is
  // posted in either case.
  if (QApplication::instance() && !IsHeadless()) QCursor::setPos(x, y);
  PostSyntheticMouseMove(POINT{x, y});
  return 1;
}

void DoWaitCursor(int32_t step) {
  CursorState& s = Cursors();
  int32_t before = s.waitCount;
  // Clamped at 0: an extra end leaves 0, so a later begin still starts the wait cursor.
  s.waitCount = std::max(0, s.waitCount + step);
  if (!QApplication::instance()) return;
  // Only crossings of zero touch Qt's override stack, so nested waits push one override: 0→1 sets
  // it, 1→2 and 2→1 do nothing, and 1→0 restores it. A step of 0 does neither.
  if (before == 0 && s.waitCount > 0) QApplication::setOverrideCursor(Qt::WaitCursor);
  if (before > 0 && s.waitCount == 0) QApplication::restoreOverrideCursor();
}

void BeginWaitCursor() { DoWaitCursor(1); }
void EndWaitCursor() { DoWaitCursor(-1); }
int32_t GetWaitCursorCount() { return Cursors().waitCount; }
