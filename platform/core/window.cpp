#include "platform/core/window.h"

#include <unordered_map>

namespace {

// Live windows by handle number. Handle numbers count up from 1 and are never
// reused during a run. The windows live on the user-interface thread only.
struct Registry {
  std::unordered_map<uintptr_t, WindowBase*> windows;
  uintptr_t next = 1;
  HWND mainWindow = nullptr;
};

Registry& GetRegistry() {
  static Registry registry;
  return registry;
}

uintptr_t Number(HWND window) { return reinterpret_cast<uintptr_t>(window); }

}  // namespace

WindowBase::WindowBase() {
  Registry& r = GetRegistry();
  uintptr_t number = r.next++;
  handle_ = reinterpret_cast<HWND>(number);
  r.windows.emplace(number, this);
}

WindowBase::~WindowBase() { DestroyHandle(); }

void WindowBase::DestroyHandle() {
  Registry& r = GetRegistry();
  r.windows.erase(Number(handle_));
  if (r.mainWindow == handle_) r.mainWindow = nullptr;
}

LRESULT WindowBase::WindowProc(UINT, WPARAM, LPARAM) { return 0; }

WindowBase* WindowFromHandle(HWND window) {
  if (!window) return nullptr;
  Registry& r = GetRegistry();
  auto it = r.windows.find(Number(window));
  return it == r.windows.end() ? nullptr : it->second;
}

bool IsWindow(HWND window) { return WindowFromHandle(window) != nullptr; }

LRESULT SendMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  WindowBase* target = WindowFromHandle(window);
  if (!target) return 0;
  return target->WindowProc(message, wparam, lparam);
}

HWND GetMainWindow() {
  Registry& r = GetRegistry();
  return r.mainWindow;
}

void SetMainWindow(HWND window) { GetRegistry().mainWindow = IsWindow(window) ? window : nullptr; }
