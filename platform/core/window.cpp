/*
 * Keeps every live window in one registry keyed by handle number, holding each window's object,
 * parent, owner, children in z-order, id and styles, plus the top-level z-order, the main window,
 * focus and capture. Constructing a WindowBase adds a parentless node on top of the top-level
 * list; DestroyHandle erases the node and clears every registry slot that names it. The public
 * calls look the handle up first and answer 0, null or false for a dead one. Messages are direct
 * virtual calls, so handlers may re-enter and change the tree: child lists are copied before
 * iteration and nodes are looked up again after sends.
 */
#include "platform/core/window.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/core/messages.h"

namespace {

// One live window: its object and its place in the tree.
struct Node {
  // The object whose WindowProc gets the messages; its destructor calls DestroyHandle, which
  // erases this node, so a live node's object has not yet been destroyed.
  WindowBase* object = nullptr;
  HWND parent = nullptr;
  HWND owner = nullptr;        // a top-level window's owner (it goes with it)
  std::vector<HWND> children;  // z-order, top first
  // id and both styles start at 0, so a new window is not visible and is enabled until
  // SetWindowLong sets them.
  int32_t id = 0;
  uint32_t style = 0;
  uint32_t exStyle = 0;
};

// Live windows by handle number. Handle numbers count up from 1 and are never
// reused during a run. The windows live on the user-interface thread only.
struct Registry {
  std::unordered_map<uintptr_t, Node> windows;
  std::vector<HWND> topLevel;  // z-order, top first
  uintptr_t next = 1;
  HWND mainWindow = nullptr;
  HWND focus = nullptr;
  HWND capture = nullptr;
};

// A function-local static, built on first use, so windows constructed during static initialization
// still find it.
Registry& GetRegistry() {
  static Registry registry;
  return registry;
}

uintptr_t Number(HWND window) { return reinterpret_cast<uintptr_t>(window); }

Node* FindNode(HWND window) {
  if (!window) return nullptr;
  Registry& r = GetRegistry();
  auto it = r.windows.find(Number(window));
  return it == r.windows.end() ? nullptr : &it->second;
}

// Erase-remove; a window not in the list leaves it unchanged.
void EraseFrom(std::vector<HWND>& list, HWND window) {
  list.erase(std::remove(list.begin(), list.end(), window), list.end());
}

// Takes the window out of its parent's child list (or the top-level list).
void Unlink(HWND window, Node& node) {
  Registry& r = GetRegistry();
  // A null or dead parent sends the search to the top-level list.
  if (Node* parent = FindNode(node.parent))
    EraseFrom(parent->children, window);
  else
    EraseFrom(r.topLevel, window);
  node.parent = nullptr;
}

// WM_DESTROY goes out before the recursion, so a parent hears it before its children; the node is
// looked up again because the handler may have destroyed the window, and the children are copied
// because handlers may change the list.
void SendDestroy(HWND window) {
  SendMessage(window, WM_DESTROY, 0, 0);
  Node* node = FindNode(window);
  if (!node) return;  // destroyed itself while handling WM_DESTROY
  std::vector<HWND> children = node->children;
  for (HWND child : children) SendDestroy(child);
}

// Recursing first gives children WM_NCDESTROY before their window. The object is looked up after
// the send: if the handler deleted it, its destructor already killed the handle and
// WindowFromHandle answers null.
void SendNcDestroyAndKill(HWND window) {
  Node* node = FindNode(window);
  if (!node) return;
  std::vector<HWND> children = node->children;
  for (HWND child : children) SendNcDestroyAndKill(child);
  SendMessage(window, WM_NCDESTROY, 0, 0);
  if (WindowBase* object = WindowFromHandle(window)) object->DestroyHandle();
}

// Whether the window is, or lies inside, `root`.
bool IsSelfOrDescendant(HWND root, HWND window) {
  // Walks up the parents from window; true for root itself too.
  for (HWND w = window; w; w = GetParent(w))
    if (w == root) return true;
  return false;
}

}  // namespace

WindowBase::WindowBase() {
  Registry& r = GetRegistry();
  // Handle numbers start at 1, so no window gets the null handle.
  uintptr_t number = r.next++;
  handle_ = reinterpret_cast<HWND>(number);
  Node node;
  node.object = this;
  r.windows.emplace(number, std::move(node));
  r.topLevel.insert(r.topLevel.begin(), handle_);
}

WindowBase::~WindowBase() { DestroyHandle(); }

// A second call finds no node and returns, which lets the destructor call this after DestroyWindow
// already has.
void WindowBase::DestroyHandle() {
  Registry& r = GetRegistry();
  Node* node = FindNode(handle_);
  if (!node) return;
  Unlink(handle_, *node);
  // Remaining children are not destroyed: each becomes a parentless top-level window, put on top
  // of that list.
  for (HWND child : node->children) {
    if (Node* c = FindNode(child)) {
      c->parent = nullptr;
      r.topLevel.insert(r.topLevel.begin(), child);
    }
  }
  r.windows.erase(Number(handle_));
  // Main window, focus and capture are cleared without sending any message.
  if (r.mainWindow == handle_) r.mainWindow = nullptr;
  if (r.focus == handle_) r.focus = nullptr;
  if (r.capture == handle_) r.capture = nullptr;
}

LRESULT WindowBase::WindowProc(UINT, WPARAM, LPARAM) { return 0; }

WindowBase* WindowFromHandle(HWND window) {
  Node* node = FindNode(window);
  return node ? node->object : nullptr;
}

bool IsWindow(HWND window) { return FindNode(window) != nullptr; }

LRESULT SendMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  WindowBase* target = WindowFromHandle(window);
  if (!target) return 0;
  // A direct call on the calling thread, so the handler can re-enter SendMessage or destroy its
  // own window.
  return target->WindowProc(message, wparam, lparam);
}

HWND GetMainWindow() {
  Registry& r = GetRegistry();
  return r.mainWindow;
}

// A null or dead handle clears the main window.
void SetMainWindow(HWND window) { GetRegistry().mainWindow = IsWindow(window) ? window : nullptr; }

// The tree ------------------------------------------------------------------

HWND SetParent(HWND window, HWND parent) {
  Node* node = FindNode(window);
  if (!node) return nullptr;
  // A parent that is the window or lies inside it would make a loop in the tree.
  if (parent && (!FindNode(parent) || IsSelfOrDescendant(window, parent))) return nullptr;
  HWND old = node->parent;
  Unlink(window, *node);
  node->parent = parent;
  // The window goes to the front of its new list, the top of the z-order; a null parent puts it on
  // top of the top-level list.
  if (Node* p = FindNode(parent))
    p->children.insert(p->children.begin(), window);
  else
    GetRegistry().topLevel.insert(GetRegistry().topLevel.begin(), window);
  // Example: moving a top-level window answers the window itself; moving a child answers its
  // former parent.
  return old ? old : window;
}

HWND GetParent(HWND window) {
  Node* node = FindNode(window);
  return node ? node->parent : nullptr;
}

HWND GetAncestor(HWND window, UINT flags) {
  if (!FindNode(window)) return nullptr;
  // Any other flag walks up to the root.
  if (flags == GA_PARENT) return GetParent(window);
  HWND w = window;
  while (HWND p = GetParent(w)) w = p;
  return w;
}

bool IsChild(HWND parent, HWND window) {
  if (!parent || !FindNode(window)) return false;
  // Starts at the window's parent, so a window is not its own child.
  for (HWND w = GetParent(window); w; w = GetParent(w))
    if (w == parent) return true;
  return false;
}

HWND GetWindow(HWND window, UINT relation) {
  Node* node = FindNode(window);
  if (!node) return nullptr;
  if (relation == GW_CHILD) return node->children.empty() ? nullptr : node->children.front();
  // A window with a parent answers no owner, whatever is stored.
  if (relation == GW_OWNER) return node->parent ? nullptr : node->owner;
  Node* parent = FindNode(node->parent);
  // A top-level window's siblings are the other top-level windows; a live window sits in this
  // list, so front and back exist.
  const std::vector<HWND>& siblings = parent ? parent->children : GetRegistry().topLevel;
  auto it = std::find(siblings.begin(), siblings.end(), window);
  switch (relation) {
    case GW_HWNDFIRST:
      return siblings.front();
    case GW_HWNDLAST:
      return siblings.back();
    case GW_HWNDNEXT:
      return (it == siblings.end() || it + 1 == siblings.end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV:
      return (it == siblings.begin() || it == siblings.end()) ? nullptr : *(it - 1);
    default:
      return nullptr;
  }
}

HWND GetDlgItem(HWND parent, int32_t id) {
  Node* node = FindNode(parent);
  if (!node) return nullptr;
  for (HWND child : node->children)
    if (FindNode(child)->id == id) return child;
  return nullptr;
}

int32_t GetDlgCtrlID(HWND window) {
  Node* node = FindNode(window);
  return node ? node->id : 0;
}

bool BringToTop(HWND window, bool top) {
  Node* node = FindNode(window);
  if (!node) return false;
  Node* parent = FindNode(node->parent);
  std::vector<HWND>& siblings = parent ? parent->children : GetRegistry().topLevel;
  EraseFrom(siblings, window);
  if (top)
    siblings.insert(siblings.begin(), window);
  else
    siblings.push_back(window);
  return true;
}

int32_t GetTopLevelWindows(HWND* out, int32_t capacity) {
  const std::vector<HWND>& list = GetRegistry().topLevel;
  int32_t n = 0;
  for (HWND w : list) {
    if (n >= capacity) break;
    out[n++] = w;
  }
  // Answers the full count even when capacity cut the copy, so capacity 0 sizes an array; a
  // capacity of 0 or less copies nothing.
  return static_cast<int32_t>(list.size());
}

void SendMessageToDescendants(HWND window, UINT message, WPARAM wparam, LPARAM lparam, bool deep) {
  Node* node = FindNode(window);
  if (!node) return;
  std::vector<HWND> children = node->children;  // handlers may change the tree
  for (HWND child : children) {
    if (!IsWindow(child)) continue;
    SendMessage(child, message, wparam, lparam);
    if (deep) SendMessageToDescendants(child, message, wparam, lparam, true);
  }
}

bool DestroyWindow(HWND window) {
  if (!FindNode(window)) return false;
  Registry& r = GetRegistry();
  // Owned windows go first.
  std::vector<HWND> owned;
  // Collected before destroying, since each DestroyWindow erases entries from the map being
  // walked.
  for (const auto& [handle, node] : r.windows)
    if (node.owner == window) owned.push_back(reinterpret_cast<HWND>(handle));
  for (HWND w : owned) DestroyWindow(w);
  // A handler of an owned window may already have destroyed this one.
  if (!FindNode(window)) return true;
  // Capture is released with WM_CAPTURECHANGED; focus is only cleared, with no WM_KILLFOCUS.
  if (r.capture && IsSelfOrDescendant(window, r.capture)) ReleaseCapture();
  if (r.focus && IsSelfOrDescendant(window, r.focus)) r.focus = nullptr;
  SendDestroy(window);
  SendNcDestroyAndKill(window);
  return true;
}

bool SetWindowOwner(HWND window, HWND owner) {
  Node* node = FindNode(window);
  if (!node || (owner && !FindNode(owner))) return false;
  // No window owns itself, directly or through others.
  for (HWND w = owner; w; w = GetWindow(w, GW_OWNER))
    if (w == window) return false;
  // The root of owner is stored, so GW_OWNER answers a top-level window.
  node->owner = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  return true;
}

// Styles and ids ----------------------------------------------------------------

int32_t GetWindowLong(HWND window, int32_t index) {
  Node* node = FindNode(window);
  if (!node) return 0;
  switch (index) {
    case GWL_STYLE:
      return static_cast<int32_t>(node->style);
    case GWL_EXSTYLE:
      return static_cast<int32_t>(node->exStyle);
    case GWL_ID:
      return node->id;
    default:
      return 0;
  }
}

int32_t SetWindowLong(HWND window, int32_t index, int32_t value) {
  Node* node = FindNode(window);
  if (!node) return 0;
  // Read before the switch; an unknown index answers 0 and changes nothing.
  int32_t old = GetWindowLong(window, index);
  switch (index) {
    case GWL_STYLE:
      node->style = static_cast<uint32_t>(value);
      break;
    case GWL_EXSTYLE:
      node->exStyle = static_cast<uint32_t>(value);
      break;
    case GWL_ID:
      node->id = value;
      break;
    default:
      return 0;
  }
  return old;
}

uint32_t GetWindowStyle(HWND window) { return static_cast<uint32_t>(GetWindowLong(window, GWL_STYLE)); }

bool IsWindowVisible(HWND window) {
  if (!FindNode(window)) return false;
  // Any ancestor without WS_VISIBLE hides the window, whatever its own bit says.
  for (HWND w = window; w; w = GetParent(w))
    if (!(GetWindowStyle(w) & WS_VISIBLE)) return false;
  return true;
}

bool IsWindowEnabled(HWND window) {
  Node* node = FindNode(window);
  // Only the window's own bit counts; a disabled parent does not make its children answer false
  // here.
  return node && !(node->style & WS_DISABLED);
}

bool EnableWindow(HWND window, bool enable) {
  Node* node = FindNode(window);
  if (!node) return false;
  bool wasDisabled = (node->style & WS_DISABLED) != 0;
  // No change sends nothing: enabling an enabled window answers false at once.
  if (wasDisabled == !enable) return wasDisabled;
  if (enable) {
    node->style &= ~WS_DISABLED;
  } else {
    node->style |= WS_DISABLED;
    Registry& r = GetRegistry();
    // Focus leaves before WM_ENABLE, so the WM_ENABLE handler already sees it gone.
    if (r.focus && IsSelfOrDescendant(window, r.focus)) SetFocus(nullptr);
  }
  SendMessage(window, WM_ENABLE, enable ? 1 : 0, 0);
  return wasDisabled;
}

// Focus and capture -------------------------------------------------------

HWND SetFocus(HWND window) {
  Registry& r = GetRegistry();
  // A null window is accepted and only takes the focus away.
  if (window && (!FindNode(window) || !IsWindowEnabled(window))) return nullptr;
  HWND old = r.focus;
  if (old == window) return old;
  // Stored before WM_KILLFOCUS, so GetFocus inside that handler already answers the new window.
  r.focus = window;
  if (old) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  // The old window's handler may have moved the focus elsewhere already.
  if (window && r.focus == window) SendMessage(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() { return GetRegistry().focus; }

HWND SetCapture(HWND window) {
  Registry& r = GetRegistry();
  // A null window is refused here; ReleaseCapture is the way to clear the capture.
  if (!FindNode(window)) return nullptr;
  HWND old = r.capture;
  if (old == window) return old;
  r.capture = window;
  if (old) SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
  return old;
}

bool ReleaseCapture() {
  Registry& r = GetRegistry();
  HWND old = r.capture;
  r.capture = nullptr;
  // Answers true even when nothing held the capture; then no message is sent.
  if (old) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return true;
}

HWND GetCapture() { return GetRegistry().capture; }
