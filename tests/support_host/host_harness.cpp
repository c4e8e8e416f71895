/*
 * Turns Win32-style test input (client points, MK_ key bits, timestamps) into Qt mouse, wheel and
 * key events and sends them straight to the host widget behind a window handle. It also pumps the
 * host until idle, captures or grabs window pictures and compares them pixel by pixel with golden
 * PNGs, and queues answers for modal loops. Two file-level values, the input clock and the held
 * buttons, carry over between calls. That way a press, the moves after it and its release agree on
 * timestamps and on the buttons mask. HostTest clears the held buttons and the host's queues in
 * SetUp, and TearDown checks the modal bookkeeping.
 */
#include "tests/support_host/host_harness.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QThread>
#include <QWheelEvent>
#include <cstdlib>

#include "platform/core/keyboard.h"
#include "platform/core/text.h"
#include "platform/host/controls.h"
#include "platform/host/cmd_target.h"
#include "platform/host/host_app.h"
#include "platform/host/host_window.h"
#include "platform/host/input_state.h"
#include "platform/host/modal_script.h"

namespace host_test {

namespace {

// The timestamp of the latest injected event. A press without a time adds 1000, a release 10, and
// a wheel or key event 1. SetUp does not reset it, so stamps keep rising across tests.
DWORD inputClock = 100000;

// Only the Shift, Control and MK_ALT bits count; button bits such as MK_LBUTTON are ignored.
Qt::KeyboardModifiers Modifiers(WPARAM keys) {
  Qt::KeyboardModifiers m;
  if (keys & MK_SHIFT) m |= Qt::ShiftModifier;
  if (keys & MK_CONTROL) m |= Qt::ControlModifier;
  if (keys & MK_ALT) m |= Qt::AltModifier;
  return m;
}

// Button::Left and any other value map to the left button.
Qt::MouseButton QtButton(Button b) {
  switch (b) {
    case Button::Right: return Qt::RightButton;
    case Button::Middle: return Qt::MiddleButton;
    default: return Qt::LeftButton;
  }
}

// The buttons held, as the input so far left them.
Qt::MouseButtons heldButtons;

// Null when the handle has no host state, which the callers assert against.
HostWidget* WidgetOf(HWND window) {
  HostWindow* s = GetHostState(window);
  return s ? s->widget.data() : nullptr;
}

// The ASSERT ends this void helper early on failure. The buttons mask is heldButtons as the caller
// already updated it, so a press carries its own button and a release no longer does.
void SendMouse(HWND window, QEvent::Type type, POINT client, Qt::MouseButton button, WPARAM keys, DWORD time) {
  HostWidget* widget = WidgetOf(window);
  ASSERT_NE(widget, nullptr) << "the window is not created";
  POINT screen = client;
  ClientToScreen(window, &screen);
  QMouseEvent event(type, QPointF(client.x, client.y), QPointF(screen.x, screen.y), button, heldButtons,
                    Modifiers(keys));
  event.setTimestamp(time);
  QCoreApplication::sendEvent(widget, &event);
}

}  // namespace

// An explicitly chosen platform is kept; offscreen is only the fallback.
void StartHeadlessHost() {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  StartHost();
}

// Deferred deletes are flushed between two pumps, so objects freed with deleteLater are gone and
// anything their destruction posted is handled too.
void RunUntilIdle() {
  StartHeadlessHost();
  PumpWaitingMessages();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  PumpWaitingMessages();
}

// The 1 ms sleeps let due timers fire. The final pump runs even when ms is zero or negative.
void RunFor(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) {
    RunUntilIdle();
    QThread::msleep(1);
  }
  RunUntilIdle();
}

void MouseMove(HWND window, POINT client, WPARAM keys) {
  SendMouse(window, QEvent::MouseMove, client, Qt::NoButton, keys, inputClock);
}

void MouseDown(HWND window, POINT client, Button button, WPARAM keys, DWORD time) {
  // With the clock at 100000, a press without a time is stamped 101000 and its release 101010. A
  // given time also moves the clock, so later events follow it.
  if (time == 0) time = (inputClock += 1000);
  inputClock = time;
  heldButtons |= QtButton(button);
  SendMouse(window, QEvent::MouseButtonPress, client, QtButton(button), keys, time);
}

void MouseUp(HWND window, POINT client, Button button, WPARAM keys, DWORD time) {
  if (time == 0) time = inputClock + 10;
  inputClock = time;
  heldButtons &= ~Qt::MouseButtons(QtButton(button));
  SendMouse(window, QEvent::MouseButtonRelease, client, QtButton(button), keys, time);
}

void Click(HWND window, POINT client, Button button, WPARAM keys, DWORD time) {
  MouseDown(window, client, button, keys, time);
  MouseUp(window, client, button, keys, 0);
}

// The delta becomes a vertical angle delta; the pixel delta is left empty.
void Wheel(HWND window, POINT client, int delta, WPARAM keys) {
  HostWidget* widget = WidgetOf(window);
  ASSERT_NE(widget, nullptr);
  POINT screen = client;
  ClientToScreen(window, &screen);
  QWheelEvent event(QPointF(client.x, client.y), QPointF(screen.x, screen.y), QPoint(), QPoint(0, delta),
                    heldButtons, Modifiers(keys), Qt::NoScrollPhase, false);
  event.setTimestamp(++inputClock);
  QCoreApplication::sendEvent(widget, &event);
}

void KeyDown(HWND window, int qtKey, WPARAM keys, const std::string& text, bool autoRepeat) {
  // Keys go to the root window's widget, so a key aimed at a child reaches its top-level window.
  HostWidget* widget = WidgetOf(GetAncestor(window, GA_ROOT));
  ASSERT_NE(widget, nullptr);
  QKeyEvent event(QEvent::KeyPress, qtKey, Modifiers(keys), QString::fromStdString(text), autoRepeat);
  event.setTimestamp(++inputClock);
  QCoreApplication::sendEvent(widget, &event);
}

void KeyUp(HWND window, int qtKey, WPARAM keys) {
  HostWidget* widget = WidgetOf(GetAncestor(window, GA_ROOT));
  ASSERT_NE(widget, nullptr);
  QKeyEvent event(QEvent::KeyRelease, qtKey, Modifiers(keys));
  event.setTimestamp(++inputClock);
  QCoreApplication::sendEvent(widget, &event);
}

DWORD InputClock() { return inputClock; }

// The copy is cropped to the stored cx by cy size and converted to RGB888, dropping alpha.
QImage CaptureWindow(HWND window) {
  HostWindow* s = GetHostState(window);
  if (!s || BackBuffer(*s).isNull()) return QImage();
  QImage image = s->buffer.copy(0, 0, s->cx, s->cy);
  return image.convertToFormat(QImage::Format_RGB888);
}

bool SavePng(const QImage& image, const std::string& path) {
  return image.save(QString::fromStdString(path), "PNG");
}

::testing::AssertionResult MatchesGolden(HWND window, const std::string& goldenPath) {
  return MatchesGoldenImage(CaptureWindow(window), goldenPath);
}

::testing::AssertionResult MatchesGoldenImage(const QImage& actual, const std::string& goldenPath) {
  if (actual.isNull()) return ::testing::AssertionFailure() << "the window has no picture";
  // In update mode the picture overwrites the golden file and the check passes without comparing.
  if (std::getenv("QUORVIN_UPDATE_GOLDEN")) {
    if (!SavePng(actual, goldenPath)) return ::testing::AssertionFailure() << "cannot write " << goldenPath;
    return ::testing::AssertionSuccess();
  }
  QImage golden(QString::fromStdString(goldenPath));
  // When the path has no '/', find_last_of gives npos, and npos + 1 is 0, so the whole path is the
  // name.
  std::string name = goldenPath.substr(goldenPath.find_last_of('/') + 1);
  std::string actualPath = std::string(QUORVIN_BINARY_DIR) + "/" + name + ".actual.png";
  if (golden.isNull()) {
    SavePng(actual, actualPath);
    return ::testing::AssertionFailure() << "no golden picture " << goldenPath << "; the picture is in "
                                         << actualPath;
  }
  // Both pictures are RGB888 before comparing, so a golden file saved with alpha can still match.
  golden = golden.convertToFormat(QImage::Format_RGB888);
  if (golden.size() != actual.size()) {
    SavePng(actual, actualPath);
    return ::testing::AssertionFailure() << "size " << actual.width() << "x" << actual.height() << ", golden "
                                         << golden.width() << "x" << golden.height() << "; see " << actualPath;
  }
  // The scan goes row by row and reports only the first differing pixel.
  for (int y = 0; y < actual.height(); ++y)
    for (int x = 0; x < actual.width(); ++x)
      if (actual.pixel(x, y) != golden.pixel(x, y)) {
        SavePng(actual, actualPath);
        return ::testing::AssertionFailure() << "first difference at (" << x << ", " << y << "): 0x" << std::hex
                                             << actual.pixel(x, y) << " instead of 0x" << golden.pixel(x, y)
                                             << "; see " << actualPath;
      }
  return ::testing::AssertionSuccess();
}

// The kind and template stay at their defaults, so the answer matches the next modal loop of any
// kind.
void AnswerNextModal(int32_t result, std::vector<std::pair<int32_t, std::string>> values) {
  ModalAnswer answer;
  answer.result = result;
  answer.values = std::move(values);
  PushModalAnswer(answer);
}

void AnswerDialog(uint32_t templateId, int32_t result, std::vector<std::pair<int32_t, std::string>> values) {
  ModalAnswer answer;
  answer.result = result;
  answer.values = std::move(values);
  answer.kind = "dialog";
  answer.templateId = templateId;
  PushModalAnswer(answer);
}

// Unlike CaptureWindow, this renders the widget tree, so child Qt controls such as a dialog's
// fields appear.
QImage GrabWindow(HWND window) {
  HostWindow* s = GetHostState(window);
  if (!s || !s->widget) return QImage();
  return s->widget->grab().toImage().convertToFormat(QImage::Format_RGB888);
}

namespace {
// For an editable combo box the key events go to its line edit, where the typing happens.
QWidget* KeyTarget(HWND control) {
  auto* c = ControlFromHandle(control);
  QWidget* face = c ? c->GetFace() : nullptr;
  if (!face) return nullptr;
  if (auto* combo = qobject_cast<QComboBox*>(face); combo && combo->lineEdit()) return combo->lineEdit();
  return face;
}
}  // namespace

void TypeInto(HWND control, const std::string& text) {
  QWidget* target = KeyTarget(control);
  ASSERT_NE(target, nullptr);
  // The test text is taken as code page 1252 and converted to UTF-8. Each character is then sent
  // as a press and release with key code 0 and only its text.
  QString all = QString::fromStdString(Cp1252ToUtf8(text));
  for (QChar ch : all) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
    QCoreApplication::sendEvent(target, &release);
  }
}

void KeyOnFace(HWND control, int qtKey, WPARAM keys) {
  QWidget* target = KeyTarget(control);
  ASSERT_NE(target, nullptr);
  QKeyEvent press(QEvent::KeyPress, qtKey, Modifiers(keys));
  QCoreApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, qtKey, Modifiers(keys));
  QCoreApplication::sendEvent(target, &release);
}

std::vector<LoggedWindow::Entry> LoggedWindow::LogOf(UINT message) const {
  std::vector<Entry> out;
  for (const Entry& e : log_)
    if (e.message == message) out.push_back(e);
  return out;
}

std::vector<UINT> LoggedWindow::Messages() const {
  std::vector<UINT> out;
  for (const Entry& e : log_) out.push_back(e.message);
  return out;
}

// Each message is logged before the base procedure runs, so even messages the base handles or
// rejects appear.
LRESULT LoggedWindow::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  log_.push_back({message, wparam, lparam});
  return CWnd::WindowProc(message, wparam, lparam);
}

void CreateShown(CWnd& window, RECT rect, CWnd* parent, UINT id, uint32_t style) {
  // With a parent the overlapped bits are cleared and WS_CHILD is set. For example, the default
  // style becomes WS_CHILD | WS_VISIBLE.
  if (parent) style = (style & ~WS_OVERLAPPEDWINDOW) | WS_CHILD;
  ASSERT_TRUE(window.Create(nullptr, "test", style | WS_VISIBLE, rect, parent, id));
}

// The host is started and drained before the shared input, focus, capture and modal state are
// reset, so events left by the last test cannot refill it.
void HostTest::SetUp() {
  StartHeadlessHost();
  RunUntilIdle();
  ResetMessageQueue();
  ResetKeyState();
  ResetInputState();
  heldButtons = Qt::NoButton;
  SetFocus(nullptr);
  ReleaseCapture();
  SetCommandApp(nullptr);
  ClearModalAnswers();
  ClearModalRequests();
}

void HostTest::TearDown() {
  // AllowUnansweredModal skips only the per-request check; leftover answers always fail.
  if (!allowUnanswered_) {
    for (const ModalRequest& r : GetModalRequests())
      EXPECT_TRUE(r.answered) << "a modal " << r.kind << " ran without an answer: " << r.text;
  }
  EXPECT_EQ(PendingModalAnswerCount(), 0) << "answers were left unused";
  ClearModalAnswers();
  ResetMessageQueue();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace host_test
