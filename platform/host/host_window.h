// The host's state of a created window and the Qt widget that shows it
// (host internals: only platform/host includes this).
#pragma once
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/host/wnd.h"

class HostWidget;

struct HostWindow {
  HostWindow() = default;
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  QPointer<HostWidget> widget;
  // Place and size: a top-level window's in screen coordinates, a child's
  // in its parent's client coordinates.
  int32_t x = 0;
  int32_t y = 0;
  int32_t cx = 0;
  int32_t cy = 0;
  bool created = false;
  // The place a maximised window goes back to.
  int32_t normalX = 0, normalY = 0, normalCx = 0, normalCy = 0;
  std::string text;
  COLORREF background = QV_WHITE;
  HCURSOR cursor = nullptr;
  HACCEL accelerators = nullptr;
  HWND activeView = nullptr;
  // The back buffer (the client area's pixels): a 32-bit top-down DIB
  // section, seen by Qt as `buffer` and drawn into through `dc`, the
  // window's one device context (BeginPaint and GetDC hand it out, each
  // with a fresh state that EndPaint and ReleaseDC take back). It is made
  // when first needed (BackBuffer), so a window laid out several times
  // before it paints makes it once, at its size then.
  HBITMAP dib = nullptr;
  HDC dc = nullptr;
  std::vector<int32_t> dcLevels;  // SaveDC levels of the DCs handed out
  QImage buffer;
  // Until the buffer is made, the pixels it would hold: `pendingWidth` by
  // `pendingHeight` (0 before the first sizing) of `pendingColor`, except
  // the top-left `keptWidth` by `keptHeight` that still has the earlier
  // background `keptColor`.
  int32_t pendingWidth = 0, pendingHeight = 0;
  COLORREF pendingColor = QV_WHITE;
  int32_t keptWidth = 0, keptHeight = 0;
  COLORREF keptColor = QV_WHITE;
  QRegion update;
  bool erase = false;
  QRegion paintRegion;  // what the running BeginPaint took
};

// The picture of a 32-bit DIB section, top row first; a null image for
// anything else.
QImage ImageOfBitmap(HBITMAP bitmap);

inline int GetRValue32(COLORREF c) { return static_cast<int>(c & 0xFF); }
inline int GetGValue32(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
inline int GetBValue32(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }

// Shows one window: draws its back buffer and hands Qt's input to the host.
class HostWidget : public QWidget {
 public:
  HostWidget(HWND window, QWidget* parent);
  HWND Window() const { return window_; }
  void Detach() { window_ = nullptr; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  HWND window_;
};

// The host's state of a window, or null for a window not created through CWnd.
HostWindow* GetHostState(HWND window);

// Makes the back buffer the window's client size, keeping what it held.
void ResizeBackBuffer(HostWindow& state);
// The back buffer, made now if it was not yet (a null image when it cannot
// be made).
QImage& BackBuffer(HostWindow& state);
// Asks Qt to show the back buffer again (the rectangle in client
// coordinates, or all of it).
void PresentWindow(HostWindow& state, const QRect* rect = nullptr);

// Fills the region being painted with the window's background colour.
void EraseBackground(HWND window);

// Input from Qt (host/input.cpp).
void HandleMouseEvent(HostWidget* widget, QMouseEvent* event);
void HandleWheelEvent(HostWidget* widget, QWheelEvent* event);
void HandleKeyEvent(HostWidget* widget, QKeyEvent* event);
// The mouse move a program-made cursor move causes (SetCursorPos).
void PostSyntheticMouseMove(POINT screen);
// The cursor position as the host last saw or set it (screen coordinates).
POINT GetInputCursorPos();
