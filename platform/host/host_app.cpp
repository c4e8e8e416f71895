#include "platform/host/host_app.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/messages.h"
#include "platform/host/wnd.h"

namespace {

// Receives the wake-up events and the timer of the queue.
class Dispatcher : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) {
      wakePending = false;
      PumpQueue();
      return true;
    }
    return QObject::event(e);
  }
  void PumpQueue();

  bool wakePending = false;
  QTimer timer;
};

struct ModalLoop {
  HWND window;
  QEventLoop* loop;
  int32_t result;
  bool ended;
};

struct HostState {
  // Made once and never destroyed: Qt must outlive every window and cursor,
  // which static destruction at exit would not guarantee.
  QApplication* app = nullptr;
  Dispatcher* dispatcher = nullptr;
  bool quit = false;
  int32_t exitCode = 0;
  std::vector<ModalLoop*> modal;
  bool locked = false;
  HWND lockOpen = nullptr;
  size_t lockModalDepth = 0;  // modal loops running when the lock was set
};

HostState& State() {
  static HostState state;
  return state;
}

// Qt keeps pointers to these for the life of the application.
int qtArgc = 1;
char qtArg0[] = "quorvin";
char* qtArgv[] = {qtArg0, nullptr};

void Wake() {
  HostState& s = State();
  if (!s.dispatcher || s.dispatcher->wakePending) return;
  s.dispatcher->wakePending = true;
  QCoreApplication::postEvent(s.dispatcher, new QEvent(QEvent::User));
}

void ScheduleTimer() {
  HostState& s = State();
  if (!s.dispatcher) return;
  int32_t ms = MillisecondsToNextTimer();
  if (ms < 0)
    s.dispatcher->timer.stop();
  else
    s.dispatcher->timer.start(ms);
}

// Ends modal loops whose window died.
void CheckModalLoops() {
  for (ModalLoop* m : State().modal)
    if (!m->ended && !IsWindow(m->window)) {
      m->ended = true;
      m->result = -1;
      m->loop->quit();
    }
}

void Dispatcher::PumpQueue() {
  bool idleWanted = false;
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE)) {
    if (m.message != WM_PAINT && m.message != WM_TIMER) idleWanted = true;
    if (!PumpOneMessage()) break;
    CheckModalLoops();
  }
  if (idleWanted) RunIdleUpdate();
  ScheduleTimer();
}

bool PreTranslate(MSG* m) {
  for (HWND w = m->hwnd; w; w = GetParent(w))
    if (CWnd* c = CWnd::FromHandle(w))
      if (c->PreTranslateMessage(m)) return true;
  return false;
}

}  // namespace

void StartHost() {
  HostState& s = State();
  if (s.dispatcher) return;
  if (!QApplication::instance()) s.app = new QApplication(qtArgc, qtArgv);
  QApplication::setDoubleClickInterval(500);
  s.dispatcher = new Dispatcher;
  s.dispatcher->timer.setSingleShot(true);
  QObject::connect(&s.dispatcher->timer, &QTimer::timeout, [] { Wake(); });
  SetMessagePostedHook(&Wake);
  // The program's windows hear when the program as a whole is activated or
  // left (WM_ACTIVATEAPP), before any one window does.
  QObject::connect(qApp, &QGuiApplication::applicationStateChanged, s.dispatcher, [](Qt::ApplicationState state) {
    static bool wasActive = false;
    const bool active = state == Qt::ApplicationActive;
    if (active == wasActive) return;
    wasActive = active;
    std::vector<HWND> windows(256);
    const int32_t count = GetTopLevelWindows(windows.data(), int32_t(windows.size()));
    windows.resize(size_t(std::min<int32_t>(count, int32_t(windows.size()))));
    for (HWND window : windows)
      if (IsWindow(window)) SendMessage(window, WM_ACTIVATEAPP, active ? 1 : 0, 0);
  });
  Wake();
}

bool IsHostStarted() { return State().dispatcher != nullptr; }

bool IsHeadless() {
  if (!QGuiApplication::instance()) return true;
  QString name = QGuiApplication::platformName();
  return name == "offscreen" || name == "minimal";
}

void LockInterface(bool locked, HWND open) {
  State().locked = locked;
  State().lockOpen = locked ? open : nullptr;
  State().lockModalDepth = State().modal.size();
}

// A modal dialog opened during the operation (a question it asks) has the
// input while it runs: the lock holds at the level where it was set.
static bool LockHolds() {
  const HostState& s = State();
  return s.locked && s.modal.size() <= s.lockModalDepth;
}

bool IsInterfaceLocked() { return State().locked; }

bool IsLockedOut(HWND window) {
  const HostState& s = State();
  if (!LockHolds()) return false;
  for (HWND w = window; w; w = GetParent(w))
    if (w == s.lockOpen) return false;
  return true;
}

bool PumpOneMessage() {
  MSG m;
  if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) return false;
  if (!LockHolds() && PreTranslate(&m)) {
    // A key eaten as an accelerator gives no character.
    if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
      MSG next;
      if (PeekMessage(&next, m.hwnd, WM_KEYDOWN, WM_SYSCHAR, PM_NOREMOVE) &&
          (next.message == WM_CHAR || next.message == WM_SYSCHAR) && next.time == m.time)
        PeekMessage(&next, m.hwnd, next.message, next.message, PM_REMOVE);
    }
    return true;
  }
  DispatchMessage(&m);
  return true;
}

bool PumpWaitingMessages() {
  StartHost();
  HostState& s = State();
  // Qt's own events first (input becomes queued messages), then the queue.
  for (int round = 0; round < 100; ++round) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    s.dispatcher->wakePending = false;
    s.dispatcher->PumpQueue();
    MSG m;
    if (!HasQueuedMessages() && !PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE)) break;
  }
  return !s.quit;
}

int32_t RunMessageLoop() {
  StartHost();
  HostState& s = State();
  if (!s.quit) QApplication::exec();
  return s.exitCode;
}

void PostQuitMessage(int32_t exitCode) {
  HostState& s = State();
  s.quit = true;
  s.exitCode = exitCode;
  for (ModalLoop* m : s.modal) {
    m->ended = true;
    m->loop->quit();
  }
  QCoreApplication::exit(exitCode);
}

bool IsQuitRequested() { return State().quit; }

int32_t RunModalLoop(HWND window) {
  StartHost();
  if (!IsWindow(window) || State().quit) return -1;
  QEventLoop loop;
  ModalLoop m{window, &loop, 0, false};
  State().modal.push_back(&m);
  Wake();
  if (!m.ended) loop.exec();
  auto& list = State().modal;
  list.erase(std::remove(list.begin(), list.end(), &m), list.end());
  return m.result;
}

void EndModalLoop(HWND window, int32_t result) {
  for (ModalLoop* m : State().modal)
    if (m->window == window && !m->ended) {
      m->ended = true;
      m->result = result;
      m->loop->quit();
      return;
    }
}

int32_t ModalLoopDepth() { return static_cast<int32_t>(State().modal.size()); }
