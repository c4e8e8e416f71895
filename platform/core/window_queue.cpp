/*
 * Keeps one process-wide queue, reached through GetQueue, of posted and input entries in arrival
 * order, plus a list of windows waiting for a paint and a list of repeating timers. PeekMessage
 * serves these in that priority: the first matching entry, then a WM_PAINT built for a visible
 * marked window, then a WM_TIMER for a due timer. DispatchMessage routes what it hands out either
 * to the window or to a timer callback, and it clears the paint mark after a WM_PAINT. Each call
 * that adds work runs the single posted hook so the host's loop wakes, and each message taken
 * updates the last time and position that GetMessageTime and GetMessagePos report.
 */
#include "platform/core/window_queue.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/core/keyboard.h"
#include "platform/core/messages.h"

namespace {

// One queued message. Input entries also carry up to eight key transitions, which reach the key
// state only when the entry is removed.
struct Entry {
  MSG msg;
  bool input = false;
  int32_t transitionCount = 0;
  KeyTransition transitions[8];
};

// A repeating timer keyed by window and id; a null window is a thread timer whose id came from
// nextThreadTimer. `due` is the tick count at which its next WM_TIMER may be built.
struct Timer {
  HWND window = nullptr;
  UINT_PTR id = 0;
  UINT elapse = 0;
  TIMERPROC callback = nullptr;
  DWORD due = 0;
};

struct Queue {
  std::deque<Entry> entries;
  std::vector<HWND> paintPending;  // in the order the windows asked
  std::vector<Timer> timers;
  std::map<std::string, UINT> registered;
  // Only grows, so a name keeps its number for the run, and the range check in
  // RegisterWindowMessage stops handing out new numbers past 0xFFFF.
  UINT nextRegistered = 0xC000;
  // Starts at 1, so a thread timer's id is never the 0 that SetTimer answers on failure.
  UINT_PTR nextThreadTimer = 1;
  // Set when PeekMessage takes a message; lastPos also stamps posted messages, paints and timers,
  // which have no cursor position of their own.
  DWORD lastTime = 0;
  DWORD lastPos = 0;
  void (*hook)() = nullptr;
};

Queue& GetQueue() {
  static Queue queue;
  return queue;
}

void Wake() {
  if (void (*hook)() = GetQueue().hook) hook();
}

// A null window matches every window; first and last both 0 match every number, otherwise the
// range is inclusive, e.g. first 0 and last 5 match 0 through 5.
bool Matches(const MSG& m, HWND window, UINT first, UINT last) {
  if (window && m.hwnd != window) return false;
  if (first == 0 && last == 0) return true;
  return m.message >= first && m.message <= last;
}

// Whether `due` has come, with the tick count's wrap-around.
bool IsDue(DWORD due, DWORD now) { return static_cast<int32_t>(due - now) <= 0; }

}  // namespace

DWORD GetTickCount() {
  using namespace std::chrono;
  // Fixed on the first call, so times count from then; 250 ms later the answer is 1250.
  static const steady_clock::time_point start = steady_clock::now();
  auto ms = duration_cast<milliseconds>(steady_clock::now() - start).count();
  // A nonzero start, so that a zero time never means "now".
  return static_cast<DWORD>(static_cast<uint64_t>(ms) + 1000u);
}

bool PostMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!IsWindow(window)) return false;
  Entry e;
  // Posted messages take the current tick but the position of the last message taken, since no
  // cursor is known here.
  e.msg = {window, message, wparam, lparam, GetTickCount(), GetQueue().lastPos};
  GetQueue().entries.push_back(e);
  Wake();
  return true;
}

void PostInputMessage(const MSG& message, const KeyTransition* transitions, int32_t count) {
  Entry e;
  e.msg = message;
  e.input = true;
  // A negative count becomes 0 and more than 8 is cut to the array's size.
  count = std::clamp(count, 0, 8);
  for (int32_t i = 0; i < count; ++i) e.transitions[i] = transitions[i];
  e.transitionCount = count;
  GetQueue().entries.push_back(e);
  Wake();
}

bool PeekMessage(MSG* message, HWND window, UINT first, UINT last, UINT remove) {
  Queue& q = GetQueue();
  bool take = (remove & PM_REMOVE) != 0;
  for (auto it = q.entries.begin(); it != q.entries.end(); ++it) {
    if (!Matches(it->msg, window, first, last)) continue;
    // Copied before erase because erase invalidates the iterator and the entry is still needed.
    Entry e = *it;
    if (!take) {
      *message = e.msg;
      return true;
    }
    q.entries.erase(it);
    // Transitions and the last time and position are applied before the window check, so an input
    // message dropped for a dead window still updates the key state.
    for (int32_t i = 0; i < e.transitionCount; ++i)
      SetKeyState(e.transitions[i].virtualKey, e.transitions[i].down);
    q.lastTime = e.msg.time;
    q.lastPos = e.msg.pos;
    if (!IsWindow(e.msg.hwnd)) {
      // Its window died while it waited: skip it and look further.
      return PeekMessage(message, window, first, last, remove);
    }
    *message = e.msg;
    return true;
  }

  // Paint marks of dead windows go away on the way.
  std::erase_if(q.paintPending, [](HWND w) { return !IsWindow(w); });
  // Taking a paint leaves the window in the list; only SetPaintPending(false), which
  // DispatchMessage calls, ends it, so PM_REMOVE and PM_NOREMOVE behave alike here.
  for (HWND w : q.paintPending) {
    if (!IsWindowVisible(w)) continue;  // painted once it is shown
    MSG m{w, WM_PAINT, 0, 0, GetTickCount(), q.lastPos};
    if (!Matches(m, window, first, last)) continue;
    *message = m;
    return true;
  }

  // Thread timers (null window) stay; timers of dead windows are dropped for good.
  std::erase_if(q.timers, [](const Timer& t) { return t.window && !IsWindow(t.window); });
  DWORD now = GetTickCount();
  // The first due timer in list order wins; other due timers wait for later calls.
  for (Timer& t : q.timers) {
    if (!IsDue(t.due, now)) continue;
    // lParam carries the callback pointer so DispatchMessage can call it directly.
    MSG m{t.window, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.callback), now, q.lastPos};
    if (!Matches(m, window, first, last)) continue;
    if (take) {
      // Only taking reschedules, and from now rather than from the old due time: elapse 100, due
      // 1000, taken at 1250 gives a next due of 1350, so a late timer does not fire several times
      // in a row to catch up.
      t.due = now + t.elapse;
      q.lastTime = now;
    }
    *message = m;
    return true;
  }
  return false;
}

LRESULT DispatchMessage(const MSG* message) {
  // A timer message with a callback never reaches the window; the callback gets the message time
  // as its time argument.
  if (message->message == WM_TIMER && message->lParam) {
    auto callback = reinterpret_cast<TIMERPROC>(message->lParam);
    callback(message->hwnd, WM_TIMER, message->wParam, message->time);
    return 0;
  }
  LRESULT result = SendMessage(message->hwnd, message->message, message->wParam, message->lParam);
  // A window that does not validate itself on WM_PAINT would be asked again
  // forever; as the default handling would, the request ends here.
  if (message->message == WM_PAINT) SetPaintPending(message->hwnd, false);
  return result;
}

DWORD GetMessageTime() { return GetQueue().lastTime; }
DWORD GetMessagePos() { return GetQueue().lastPos; }

bool HasQueuedMessages() { return !GetQueue().entries.empty(); }

// Registered names, their counter, the thread timer counter, the hook and the last time and
// position are left as they are.
void ResetMessageQueue() {
  Queue& q = GetQueue();
  q.entries.clear();
  q.paintPending.clear();
  q.timers.clear();
}

// Replaces any earlier hook; null turns waking off.
void SetMessagePostedHook(void (*hook)()) { GetQueue().hook = hook; }

UINT RegisterWindowMessage(const char* name) {
  if (!name || !*name) return 0;
  Queue& q = GetQueue();
  auto it = q.registered.find(name);
  if (it != q.registered.end()) return it->second;
  // After 0xFFFF is handed out the counter sits at 0x10000, so new names get 0 while names already
  // known still find their numbers.
  if (q.nextRegistered > 0xFFFF) return 0;
  UINT number = q.nextRegistered++;
  q.registered.emplace(name, number);
  return number;
}

void SetPaintPending(HWND window, bool pending) {
  Queue& q = GetQueue();
  auto it = std::find(q.paintPending.begin(), q.paintPending.end(), window);
  if (pending) {
    // Each window appears at most once, and a repeated mark neither moves it nor wakes the host.
    if (it != q.paintPending.end() || !IsWindow(window)) return;
    q.paintPending.push_back(window);
    Wake();
  } else if (it != q.paintPending.end()) {
    q.paintPending.erase(it);
  }
}

bool IsPaintPending(HWND window) {
  const std::vector<HWND>& list = GetQueue().paintPending;
  return std::find(list.begin(), list.end(), window) != list.end();
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC callback) {
  Queue& q = GetQueue();
  if (window && !IsWindow(window)) return 0;
  if (!window && !callback) return 0;
  // A thread timer ignores the id passed and always gets a fresh one.
  if (!window) id = q.nextThreadTimer++;
  // An elapse below 10, such as 0, becomes 10.
  elapse = std::max<UINT>(elapse, 10);
  DWORD due = GetTickCount() + elapse;
  // The same window and id restart the existing timer, with the due time counted from now.
  for (Timer& t : q.timers) {
    if (t.window == window && t.id == id) {
      t.elapse = elapse;
      t.callback = callback;
      t.due = due;
      Wake();
      return id;
    }
  }
  q.timers.push_back({window, id, elapse, callback, due});
  Wake();
  return id;
}

// WM_TIMER is built only when peeked, so once the timer is gone no message of it can still be
// handed out.
bool KillTimer(HWND window, UINT_PTR id) {
  Queue& q = GetQueue();
  auto it = std::find_if(q.timers.begin(), q.timers.end(),
                         [&](const Timer& t) { return t.window == window && t.id == id; });
  if (it == q.timers.end()) return false;
  q.timers.erase(it);
  return true;
}

// Dead-window timers are skipped here but not removed; due 1500 at now 1200 gives 300, and an
// overdue timer gives 0.
int32_t MillisecondsToNextTimer() {
  Queue& q = GetQueue();
  DWORD now = GetTickCount();
  int32_t best = -1;
  for (const Timer& t : q.timers) {
    if (t.window && !IsWindow(t.window)) continue;
    int32_t left = IsDue(t.due, now) ? 0 : static_cast<int32_t>(t.due - now);
    if (best < 0 || left < best) best = left;
  }
  return best;
}
