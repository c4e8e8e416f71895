// The glyph canvas: tool routing, keys and the temporary tools, zoom and
// scrolling, direct keyboard input. Painting is canvas_paint.cpp; the
// anchor-name field is place_edit.cpp.
#include "views/glyph/edit_wnd.h"

#include <cmath>
#include <cstring>

#include "model/font/font.h"
#include "model/glyph/fa_list.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "platform/core/keyboard.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/core/window_queue.h"
#include "platform/host/cursors.h"
#include "render/view_resources.h"
#include "views/glyph/note_window.h"
#include "views/glyph/tool.h"

namespace {

// Over the glyph note's icon the pointer is the arrow, whatever the tool.
bool PointerOnGlyphNoteIcon(const CEditWnd& canvas) {
  // OnSetCursor gets no pointer position, so the screen position is read and turned into client
  // coordinates; if GetCursorPos fails, the pointer counts as off the icon.
  POINT p{0, 0};
  if (!GetCursorPos(&p)) return false;
  canvas.ScreenToClient(&p);
  return OnGlyphNoteIcon(canvas, p);
}


// Virtual-key codes as plain numbers, compared with the key of the key messages and passed to
// KeyDown.
constexpr int32_t VK_RETURN_KEY = 13;
constexpr int32_t VK_ESCAPE_KEY = 27;
constexpr int32_t VK_SPACE_KEY = 32;
constexpr int32_t VK_CONTROL_KEY = 17;
constexpr WPARAM kWantAllKeys = 0x0004;  // the dialog-code answer asking for every key

// The high bit of GetKeyState is the key's state as of the message being handled, not the live
// state of the hardware.
bool KeyDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }
// OnKeyDown uses this so that a Ctrl press during a mouse drag does not stack the temporary edit
// tool.
bool AnyMouseButtonDown() { return KeyDown(VK_LBUTTON) || KeyDown(VK_RBUTTON) || KeyDown(VK_MBUTTON); }

// Computes ceil(v - 0.5): 2.4 gives 2 and 2.6 gives 3, while an exact half goes down, so 2.5 gives
// 2 and -2.5 gives -3.
int32_t RoundHalfUp(double v) { return int32_t(std::ceil(v - 0.5)); }

// An option of zero or below means the default preview key.
UINT PreviewKey() {
  const int32_t key = GlobalOptions().EditPreviewKey;
  return key > 0 ? UINT(key) : kDefaultPreviewKey;
}

}  // namespace

namespace {
// A function-local static, made on first use and shared by every canvas. All its calls stay null
// until SetTemporaryToolHooks runs, so until then no temporary tool can be stacked.
TEMPORARY_TOOL_HOOKS& Hooks() {
  static TEMPORARY_TOOL_HOOKS hooks;
  return hooks;
}
}  // namespace

// All six pointers are replaced together; a field left null turns off that path in the canvas.
void SetTemporaryToolHooks(const TEMPORARY_TOOL_HOOKS& hooks) { Hooks() = hooks; }
const TEMPORARY_TOOL_HOOKS& TemporaryToolHooks() { return Hooks(); }

CEditWnd::CEditWnd()
    : m_view(0, nullptr, 0, nullptr, 0xFFFF, 0), scaleMap_(std::make_unique<SCALEMAP>()) {
  const OPTIONS& o = GlobalOptions();
  // The view keeps raw pointers to this canvas's design vector and SCALEMAP. scaleMap_ lives on
  // the heap and is made before the body runs, so the pointer stays valid for the canvas's
  // lifetime.
  m_view.weights = &m_designVector;
  m_view.scaleMap = scaleMap_.get();
  m_view.layers = uint32_t(o.PaintStyleEx);
  m_view.layers2 = uint32_t(o.SnapStyleEx);
  m_view.layers3 = uint32_t(o.LockStyleEx);
  // With HideAllLayers no master is shown; otherwise the mask has all 16 bits set.
  m_view.shownMasters = o.HideAllLayers ? 0 : 0xFFFF;
  // The font is borrowed from the view resources and is never freed here.
  if (VIEW_RESOURCES* r = ViewResources()) m_labelFont = r->Font(4);
  m_editCursor = LoadCursor(kEditCursorId);
  m_handCursor = LoadCursor(kHandCursorId);
  // Both clocks start at the present tick, so the first Ctrl release and the first typed character
  // are measured against a real time.
  m_ctrlDownTime = GetTickCount();
  m_lastKeyTime = m_ctrlDownTime;
}

CEditWnd::~CEditWnd() {
  DeleteTools();
  m_labelFont = nullptr;  // borrowed from the view resources
}

void CEditWnd::DrawLayers(CANVAS&, const RECT&) {}

// ---- Creation and teardown ----------------------------------------------

int32_t CEditWnd::OnCreate(CREATESTRUCT*) {
  // The anchor field exists, hidden, for the whole life of the canvas.
  m_anchorEdit.CreateIn(this, kAnchorEditId);
  // Polls every 100 ms. OnTimer ends a pending Ctrl state when Ctrl is no longer down, even if
  // this window never received the WM_KEYUP.
  SetTimer(kTimerCtrlWatch, 100);
  return 0;
}

void CEditWnd::OnDestroy() {
  // The glyph is dropped first, so HasGlyph and Routable are false while the tools are deleted.
  m_glyph = nullptr;
  KillTimer(kTimerCtrlWatch);
  DeleteTools();
}

// The window object frees itself after its final message, so a canvas must be made with new and
// must not be deleted anywhere else.
void CEditWnd::PostNcDestroy() { delete this; }

// Pops from the top. Each tool's previous link is cleared before it is deleted, so the deleted
// tool holds no pointer into the rest of the chain, which this loop frees itself.
void CEditWnd::DeleteTools() {
  while (m_tool != nullptr) {
    TOOL* below = m_tool->previous;
    m_tool->previous = nullptr;
    TOOL* doomed = m_tool;
    m_tool = below;
    delete doomed;
  }
}

// Also 0 when there is no tool at all.
int32_t CEditWnd::GetToolKind() const { return m_tool != nullptr ? m_tool->tool_id : 0; }

// ---- Messages to the frame and the main window ------------------------------

void CEditWnd::SendFrameRequest(int32_t code, int32_t x, int32_t y) {
  // For the context menu the frame gets a pointer to a request on this stack frame. That is only
  // valid because SendMessage returns after the frame has handled it. The other requests pass x
  // alone and drop y.
  CWnd* frame = GetParent();
  if (frame == nullptr) return;
  if (code == kFrameRequestContextMenu) {
    CONTEXT_MENU_REQUEST request{x, y, -1, -1, nullptr};
    frame->SendMessage(QVFRAME_REQUEST, WPARAM(code), LPARAM(&request));
  } else {
    frame->SendMessage(QVFRAME_REQUEST, WPARAM(code), LPARAM(x));
  }
}

// m_tool is read again here, so the prompt belongs to whichever tool is on top after the call,
// which may not be the one that handled the input.
void CEditWnd::AfterRouted(bool idleHint) {
  if (m_tool != nullptr) m_tool->UpdatePrompt();
  if (idleHint) ::SendMessage(GetMainWindow(), QVSTATUS_IDLEHINT, 0, 0);
}

// ---- Mouse ----------------------------------------------------------------------

void CEditWnd::OnLButtonDown(UINT flags, POINT point) {
  // Zeroing the Ctrl press time means a Ctrl release after any mouse press is never taken as a
  // tap, because OnKeyUp requires a time that is not zero.
  m_ctrlDownTime = 0;
  SetFocus();
  // Pending painting is finished before a tool acts on the press.
  UpdateWindow();
  const TEMPORARY_TOOL_HOOKS& hooks = Hooks();
  // Space plus a left press, without Ctrl or Shift, pushes the hand tool over the current one. The
  // press itself reaches no tool; the new tool becomes the top, with the old top as its previous.
  if (GlobalOptions().EditHandleTool && KeyDown(VK_SPACE_KEY) && (flags & (MK_CONTROL | MK_SHIFT)) == 0) {
    if (hooks.makeHand != nullptr) m_tool = hooks.makeHand(this, m_tool);
    return;
  }
  // Ctrl+Shift+Alt plus a left press pushes the meter tool, which starts at the press point.
  if ((flags & MK_CONTROL) && (flags & MK_SHIFT) && KeyDown(VK_MENU)) {
    if (hooks.makeMeter != nullptr) m_tool = hooks.makeMeter(this, m_tool, point);
    return;
  }
  if (!Routable()) return;
  m_tool->OnLButtonDown(flags, point.x, point.y);
  AfterRouted();
}

void CEditWnd::OnLButtonUp(UINT flags, POINT point) {
  m_ctrlDownTime = 0;
  if (!Routable()) return;
  m_tool->OnLButtonUp(flags, point.x, point.y);
  AfterRouted();
}

void CEditWnd::OnRButtonUp(UINT flags, POINT point) {
  m_ctrlDownTime = 0;
  if (!Routable()) return;
  m_tool->OnRButtonUp(flags, point.x, point.y);
  AfterRouted();
}

void CEditWnd::OnMouseMove(UINT flags, POINT point) {
  // Without a routable tool, moving the pointer still keeps the status prompt up to date.
  if (!Routable()) {
    ::SendMessage(GetMainWindow(), QVSTATUS_SETTEXT, WPARAM(kPromptMoveObjects), 0);
    return;
  }
  m_tool->OnMouseMove(flags, point.x, point.y);
  // m_tool is tested again because the tool's move handler may have changed the chain.
  if (m_tool != nullptr) m_tool->AfterMouseMove(flags, point.x, point.y);
  AfterRouted();
}

void CEditWnd::OnLButtonDblClk(UINT flags, POINT point) {
  // A double click on the glyph note's icon opens the note; without a
  // note it goes to the tool.
  if (OnGlyphNoteIcon(*this, point)) {
    EditGlyphNote(*this, 0);
    return;
  }
  if (!Routable()) return;
  m_tool->OnLButtonDblClk(flags, point.x, point.y);
  // No idle hint follows a double click.
  AfterRouted(false);
}

void CEditWnd::OnRButtonDblClk(UINT flags, POINT point) {
  if (!Routable()) return;
  m_tool->OnRButtonDblClk(flags, point.x, point.y);
  AfterRouted();
}

void CEditWnd::OnRButtonDown(UINT flags, POINT point) {
  m_ctrlDownTime = 0;
  // A right press asks the frame to show properties (code 22) unless the glyph has a current node
  // or the currentKind/tool_id condition holds.
  const bool componentOfComponentTool =
      m_glyph != nullptr && m_glyph->currentKind == 10 && m_tool != nullptr && m_tool->tool_id == 4;
  const bool currentNode = m_glyph != nullptr && m_glyph->HasCurrentNode() != 0;
  if (!componentOfComponentTool && !currentNode) {
    if (CWnd* frame = GetParent()) frame->SendMessage(QVPROPERTIES_SHOW, 22, LPARAM(this));
  }
  // The press point in design units is truncated to 16 bits for m_clickPoint, which a new canvas
  // note is placed at.
  __POINT<int32_t, int32_t> d = ScaleMap().ToDesign(point.x, point.y);
  m_clickPoint = SHORTPOINT(int16_t(d.x), int16_t(d.y));
  SetFocus();
  UpdateWindow();
  // The order of claims is: an active tool, or a tool that wants the right button, then the glyph
  // note icon, then a canvas note under the pointer, and last the frame's context menu.
  if (Routable() && (m_tool->active || m_tool->WantsRButton(flags, point.x, point.y))) {
    m_tool->OnRButtonDown(flags, point.x, point.y);
    AfterRouted();
    return;
  }
  if (OnGlyphNoteIcon(*this, point)) {
    EditGlyphNote(*this, 1);
    return;
  }
  if (ShowCanvasNoteAt(point)) return;
  SendFrameRequest(kFrameRequestContextMenu, point.x, point.y);
}

void CEditWnd::OnContextMenu(CWnd*, POINT) {
  // No menu while any window holds the capture.
  if (GetCapture() != nullptr) return;
  // The message's own point is ignored; the menu opens at the pointer's present position.
  POINT p{0, 0};
  GetCursorPos(&p);
  ScreenToClient(&p);
  SendFrameRequest(kFrameRequestContextMenu, p.x, p.y);
}

// The tool may consume the wheel first. Otherwise Alt zooms about the pointer, Ctrl sends one of
// two commands to the frame, and a plain wheel becomes a scroll message, horizontal when Shift is
// down. A delta of 0 zooms out under Alt but counts as upward in the other branches.
BOOL CEditWnd::OnMouseWheel(UINT flags, int16_t delta, POINT screenPoint) {
  POINT p = screenPoint;
  ScreenToClient(&p);
  if (Routable() && m_tool->OnMouseWheel(flags, delta, p.x, p.y)) return 1;
  // x in the low 16 bits and y in the high 16 bits; a negative x such as -5 becomes 0xFFFB, and
  // ZoomIn/ZoomOut read it back as -5 through int16_t.
  const uint32_t packed = MAKELONG(uint32_t(p.x), uint32_t(p.y));
  CWnd* frame = GetParent();
  if (KeyDown(VK_MENU)) {
    if (delta <= 0) {
      ZoomOut(packed);
    } else {
      ZoomIn(packed, 0);
    }
  } else if (flags & MK_CONTROL) {
    if (frame != nullptr) frame->SendMessage(WM_COMMAND, delta >= 0 ? 32863 : 32864, 0);
  } else if (frame != nullptr) {
    frame->SendMessage((flags & MK_SHIFT) ? WM_HSCROLL : WM_VSCROLL, delta >= 0 ? 2 : 3, 0);
  }
  // The wheel is always reported as handled and never goes further.
  return 1;
}

BOOL CEditWnd::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
  // Non-client hits and child windows keep the default cursor.
  if (hitTest != HTCLIENT || window != this) return BOOL(Default());
  if (m_anchorEdit.GetSafeHwnd() != nullptr && (m_anchorEdit.GetStyle() & WS_VISIBLE)) {
    SetCursor(LoadStandardCursor(IDC_IBEAM));
  } else if (m_tool == nullptr || !HasGlyph() || PointerOnGlyphNoteIcon(*this)) {
    SetCursor(LoadStandardCursor(IDC_ARROW));
  } else if (IsOnlySpaceDown()) {
    // Falls back to the standard hand if the hand cursor resource did not load.
    SetCursor(m_handCursor != nullptr ? m_handCursor : LoadStandardCursor(IDC_HAND));
  } else {
    m_tool->ApplyCursor();
  }
  (void)message;
  return 1;
}

// False while any window has the capture. It scans every key code from 1 to 255 except 3 and
// Space, so Space together with Shift, for example, is not "only Space".
bool CEditWnd::IsOnlySpaceDown() const {
  if (GetCapture() != nullptr || !KeyDown(VK_SPACE_KEY)) return false;
  for (int vk = 1; vk < 256; vk++) {
    if (vk == 3 || vk == VK_SPACE_KEY) continue;
    if (KeyDown(vk)) return false;
  }
  return true;
}

// ---- Keys -----------------------------------------------------------------------

BOOL CEditWnd::PreTranslateMessage(MSG* message) {
  if (message->message == WM_KEYDOWN) {
    // In Ctrl-switch mode any other key pressed while Ctrl is down cancels the pending Ctrl tap.
    if (GlobalOptions().ControlSwitch && message->wParam != VK_CONTROL_KEY) m_ctrlPending = 0;
    if (m_directKeys && !KeyDown(VK_CONTROL)) {
      // The key's character follows as WM_CHAR with the same time.
      MSG next;
      // Only a printable character (code 32 or above) that was posted at the same message time as
      // the key is taken. It is removed from the queue and handled together with its key, and
      // returning 1 keeps the key from being translated and dispatched again.
      if (PeekMessage(&next, message->hwnd, WM_CHAR, WM_CHAR, PM_NOREMOVE) && next.time == message->time &&
          next.wParam >= 32) {
        PeekMessage(&next, message->hwnd, WM_CHAR, WM_CHAR, PM_REMOVE);
        pendingChar_ = int32_t(next.wParam & 0xFF);
        OnKeyDown(UINT(message->wParam), LOWORD(uintptr_t(message->lParam)), HIWORD(uintptr_t(message->lParam)));
        // Cleared so that a later key with no character does not see this one.
        pendingChar_ = 0;
        return 1;
      }
    }
  }
  return CDragWnd::PreTranslateMessage(message);
}

void CEditWnd::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  const OPTIONS& o = GlobalOptions();
  // m_preview == 0 means that auto-repeat of the preview key does not enter preview again. The
  // cursor is refreshed at once, and the capture holds the mouse until OnKeyUp releases it.
  if ((key == PreviewKey() || key == kSecondPreviewKey) && m_preview == 0 && !KeyDown(VK_SHIFT)) {
    m_preview = 1;
    Invalidate(1);
    SendMessage(WM_SETCURSOR, WPARAM(GetSafeHwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    SetCapture();
    return;
  }
  // In switch mode only the first Ctrl down records its time, and repeats are ignored. Otherwise
  // Ctrl stacks the temporary edit tool at once, unless a mouse button is down.
  if (key == VK_CONTROL_KEY) {
    if (o.ControlSwitch) {
      if (m_ctrlPending == 0) {
        m_ctrlDownTime = GetMessageTime();
        m_ctrlPending = 1;
      }
    } else if (m_ctrlPending == 0 && !AnyMouseButtonDown()) {
      m_ctrlPending = 1;
      ToggleTempEditTool(1);
    }
    // Ctrl with Space held and no Shift asks the frame for the zoom tool, unless the current
    // tool's quick_kind is 27 or 31.
    const bool quick = m_tool != nullptr && (m_tool->quick_kind == 27 || m_tool->quick_kind == 31);
    if (!quick && KeyDown(VK_SPACE_KEY) && !KeyDown(VK_SHIFT)) {
      SendFrameRequest(kFrameRequestZoomTool, 0, 0);
      return;
    }
  } else if (o.ControlSwitch) {
    m_ctrlPending = 0;
  }
  // While previewing, every other key is swallowed; the Ctrl handling above still runs.
  if (m_preview) return;
  if (m_tool != nullptr && HasGlyph()) {
    m_tool->UpdatePrompt();
    ::SendMessage(GetMainWindow(), QVSTATUS_IDLEHINT, 0, 0);
  }
  if (key == VK_RETURN_KEY) {
    if (m_tool != nullptr && HasGlyph()) m_tool->Accept();
    return;
  }
  if (key == VK_ESCAPE_KEY) {
    if (m_tool != nullptr && HasGlyph()) m_tool->Cancel();
    return;
  }
  // pendingChar_ is at least 32 when set, so only Space falls through to the tool. Any other
  // printable character goes to the glyph search instead of the tool.
  if (m_directKeys && pendingChar_ > 32) {
    TypeDirectChar(char(pendingChar_), GetMessageTime());
    return;
  }
  if (m_tool != nullptr && HasGlyph()) m_tool->OnKeyDown(key, repeat, flags);
}

void CEditWnd::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  const OPTIONS& o = GlobalOptions();
  if (m_preview) {
    // Any of the three preview keys ends the preview, even if the option changed during it. Other
    // key releases are swallowed while previewing.
    if (key == PreviewKey() || key == kDefaultPreviewKey || key == kSecondPreviewKey) {
      m_preview = 0;
      Invalidate(1);
      if (GetCapture() == GetSafeHwnd()) ReleaseCapture();
      SendMessage(WM_SETCURSOR, WPARAM(GetSafeHwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    }
    return;
  }
  // The tool sees the key release before the Ctrl tap is judged.
  if (m_tool != nullptr && HasGlyph()) m_tool->OnKeyUp(key, repeat, flags);
  if (key == VK_CONTROL_KEY && m_ctrlPending) {
    if (o.ControlSwitch) {
      // Time since the press, on the 32-bit tick clock that wraps.
      const uint32_t held = uint32_t(GetMessageTime()) - m_ctrlDownTime;
      // For example, a press at tick 1000 and a release at 1300 give 300, which is under 400, so
      // it is a tap. A press at 0xFFFFFF00 and a release at 0x100 give 512, which is not. A press
      // time of 0 means a mouse press came in between.
      if (m_ctrlDownTime != 0 && held < kCtrlTapMs && !KeyDown(VK_LBUTTON) && !KeyDown(VK_RBUTTON))
        ToggleTempEditTool(0);
    } else {
      // Without switch mode, releasing Ctrl always ends the temporary state.
      ToggleTempEditTool(0);
    }
    m_ctrlPending = 0;
  }
}

// System keys keep their default handling, such as the Alt menu.
void CEditWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CEditWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }

// Asks for every key, so Enter, Escape and the navigation keys reach OnKeyDown and are not taken
// by dialog navigation.
LRESULT CEditWnd::OnGetDlgCode(WPARAM, LPARAM) { return LRESULT(kWantAllKeys); }


void CEditWnd::ToggleTempEditTool(int32_t keyDown) {
  if (m_tool == nullptr) return;
  const TEMPORARY_TOOL_HOOKS& hooks = Hooks();
  const bool switchOn = GlobalOptions().ControlSwitch != 0;
  // Three cases: the edit tool as the base only parks or restores the shared mode, a temporary
  // edit tool on top is removed, and any other tool gets a temporary edit tool stacked over it.
  if (m_tool->is_edit_tool && m_tool->previous == nullptr) {
    // The edit tool is the base tool: Ctrl only parks its mode.
    if (hooks.getMode == nullptr || hooks.setMode == nullptr) return;
    const int32_t mode = hooks.getMode();
    // Without switch mode, Ctrl down parks the mode and Ctrl up restores it. In switch mode each
    // tap parks a nonzero mode, or restores the saved one when the mode is 0.
    if ((!switchOn && keyDown) || (switchOn && mode != 0)) {
      m_savedEditMode = mode;
      // For mode 6, or mode 5 while the tool is active, the mode is saved but left unchanged, so
      // the release restores that same mode.
      if (!switchOn && (mode == 6 || (m_tool->active && mode == 5))) return;
      if (!switchOn && mode != 0 && hooks.setParked != nullptr) hooks.setParked(m_tool, 1);
      hooks.setMode(0);
    } else {
      hooks.setMode(m_savedEditMode);
      m_savedEditMode = 0;
      if (hooks.setParked != nullptr) hooks.setParked(m_tool, 0);
    }
    return;
  }
  if (m_tool->is_edit_tool) {
    // The temporary edit tool goes.
    if (!switchOn && keyDown) return;
    m_tool->Finish();
    ::SendMessage(GetMainWindow(), QVFRAME_SETSTATE, 3, (m_tool != nullptr && m_tool->tool_id == 0) ? 1 : 0);
    m_toolChoice = m_toolChoiceSaved;
    if (m_tool != nullptr) m_tool->suspended = 0;
    // Brings back the view flags cleared when the temporary tool was stacked.
    m_view.layers |= m_savedViewFlags;
    if (CWnd* frame = GetParent()) frame->SendMessage(QVPROPERTIES_SHOW, 0, LPARAM(this));
    if (m_glyph != nullptr) m_glyph->ResetEditState();
    Invalidate(1);
    return;
  }
  // Without switch mode a tool is only covered on Ctrl down, and only if it allows it.
  if (!switchOn && !keyDown) return;
  if (!switchOn && !m_tool->CanSwitchToEditTool()) return;
  if (hooks.makeEdit == nullptr) return;
  TOOL* covered = m_tool;
  covered->suspended = 1;
  covered->OnSuspend();
  // These two view flag bits are saved and cleared while the temporary tool is on top. They are
  // ORed back when it goes.
  m_savedViewFlags = m_view.layers & (0x1000000u | 0x200u);
  m_view.layers &= ~(0x1000000u | 0x200u);
  m_toolChoiceSaved = m_toolChoice;
  // The new tool becomes the top, with the suspended tool as its previous.
  m_tool = hooks.makeEdit(this, covered);
  if (!switchOn) {
    if (hooks.setMode != nullptr) hooks.setMode(0);
    if (hooks.setParked != nullptr) hooks.setParked(m_tool, 1);
  }
  ::SendMessage(GetMainWindow(), QVFRAME_SETSTATE, 3, 1);
  m_toolChoice = 1;
  Invalidate(1);
}

// ---- Timers -------------------------------------------------------------------------

void CEditWnd::OnTimer(UINT_PTR id) {
  // The tool gets first claim on every timer; returning true consumes it.
  if (m_tool != nullptr && m_tool->OnTimer(id)) return;
  if (id == kTimerCtrlWatch) {
    // Catches a Ctrl release that never arrived as a WM_KEYUP.
    if (m_ctrlPending && !KeyDown(VK_CONTROL)) {
      if (!GlobalOptions().ControlSwitch) ToggleTempEditTool(0);
      m_ctrlPending = 0;
    }
  } else if (id == kTimerAutoScroll) {
    POINT p;
    if (GetCursorPos(&p)) SetCursorPos(p.x, p.y);
  } else if (id == kDragTimerId) {
    CDragWnd::OnTimer(id);
  }
}

// ---- Zoom and scrolling ------------------------------------------------------------

void CEditWnd::ZoomIn(uint32_t point, int32_t centreOnCurrent) {
  SCALEMAP& s = ScaleMap();
  // Zooming stops once scaleX reaches 7; scaleY is not checked.
  if (s.scaleX >= 7.0) return;
  const double f = 1.0 / GlobalOptions().QuickZoomScale;
  const double px = int16_t(point & 0xFFFF);
  const double py = int16_t(point >> 16);
  s.scaleX *= f;
  s.scaleY *= f;
  // Keeps the design point under p fixed, with screen = origin + design × scale. For example, a
  // QuickZoomScale of 0.5 gives f = 2, and origin 100 at px 300 gives 200 − 300 = −100. The point
  // that was 200/s from the origin is now 400 from −100, which is 300 again.
  s.originX = RoundHalfUp(f * s.originX + px * (1.0 - f));
  s.originY = RoundHalfUp(f * s.originY + py * (1.0 - f));
  Invalidate(1);
  // After the zoom the current node is brought back into view if it fell off screen.
  if (centreOnCurrent && m_glyph != nullptr && m_glyph->HasCurrentNode())
    CentreOnNode(m_glyph->currentIndex, m_glyph->currentPoint, 0);
  if (CWnd* frame = GetParent()) {
    frame->SendMessage(QVVIEW_CHANGED, 0, 0);
    frame->SendMessage(QVFRAME_NOTIFY, 2007, 0);
  }
}

void CEditWnd::ZoomOut(uint32_t point) {
  SCALEMAP& s = ScaleMap();
  // Stops below a scale of 0.05. With q = 0.5, origin 100 at px 300 gives 50 + 150 = 200, and the
  // point under the pointer stays fixed.
  if (s.scaleX < 0.05) return;
  const double q = GlobalOptions().QuickZoomScale;
  const double px = int16_t(point & 0xFFFF);
  const double py = int16_t(point >> 16);
  s.scaleX *= q;
  s.scaleY *= q;
  s.originX = RoundHalfUp(s.originX * q + px * (1.0 - q));
  s.originY = RoundHalfUp(s.originY * q + py * (1.0 - q));
  Invalidate(1);
  if (CWnd* frame = GetParent()) {
    frame->SendMessage(QVVIEW_CHANGED, 0, 0);
    frame->SendMessage(QVFRAME_NOTIFY, 2007, 0);
  }
}

void CEditWnd::CentreOnNode(int32_t n, int32_t k, int32_t half) {
  if (m_glyph == nullptr || n < 0 || n >= m_glyph->nodeCount) return;
  SHORTPOINT design;
  m_glyph->GetSegmentPoint(design, &m_view, n, k, half ? 0.5 : 1.0, nullptr);
  const SCALEMAP& s = ScaleMap();
  const __POINT<int32_t, int32_t> screen = s.ToScreen(design.x, design.y);
  RECT c;
  GetClientRect(&c);
  // A point inside the client rectangle, edges included, causes no scroll.
  if (screen.x >= c.left && screen.x <= c.right && screen.y >= c.top && screen.y <= c.bottom) return;
  const int32_t cx = (c.left + c.right) / 2;
  const int32_t cy = (c.top + c.bottom) / 2;
  const int32_t sx = int32_t(design.x * s.scaleX);
  const int32_t sy = int32_t(design.y * s.scaleY);
  // The scroll puts the point at the centre. For a client width of 800, design x 1000, scale 0.5
  // and origin −200, dx = 400 − 500 + 200 = 100. The new origin is −100, and −100 + 500 = 400.
  ScrollBy(cx - sx - s.originX, cy - sy - s.originY);
}

void CEditWnd::ScrollBy(int32_t dx, int32_t dy) {
  RECT c;
  GetClientRect(&c);
  // Only the area inside 38-pixel side strips and 14-pixel top and bottom strips is moved by
  // ScrollWindow. The strips are redrawn in full below, even when nothing moved.
  RECT inner{c.left + 38, c.top + 14, c.right - 38, c.bottom - 14};
  SCALEMAP& s = ScaleMap();
  if (dx != 0) {
    // The addition is done unsigned, so it wraps instead of overflowing a signed value.
    s.originX = int32_t(uint32_t(s.originX) + uint32_t(dx));
    ScrollWindow(GetSafeHwnd(), dx, 0, &inner, &inner);
  }
  if (dy != 0) {
    s.originY = int32_t(uint32_t(s.originY) + uint32_t(dy));
    ScrollWindow(GetSafeHwnd(), 0, dy, &inner, &inner);
  }
  const RECT strips[4] = {{c.left, c.top, c.right, c.top + 14},
                          {c.left, c.bottom - 14, c.right, c.bottom},
                          {c.left, c.top, c.left + 38, c.bottom},
                          {c.right - 38, c.top, c.right, c.bottom}};
  for (const RECT& r : strips) InvalidateRect(&r, 1);
  if (dx != 0 || dy != 0) {
    if (CWnd* frame = GetParent()) frame->SendMessage(QVVIEW_CHANGED, 0, 0);
  }
}

void CEditWnd::AuditShownMaster() {
  if (m_glyph == nullptr) return;
  // The audit list is made on the first audit and then kept with the glyph.
  if (m_glyph->audit == nullptr) m_glyph->audit = std::make_unique<FA_LIST>();
  m_glyph->audit->Audit(m_view.masterIndex, m_glyph, m_font != nullptr ? m_font->glyphs : nullptr);
}

void CEditWnd::InvalidateMarkedArea() {
  const SHORTRECT& b = m_view.bounds;
  // Empty bounds, where left > right or top > bottom, invalidate nothing.
  if (b.left > b.right || b.top > b.bottom) return;
  int32_t grow = 18;
  if (m_labelFont != nullptr) {
    LOGFONTW lf;
    // The vertical margin is 18, or the label font's height if that is larger; a negative lfHeight
    // counts by its magnitude.
    if (GetObject(m_labelFont, int32_t(sizeof lf), &lf) != 0 && std::abs(lf.lfHeight) > grow) grow = std::abs(lf.lfHeight);
  }
  int32_t extraRight = 0;
  if (GlobalOptions().EditShowPosition || (m_view.layers & 0x4000000u)) extraRight = 50;
  // For example, bounds 100..200 with a font height of −24 and the position shown give left 82,
  // right 268, and 24 pixels above and below.
  RECT r{b.left - 18, b.top - grow, b.right + 18 + extraRight, b.bottom + grow};
  InvalidateRect(&r, 1);
}

void CEditWnd::SetCurrentElement(int32_t kind, int32_t index, int32_t subIndex, int32_t centre) {
  if (m_glyph == nullptr) return;
  RECT c;
  GetClientRect(&c);
  // A zero from SetCurrentItem leaves the view and the handles as they were.
  if (m_glyph->SetCurrentItem(&m_view, kind, index, subIndex, LONGRECT(c.left, c.top, c.right, c.bottom)) == 0)
    return;
  if (kind == 0) {
    m_glyph->SetHandleNode(&m_view, -1, 0, 1);
  } else if (kind == 1 || kind == 17) {
    // For a node point (kind 17) with subIndex 1, the handle node is the one before index.
    m_glyph->SetHandleNode(&m_view, (kind == 17 && subIndex == 1) ? index - 1 : index, subIndex, 1);
  } else if (kind == 18) {
    m_glyph->SetHandleNode(&m_view, index, 3, 1);
  }
  // A node point or handle with a selection repaints the whole canvas, since the selection may
  // reach outside the marked area.
  if ((kind == 17 || kind == 18) && m_glyph->HasSelection() != 0) {
    Invalidate(1);
  } else {
    InvalidateMarkedArea();
  }
  if (centre && (kind == 17 || kind == 1)) CentreOnNode(index, subIndex, 0);
  // Only a node point is reported to the main window, with its index.
  if (kind == 17) ::SendMessage(GetMainWindow(), QVPROPERTIES_SHOW, 17, LPARAM(index));
}

// ---- Direct keyboard input ---------------------------------------------------------

void CEditWnd::TypeDirectChar(char c, uint32_t time) {
  const size_t n = std::strlen(m_typed);
  // A 64th character starts the buffer afresh, as a pause does.
  if (uint32_t(time - m_lastKeyTime) <= 1000 && n < sizeof m_typed - 1) {
    m_typed[n] = c;
    m_typed[n + 1] = 0;
  } else {
    m_typed[0] = c;
    m_typed[1] = 0;
  }
  m_lastKeyTime = time;
  SelectGlyphByPrefix();
}

void CEditWnd::SelectGlyphByPrefix() {
  const size_t n = std::strlen(m_typed);
  if (n == 0 || m_font == nullptr) return;
  // A single character goes straight to the glyph of its cell.
  if (n > 1) {
    int32_t found = -1;
    const EXARRAY<GLYPH*>* list = m_font->glyphs;
    const int32_t count = list != nullptr ? list->count : 0;
    // Takes the last glyph whose name starts with the buffer, but stops at the first exact match.
    // With "ab", the names "abc" at 2 and "abd" at 5 give 5, and "ab" at 7 gives 7.
    for (int32_t i = 0; i < count; i++) {
      const GLYPH* g = list->data[i];
      if (g == nullptr || g->name == nullptr) continue;
      const size_t len = std::strlen(g->name);
      if (len < n || std::strncmp(g->name, m_typed, n) != 0) continue;
      found = i;
      if (len == n) break;
    }
    if (found >= 0) {
      ::SendMessage(GetMainWindow(), QVWINDOW_SETGLYPH, WPARAM(found), 0);
      return;
    }
    // With no match, the buffer starts again from the last character typed. It is looked up alone
    // unless its signed byte value is 32 or less, as it is for a space or any byte from 128 up.
    m_typed[0] = m_typed[n - 1];
    m_typed[1] = 0;
    if (int8_t(m_typed[0]) <= 32) return;
  }
  SelectGlyphByChar(uint8_t(m_typed[0]));
}

void CEditWnd::SelectGlyphByChar(int32_t c) {
  if (m_font == nullptr) return;
  // Only the low byte is kept, giving 0..255.
  const int32_t code = c & 0xFF;
  // The font's keyboard mapping is not kept yet: the glyph of the cell.
  const int32_t index = m_font->CellToGlyph(code);
  ::SendMessage(GetMainWindow(), QVWINDOW_SETGLYPH, WPARAM(intptr_t(index)), 0);
}

// ---- Messages passed to the frame -------------------------------------------------------

LRESULT CEditWnd::OnForwardToParent(UINT message, WPARAM wparam, LPARAM lparam) {
  CWnd* frame = GetParent();
  return frame != nullptr ? frame->SendMessage(message, wparam, lparam) : 0;
}

// A message the canvas passes on to its frame: one handler for all of them.
#define ON_FORWARD_TO_PARENT(number) \
  {UINT(number), 0, 0, 0, nullptr,   \
   QV_THUNK(return self->OnForwardToParent(qvCall.message, qvCall.wparam, qvCall.lparam);), false},

// The drag messages and the help hit test share the forwarding handler; every other message goes
// to its own handler above.
BEGIN_MESSAGE_MAP(CEditWnd, CDragWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_TIMER()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_SYSKEYDOWN()
ON_WM_SYSKEYUP()
ON_MESSAGE(WM_GETDLGCODE, OnGetDlgCode)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_WM_RBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_WM_PAINT()
ON_WM_SETCURSOR()
ON_WM_CONTEXTMENU()
ON_WM_MOUSEWHEEL()
ON_FORWARD_TO_PARENT(WM_HELPHITTEST)
ON_FORWARD_TO_PARENT(QVDRAG_QUERY)
ON_FORWARD_TO_PARENT(QVDRAG_ENTER)
ON_FORWARD_TO_PARENT(QVDRAG_LEAVE)
ON_FORWARD_TO_PARENT(QVDRAG_DROP)
ON_FORWARD_TO_PARENT(QVDRAG_END)
END_MESSAGE_MAP()
