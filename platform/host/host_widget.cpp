#include <QCloseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "platform/host/host_window.h"

HostWidget::HostWidget(HWND window, QWidget* parent) : QWidget(parent), window_(window) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setMouseTracking(true);
  // Keys reach the top-level widget; the host hands them to the window that
  // has the program's focus.
  setFocusPolicy(parent ? Qt::NoFocus : Qt::StrongFocus);
}

void HostWidget::paintEvent(QPaintEvent* event) {
  HostWindow* s = GetHostState(window_);
  if (!s) return;
  // Only the changed rectangles, each copied once straight from the back
  // buffer (opaque pixels: a copy, no blending).
  const QImage& buffer = BackBuffer(*s);
  QPainter p(this);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  for (const QRect& r : event->region()) p.drawImage(r.topLeft(), buffer, r);
}

void HostWidget::mousePressEvent(QMouseEvent* event) { HandleMouseEvent(this, event); }
void HostWidget::mouseReleaseEvent(QMouseEvent* event) { HandleMouseEvent(this, event); }
void HostWidget::mouseDoubleClickEvent(QMouseEvent* event) { HandleMouseEvent(this, event); }
void HostWidget::mouseMoveEvent(QMouseEvent* event) { HandleMouseEvent(this, event); }
void HostWidget::wheelEvent(QWheelEvent* event) { HandleWheelEvent(this, event); }
void HostWidget::keyPressEvent(QKeyEvent* event) { HandleKeyEvent(this, event); }
void HostWidget::keyReleaseEvent(QKeyEvent* event) { HandleKeyEvent(this, event); }

void HostWidget::resizeEvent(QResizeEvent*) {
  // Only a top-level window, or one placed in a widget of Qt's own (a file
  // dialog's extra area), is resized from outside.
  HostWindow* s = GetHostState(window_);
  if (!s || (parentWidget() && dynamic_cast<HostWidget*>(parentWidget()) != nullptr)) return;
  if (width() == s->cx && height() == s->cy) return;
  s->cx = width();
  s->cy = height();
  ResizeBackBuffer(*s);
  SendMessage(window_, WM_SIZE, IsZoomed(window_) ? SIZE_MAXIMIZED : SIZE_RESTORED, MAKELPARAM(s->cx, s->cy));
  InvalidateRect(window_, nullptr, 1);
}

void HostWidget::moveEvent(QMoveEvent*) {
  HostWindow* s = GetHostState(window_);
  if (!s || parentWidget()) return;
  QPoint at = geometry().topLeft();
  if (at.x() == s->x && at.y() == s->y) return;
  s->x = at.x();
  s->y = at.y();
  SendMessage(window_, WM_MOVE, 0, MAKELPARAM(s->x, s->y));
}

void HostWidget::closeEvent(QCloseEvent* event) {
  // The window decides: its WM_CLOSE handling destroys it (or not).
  event->ignore();
  if (window_) SendMessage(window_, WM_CLOSE, 0, 0);
}

bool HostWidget::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate && window_ && !parentWidget()) {
    BringToTop(window_, true);
    HWND focus = GetFocus();
    if (!focus || GetAncestor(focus, GA_ROOT) != window_) SetFocus(window_);
  }
  // Top-level windows (owned ones included) hear of their activation.
  if (window_ && isWindow() && (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate))
    SendMessage(window_, WM_ACTIVATE, event->type() == QEvent::WindowActivate ? WA_ACTIVE : WA_INACTIVE, 0);
  return QWidget::event(event);
}
