// The metrics text view's mouse editing: choosing glyphs and pairs,
// dragging sidebearing handles, glyph bodies and the kerning handle, the
// class markers and their menu, the double click, the status prompt. A
// drag changes only the view's layout item while the button is down; the
// font changes once, at the release, after its undo point.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/font/font.h"
#include "model/geometry/rounding.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "platform/core/keyboard.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/host/menu.h"
#include "platform/host/resources.h"
#include "platform/host/virtual_keys.h"
#include "ui/res_string.h"
#include "render/canvas.h"
#include "views/metrics/metrics_view.h"

namespace {

// The high bit of GetKeyState is set while the key is held down.
bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// Does nothing when there is no main window.
void SendToMain(UINT message, WPARAM wparam, LPARAM lparam) {
  const HWND main = GetMainWindow();
  if (main != nullptr) ::SendMessage(main, message, wparam, lparam);
}

// Packs x into the low word and y into the high word, each cut to 16 bits, which is the layout
// that HitTest and PositionFromPoint unpack.
LPARAM PointParam(POINT p) { return LPARAM(uint32_t(uint16_t(int16_t(p.x))) | (uint32_t(uint16_t(int16_t(p.y))) << 16)); }

// Deletes the pair and its entry in the value array, when that array holds that index, so the two
// arrays stay aligned. An index out of range, such as -1 from FindKerningPair, is ignored.
void RemovePair(GLYPH& glyph, int32_t pair) {
  if (pair < 0 || pair >= glyph.kernPairs.count) return;
  glyph.kernPairs.Delete(pair, 1, false);
  if (glyph.kernValues != nullptr && pair < glyph.kernValues->count) glyph.kernValues->Delete(pair, 1, false);
}

// The glyph's real outline stands in while its mask is edited in its
// place: a metrics change swaps the mask out for the change and back in.
class MASK_BRACKET {
 public:
  // Whether to swap is decided once, from maskEditing at construction, so the destructor's second
  // SwapWithMask always undoes the first. Copying is deleted so that one swap can never be undone
  // twice.
  explicit MASK_BRACKET(GLYPH& glyph) : glyph_(glyph), swapped_(glyph.maskEditing != 0) {
    if (swapped_) glyph_.SwapWithMask(0);
  }
  ~MASK_BRACKET() {
    if (swapped_) glyph_.SwapWithMask(0);
  }
  MASK_BRACKET(const MASK_BRACKET&) = delete;
  MASK_BRACKET& operator=(const MASK_BRACKET&) = delete;

 private:
  GLYPH& glyph_;
  bool swapped_;
};

}  // namespace

// ---- Class menu -------------------------------------------------------------

void CLASS_MENU_TABLE::Clear() { entries_.clear(); }

// Returns kFirst plus the entry's position, so the third entry since Clear gets kFirst+2. When
// kFirst..kLast is already full it returns 0 and adds nothing.
UINT CLASS_MENU_TABLE::Add(int32_t classIndex, int32_t kind) {
  if (entries_.size() >= size_t(kLast - kFirst + 1)) return 0;
  entries_.push_back({classIndex, kind});
  return UINT(kFirst + int32_t(entries_.size()) - 1);
}

// Inverts Add. It fails for ids outside kFirst..kLast and for ids past the entries added since the
// last Clear.
bool CLASS_MENU_TABLE::Find(UINT command, int32_t* classIndex, int32_t* kind) const {
  if (command < UINT(kFirst) || command > UINT(kLast)) return false;
  const size_t i = command - UINT(kFirst);
  if (i >= entries_.size()) return false;
  if (classIndex != nullptr) *classIndex = entries_[i].classIndex;
  if (kind != nullptr) *kind = entries_[i].kind;
  return true;
}

// Clearing the table first ties every command id to this menu only. In METRICS_MODE a plain
// command is added when right-keyed classes exist, followed by the left class submenus. In kerning
// mode the marker's side picks the left or right lists. Without a font the menu is empty.
std::unique_ptr<CMenu> WPREVIEW::BuildClassMenu(int32_t marker) {
  classMenu.Clear();
  auto menu = std::make_unique<CMenu>();
  if (font == nullptr) return menu;
  char name[256];
  auto addClasses = [&](const EXARRAY<int32_t>& classes, UINT title, int32_t kind) {
    if (classes.count == 0) return;
    auto sub = std::make_unique<CMenu>();
    for (int32_t i = 0; i < classes.count; i++) {
      const int32_t c = classes.data[i];
      // Class indices outside the font's class list are skipped, and a submenu is appended only if
      // an entry passed this check and got an id.
      if (c < 0 || c >= font->classes.count) continue;
      FONT::GetClassName(name, sizeof name, font->classes.data[c]);
      const UINT id = classMenu.Add(c, kind);
      if (id != 0) sub->AppendMenu(MF_STRING, id, name);
    }
    if (sub->GetMenuItemCount() > 0) menu->AppendPopup(GetResString(title).c_str(), std::move(sub));
  };
  if (mode == METRICS_MODE) {
    if (rightKeyedClasses.count > 0) menu->AppendMenu(MF_STRING, 33560, GetResString(56574).c_str());
    addClasses(leftKeyedClasses, 56575, CLASS_MENU_TABLE::kMetrics);
    addClasses(leftMemberClasses, 56573, CLASS_MENU_TABLE::kMetrics);
  } else if (marker == HIT_LEFT_MARKER) {
    addClasses(leftKeyedClasses, 56572, CLASS_MENU_TABLE::kKerning);
    addClasses(leftMemberClasses, 56573, CLASS_MENU_TABLE::kKerning);
  } else {
    addClasses(rightKeyedClasses, 56572, CLASS_MENU_TABLE::kKerning);
    addClasses(rightMemberClasses, 56573, CLASS_MENU_TABLE::kKerning);
  }
  return menu;
}

// With Ctrl in KERNING_MODE it puts the key glyph of the first member class on the marker's side
// into the pair. Otherwise, or when that key glyph cannot be found, it pops up the class menu at
// the click.
void WPREVIEW::ClassMarkerPress(int32_t part, UINT flags, POINT point) {
  const bool ctrl = (flags & MK_CONTROL) != 0;
  if (ctrl && mode == KERNING_MODE && caret >= 0) {
    const EXARRAY<int32_t>& members = part == HIT_LEFT_MARKER ? leftMemberClasses : rightMemberClasses;
    if (members.count > 0) {
      char key[128];
      int32_t glyph = -1;
      const char* text = font->classes.data[members.data[0]];
      if (FONT::GetClassKeyGlyph(key, sizeof key, text) && font->FindGlyph(key, &glyph, 1) && glyph >= 0) {
        if (part == HIT_RIGHT_MARKER) {
          ReplaceGlyph(glyph, 0, 0);
        } else {
          // The key replaces the pair's left glyph, at the caret.
          METRICS_TEXT_EDIT record{glyph, caret, selectionStart, selectionEnd, 0};
          // Once the frame has applied the edit, the sequence, layout, scroll bars and related
          // glyphs are rebuilt in that order, because each step reads the one before it. The
          // selection is then cleared and the view repainted.
          NotifyFrame(64, LPARAM(&record));
          RebuildSequence();
          Relayout();
          UpdateScrollBars(1, 0);
          selectionStart = selectionEnd = -1;
          CollectRelatedGlyphs();
          NotifyFrame(0x17, 0);
          if (IsCreated()) Invalidate(FALSE);
          SendToMain(QVGLYPHS_SELCHANGED, 1, 0);
        }
        return;
      }
    }
  }
  std::unique_ptr<CMenu> menu = BuildClassMenu(part);
  if (menu->GetMenuItemCount() == 0 || !IsCreated()) return;
  POINT screen = point;
  ClientToScreen(&screen);
  menu->TrackPopupMenu(TPM_LEFTALIGN, screen.x, screen.y, GetParent());
}

// ---- Press ----------------------------------------------------------------------

void WPREVIEW::StartDrag(int32_t kind) {
  // Capturing the mouse keeps moves and the release reaching this view when the pointer leaves it.
  dragKind = kind;
  dragging = 1;
  if (IsCreated()) SetCapture();
}

// A press is tried in order against the table grip, the names column, panning, a guide or
// metrics-line drag, and then the hit test. Flag 0x1000 marks a call this method makes to itself
// right after selecting a glyph. That call skips setting the focus and the line drag, and goes
// ahead only for a body, so the one press selects the glyph and starts dragging it.
void WPREVIEW::OnLButtonDown(UINT flags, POINT point) {
  if (dragging) return;
  hoverMember = -1;
  if (IsCreated() && !(flags & 0x1000)) SetFocus();
  // Taken before anything moves the caret, so a Shift click extends from where the caret stood,
  // one past its item when caretAfter is set.
  const int32_t textAnchor = caret + (caretAfter ? 1 : 0);
  // If SetCaret scrolls the view, originX changes and the glyph is no longer under the pointer.
  // The self-call that starts a drag is made only when the origin is unchanged.
  const int32_t startOriginX = scaleMap->originX;
  const RECT client = ClientRect();
  // The table's grip is the band 3 to 13 pixels below tableY, in the rightmost 15 pixels.
  if (tableShown && point.y >= tableY + 3 && point.y < tableY + 13 && point.x > client.right - 15) {
    tableDrag = 1;
    tableDragOnTop = tableOnTop;
    pressX = point.x;
    pressY = point.y;
    dragging = 1;
    if (IsCreated()) SetCapture();
    return;
  }
  if (tableShown && point.y >= tableY && point.y < tableY + 17 && point.x < 30) {
    NamesMenu(point);
    return;
  }
  if (mode == TEXT_MODE) ShowTextCaret();
  if (mode == PREVIEW_MODE || KeyDown(VK_SPACE)) {
    StartPanning(point);
    return;
  }
  // pressX stays at the press until OnMouseMove sees a move of more than 2 pixels and sets it to
  // -200. Later code uses pressX < -100 as the moved test.
  panX = pressX = lastX = point.x;
  panY = pressY = lastY = point.y;
  if (font == nullptr) return;
  if (mode != TEXT_MODE && !(flags & 0x1000) && StartLineDrag(point)) return;
  if (tableShown && point.y > tableY && point.y < tableY + tableHeight && point.x <= 29) return;
  int32_t part = HIT_NOTHING;
  const int32_t index = HitTest(PointParam(point), &part, 0);
  // A click on nothing clears the caret, unless a class member is hovered.
  if (part == HIT_NOTHING || (index < 0 && part != HIT_TABLE)) {
    if (hoverMember < 0 && caret >= 0) SetCaret(-1, 0);
    return;
  }
  movedX = movedY = 0;
  const bool ctrl = (flags & MK_CONTROL) != 0, shift = (flags & MK_SHIFT) != 0;
  if (part == HIT_TABLE) {
    SetCaret(index, 0);
    if (ctrl && index >= 0) NotifyProperties();
    if ((mode == METRICS_MODE || mode == KERNING_MODE) && tableShown && index >= 0)
      OpenEditor(mode == KERNING_MODE ? index + 1 : index, point.y);
    return;
  }
  if ((flags & 0x1000) && part != HIT_BODY) return;
  if (mode == TEXT_MODE) {
    SetCaret(index, 0);
    ExtendSelection(textAnchor, int32_t(flags & MK_SHIFT));
    StartDrag(DRAG_TEXT);
    return;
  }
  if (part == HIT_LEFT_MARKER || part == HIT_RIGHT_MARKER) {
    ClassMarkerPress(part, flags, point);
    return;
  }
  if (mode == METRICS_MODE) {
    const LAYOUT_ITEM& it = layout[index];
    // A press on the glyph that is already selected and measured starts a body drag. It is
    // vertical when Shift is held or the press is within EditHitDistance of the baseline,
    // otherwise horizontal. The snapshot and grab offsets let each move be measured from this
    // press.
    if (part == HIT_BODY && index == caret && it.leftSidebearing != kRunNotMeasured) {
      const bool vertical = shift || std::abs(point.y - it.baseline) <= GlobalOptions().EditHitDistance;
      dragSnapshot = it;
      grabDx = int16_t(point.x - it.originX);
      grabY = int16_t(point.y);
      dragLine = caretLine;
      StartDrag(vertical ? DRAG_GLYPH_Y : DRAG_GLYPH_X);
    } else if (part == HIT_BODY) {
      SetCaret(index, 0);
      // The first click selects the glyph, and then the self-call with 0x1000 starts the drag from
      // the same press.
      if (ctrl)
        NotifyProperties();
      else if (scaleMap->originX == startOriginX && caret == index && layout[index].leftSidebearing != kRunNotMeasured)
        OnLButtonDown(flags | 0x1000, point);
    } else if (part == HIT_LEFT_HANDLE) {
      dragSnapshot = it;
      StartDrag(DRAG_LSB);
    } else if (part == HIT_RIGHT_HANDLE) {
      StartDrag(DRAG_WIDTH);
    }
    return;
  }
  if (mode != KERNING_MODE) return;
  grabDx = grabY = 0;
  bool handle = part == HIT_RIGHT_HANDLE;
  if (part == HIT_BODY) {
    if (hoverMember >= 0) return;
    // A press on the glyph right of the caret grabs the kerning handle. grabDx keeps the pointer's
    // offset from the handle so the glyph does not jump at the first move.
    if (index == caret + 1 && index > 0) {
      const LAYOUT_ITEM& l = layout[caret];
      const int32_t k = RoundToInt(double(l.kernX) * scaleMap->scaleX);
      grabDx = int16_t(point.x - (rightToLeft ? l.originX - k : l.endX + k));
      handle = true;
    } else {
      // Any other glyph selects the pair it ends, so the caret goes to index-1. A glyph at a line
      // start ends no pair.
      if (IsLineStart(index)) return;
      SetCaret(index - 1, 0);
      if (caret != index - 1) return;
      // For a pair kerned by class with dependences unlocked, the class key pair is sent to the
      // frame when it differs from the glyphs. This is skipped when the left glyph holds its own
      // pair for this right glyph and exceptions are kept.
      if (!glyphClassTable.empty() && lockDependences == 0 && (sequence[caret].flags & SLOT_CLASS_LEFT)) {
        int32_t pair[2] = {ClassKey(layout[caret].glyphIndex, 0), ClassKey(layout[index].glyphIndex, 1)};
        const bool differs = pair[0] != layout[caret].glyphIndex || pair[1] != layout[index].glyphIndex;
        const bool own = font->GetGlyph(layout[caret].glyphIndex)->FindKerningPair(layout[index].glyphIndex) >= 0;
        if (differs && !(GlobalOptions().PreviewKeepExceptions && own) && GetParent() != nullptr)
          GetParent()->SendMessage(QVFRAME_NOTIFY, 2044, LPARAM(pair));
      }
      if (ctrl)
        NotifyProperties();
      else if (scaleMap->originX == startOriginX)
        OnLButtonDown(flags | 0x1000, point);
      return;
    }
  }
  // A class-kerned pair whose dependences are locked never gets a kerning drag.
  if (handle && !ClassKernedAndLocked(caret)) {
    dragLine = caretLine;
    StartDrag(DRAG_KERNING);
  }
}

void WPREVIEW::NotifyProperties() {
  if (IsCreated() && GetParent() != nullptr) GetParent()->SendMessage(QVPROPERTIES_SHOW, WPARAM(mode), LPARAM(caret));
}

// ---- Moves --------------------------------------------------------------------------

int32_t WPREVIEW::GetPromptId() const {
  // While dragging, the drag kind picks the status string. Otherwise the mode, and whether there
  // is a caret, pick it.
  if (dragging) {
    switch (dragKind) {
      case DRAG_LSB: return 22303;
      case DRAG_WIDTH: return 22304;
      case DRAG_KERNING: return 22307;
      case DRAG_GLYPH_X: return 22305;
      case DRAG_GLYPH_Y: return 22306;
      default: break;
    }
  }
  if (mode == METRICS_MODE) return caret >= 0 ? 22301 : 22309;
  if (mode == KERNING_MODE) return caret >= 0 ? 22302 : 22310;
  return 22300;
}

// The prompt is refreshed on every move, even without a drag. During a drag only the caret's
// layout item, or in kerning the next one too, is changed; the font is left alone until the
// release.
void WPREVIEW::OnMouseMove(UINT flags, POINT point) {
  SendToMain(QVSTATUS_SETTEXT, WPARAM(GetPromptId()), 0);
  if (!dragging) return;
  if (panning) {
    PanTo(point);
    return;
  }
  if (tableDrag) {
    TableDragMove(point);
    return;
  }
  if (dragKind == DRAG_GUIDE || dragKind == DRAG_METRICS_LINE) {
    MoveLineDrag(point);
    return;
  }
  panX = point.x;
  panY = point.y;
  // Once the pointer strays more than 2 pixels, pressX becomes -200 and stays there for the rest
  // of the drag. A press at x 100 counts as moved at 103.
  if (std::abs(point.x - pressX) > 2 || std::abs(point.y - pressY) > 2) pressX = -200;
  const bool moved = pressX < -100;
  if (mode == TEXT_MODE) {
    int32_t part = 0;
    const int32_t i = HitTest(PointParam(point), &part, 1);
    const int32_t anchor = caret + (caretAfter ? 1 : 0);
    // The text drag moves the caret to the item under the pointer and extends the selection from
    // where the caret was.
    if (i >= 0 && (i != caret)) {
      SetCaret(i, 1);
      ExtendSelection(anchor, MK_SHIFT);
    }
    return;
  }
  if (caret < 0 || caret >= layoutCount) return;
  LAYOUT_ITEM& it = layout[caret];
  std::unique_ptr<CANVAS> canvas;
  if (IsCreated()) {
    canvas = std::make_unique<CANVAS>();
    canvas->Attach(GetSafeHwnd());
  }
  const SCALEMAP& map = *scaleMap;
  switch (dragKind) {
    case DRAG_LSB: {
      // The overlay is painted once before the item changes and once after it, both on this view's
      // own canvas.
      if (canvas) PaintMetricsOverlay(*canvas, 1);
      it.adjustX = point.x - it.originX;
      it.originX = point.x;
      // The design distance moved is added to the snapshot's sidebearing and advance, so the right
      // edge stays put. Working from the snapshot keeps repeated moves from adding up. For
      // example, origin design 100 moved to 90 gives d 10, and both values grow by 10.
      const int32_t d = map.ToDesignX(dragSnapshot.originX) - map.ToDesignX(point.x);
      if (dragSnapshot.leftSidebearing != kRunNotMeasured) it.leftSidebearing = dragSnapshot.leftSidebearing + d;
      it.advance = dragSnapshot.advance + d;
      if (canvas) PaintMetricsOverlay(*canvas, 1);
      NotifyFrame(1, 0);
      break;
    }
    case DRAG_WIDTH: {
      if (canvas) PaintMetricsOverlay(*canvas, 2);
      it.endX = point.x;
      int32_t w = map.ToDesignX(it.endX) - map.ToDesignX(it.originX);
      const int32_t step = GlobalOptions().EditGridX;
      // With Ctrl the width snaps to a multiple of EditGridX and keeps its sign. For example, w
      // 103 with step 10 gives 100, and w -107 gives -110.
      if ((flags & MK_CONTROL) && step != 0) {
        const int32_t units = RoundToInt(std::abs(double(w)) / std::abs(double(step)));
        w = (w < 0 ? -1 : 1) * units * std::abs(step);
      }
      if (it.rightSidebearing != kRunNotMeasured) it.rightSidebearing += w - it.advance;
      it.advance = w;
      if (canvas) PaintMetricsOverlay(*canvas, 2);
      NotifyFrame(2, 0);
      break;
    }
    case DRAG_KERNING: {
      if (!moved || caret + 1 >= layoutCount) break;
      LAYOUT_ITEM& right = layout[caret + 1];
      const int32_t x = point.x - grabDx;
      const int32_t fresh = rightToLeft ? map.ToDesignX(it.originX) - map.ToDesignX(x)
                                        : map.ToDesignX(x) - map.ToDesignX(it.endX);
      // With Alt held, the kern moves one unit per event, in the direction the pointer moved since
      // the last event. Otherwise the step makes kernX equal the design distance from the caret's
      // edge to the grabbed handle. Each step is also added to the slot's reserved1.
      const int32_t step = KeyDown(VK_MENU) ? (point.x > lastX) - (point.x < lastX) : fresh - it.kernX;
      it.kernX += step;
      if (step != 0) {
        ClearPairMarker(caret);
        sequence[caret].reserved1 += step;
        sequence[caret].kernX = it.kernX;
      }
      const RECT before = DragArea(caret + 1);
      const int32_t width = right.endX - right.originX;
      int32_t place = x;
      // With Alt the pointer no longer marks the kern, so the right glyph is placed from advance
      // plus kern. In right-to-left text the placed point is its right edge, hence the subtraction
      // of width.
      if (KeyDown(VK_MENU))
        place = rightToLeft ? it.originX - RoundToInt((double(it.advance) + it.kernX) * map.scaleX) - width
                            : it.originX + RoundToInt((double(it.advance) + it.kernX) * map.scaleX);
      else if (rightToLeft)
        place = x - width;
      // Origin, end, adjust and bounds all shift by the same amount, and both the old and the new
      // areas are repainted.
      const int32_t shift = place - right.originX;
      right.originX += shift;
      right.endX += shift;
      right.adjustX += shift;
      if (shift != 0) right.bounds = SHORTRECT(int16_t(right.bounds.left + shift), right.bounds.top,
                                               int16_t(right.bounds.right + shift), right.bounds.bottom);
      InvalidateDragArea(before, DragArea(caret + 1));
      NotifyFrame(4, 0);
      break;
    }
    case DRAG_GLYPH_X: {
      if (!moved) break;
      const RECT before = DragArea(caret);
      // p is the step since the last event: the total offset from the snapshot minus what movedX
      // already holds. movedX therefore always holds the whole pixel shift. With the left button
      // alone the outline slides inside a fixed advance. With the right button also down the
      // advance and right edge move with it.
      const int32_t p = (point.x - grabDx) - dragSnapshot.originX - movedX;
      movedX += p;
      const int32_t d = RoundToInt(p / map.scaleX);
      it.bounds = SHORTRECT(int16_t(it.bounds.left + p), it.bounds.top, int16_t(it.bounds.right + p), it.bounds.bottom);
      it.adjustX += p;
      if (!(flags & MK_RBUTTON)) {
        if (it.leftSidebearing != kRunNotMeasured) it.leftSidebearing += d;
        if (it.rightSidebearing != kRunNotMeasured) it.rightSidebearing -= d;
      } else {
        if (it.leftSidebearing != kRunNotMeasured) it.leftSidebearing += d;
        it.advance += d;
        it.endX += p;
      }
      InvalidateDragArea(before, DragArea(caret));
      NotifyFrame(3, 0);
      break;
    }
    case DRAG_GLYPH_Y: {
      if (!moved) break;
      const RECT before = DragArea(caret);
      // Vertical steps are measured from the press's y.
      const int32_t p = (point.y - grabY) - movedY;
      movedY += p;
      it.bounds = SHORTRECT(it.bounds.left, int16_t(it.bounds.top + p), it.bounds.right, int16_t(it.bounds.bottom + p));
      it.adjustY += p;
      InvalidateDragArea(before, DragArea(caret));
      NotifyFrame(3, 0);
      break;
    }
    default:
      break;
  }
  if (canvas) canvas->Detach();
  // lastX feeds the one-unit Alt kerning step on the next move.
  lastX = point.x;
  lastY = point.y;
}

// The screen area a dragged glyph covers: its outline, its cell and
// handles with some room, the class marks under it, from the strip band
// down past its handles.
RECT WPREVIEW::DragArea(int32_t index) const {
  const LAYOUT_ITEM& it = layout[index];
  int32_t left = std::min({int32_t(it.bounds.left), it.originX, it.endX}) - 20;
  int32_t right = std::max({int32_t(it.bounds.right), it.originX, it.endX}) + 40;
  // An empty bounds is left out, so a zero rectangle cannot stretch the area toward the window's
  // corner.
  if (it.bounds.IsEmpty()) {
    left = std::min(it.originX, it.endX) - 20;
    right = std::max(it.originX, it.endX) + 40;
  }
  const int32_t top = std::min({stripY, it.ascenderY, int32_t(it.bounds.top)});
  // The bottom reaches the marker row, 22 pixels below the handles.
  const int32_t bottom = std::max({it.descenderY, it.baseline + handleDepth + 22, int32_t(it.bounds.bottom) + 1});
  return RECT{left, top, right, bottom};
}

// Repaints the union of both areas, clipped at the sides to the text area with 2 pixels to spare
// and at its bottom. Nothing is repainted when the result is empty.
void WPREVIEW::InvalidateDragArea(const RECT& before, const RECT& after) {
  if (!IsCreated()) return;
  const RECT area = TextArea();
  RECT r{std::min(before.left, after.left), std::min(before.top, after.top), std::max(before.right, after.right),
         std::max(before.bottom, after.bottom)};
  r.left = std::max(r.left, area.left - 2);
  r.right = std::min(r.right, area.right + 2);
  r.bottom = std::min(r.bottom, area.bottom);
  if (r.left < r.right && r.top < r.bottom) InvalidateRect(&r, FALSE);
}

// ---- Release -------------------------------------------------------------------------

void WPREVIEW::EndDrag() {
  // Capture is released only while this view holds it.
  if (IsCreated() && ::GetCapture() == GetSafeHwnd()) ::ReleaseCapture();
  dragLine = -1;
  dragging = 0;
}

// Writes the drag into the font. The undo point is saved before each change, and afterwards the
// sequence and layout are rebuilt from the font, which replaces the item values kept during the
// drag. The drag kind is copied before EndDrag because the switch below needs it.
void WPREVIEW::OnLButtonUp(UINT, POINT) {
  if (!dragging) return;
  if (panning) {
    EndPanning();
    return;
  }
  if (tableDrag) {
    TableDragEnd();
    return;
  }
  const bool moved = pressX < -100;
  const int32_t kind = dragKind;
  EndDrag();
  if (kind == DRAG_GUIDE || kind == DRAG_METRICS_LINE) {
    EndLineDrag();
    return;
  }
  if (mode == TEXT_MODE) {
    dragKind = 0;
    return;
  }
  GLYPH* glyph = caret >= 0 && caret < layoutCount && font != nullptr ? font->GetGlyph(layout[caret].glyphIndex) : nullptr;
  if (glyph == nullptr) {
    dragKind = movedX = movedY = 0;
    return;
  }
  const int32_t g = layout[caret].glyphIndex;
  // Ctrl held at the release writes every master; otherwise only the current master.
  const bool all = KeyDown(VK_CONTROL);
  const int32_t m = std::clamp(currentMaster, 0, glyph->masterCount - 1);
  const LAYOUT_ITEM& it = layout[caret];
  auto setAdvance = [&](int32_t value) {
    for (int32_t k = all ? 0 : m; k <= (all ? glyph->masterCount - 1 : m); k++) glyph->advance[k].x = int16_t(value);
  };
  // ShiftAll moves the outline of one master, or of all with -1. Every other glyph it reports as
  // changed gets an update, and the dragged glyph gets one update afterwards.
  auto shift = [&](int32_t dx, int32_t dy) {
    EXARRAY<int32_t> changed;
    glyph->ShiftAll(all ? -1 : m, SHORTPOINT(dx, dy), 0, font->glyphs, &changed);
    for (int32_t i = 0; i < changed.count; i++)
      if (changed.data[i] != g) SendToMain(QVGLYPH_UPDATE, WPARAM(changed.data[i]), LPARAM(font));
  };
  const SCALEMAP& map = *scaleMap;
  auto saveUndo = [&]() {
    SendToMain(QVGLYPH_SAVEUNDO, WPARAM(g), 0);
    SaveReferrers(g, 0);
  };
  switch (kind) {
    case DRAG_LSB: {
      saveUndo();
      glyph->FreeHintedCache();
      // The outline moves by the same design distance the origin moved, so it stays in place on
      // screen while the advance grows by that distance in each master. For example, d 10 adds 10
      // to each master's own width.
      const int32_t d = map.ToDesignX(dragSnapshot.originX) - map.ToDesignX(it.originX);
      {
        MASK_BRACKET bracket(*glyph);
        shift(d, 0);
      }
      // The widths shown (the mask's own while it is edited with the
      // option MaskMetrics) are the ones written.
      for (int32_t k = all ? 0 : m; k <= (all ? glyph->masterCount - 1 : m); k++)
        glyph->advance[k].x = int16_t(glyph->advance[k].x + d);
      font->SetModified(1);
      SendToMain(QVGLYPH_UPDATE, WPARAM(g), LPARAM(font));
      break;
    }
    case DRAG_WIDTH: {
      // Only the advance changes here, so no outline shift happens and only this glyph's undo is
      // saved.
      SendToMain(QVGLYPH_SAVEUNDO, WPARAM(g), 0);
      glyph->FreeHintedCache();
      setAdvance(it.advance);
      font->SetModified(1);
      SendToMain(QVGLYPH_UPDATE, WPARAM(g), LPARAM(font));
      break;
    }
    case DRAG_GLYPH_X:
    case DRAG_GLYPH_Y: {
      // Nothing is written when the pointer never passed the 2-pixel threshold or came back to the
      // start.
      if (!moved || (movedX == 0 && movedY == 0)) break;
      saveUndo();
      glyph->FreeHintedCache();
      {
        MASK_BRACKET bracket(*glyph);
        if (kind == DRAG_GLYPH_X) {
          // The outline shift is the sidebearing change in design units, taken only when both
          // values were measured.
          const int32_t d = it.leftSidebearing != kRunNotMeasured && dragSnapshot.leftSidebearing != kRunNotMeasured
                                ? it.leftSidebearing - dragSnapshot.leftSidebearing
                                : 0;
          shift(d, 0);
        } else {
          shift(0, RoundToInt(movedY / map.scaleY));
        }
      }
      if (kind == DRAG_GLYPH_X) setAdvance(it.advance);
      font->SetModified(1);
      SendToMain(QVGLYPH_UPDATE, WPARAM(g), LPARAM(font));
      break;
    }
    case DRAG_KERNING:
      if (moved) CommitKerning(all);
      break;
    default:
      break;
  }
  dragKind = movedX = movedY = 0;
  RebuildSequence();
  Relayout();
  CollectRelatedGlyphs();
  if (IsCreated()) Invalidate(FALSE);
}

// Writes the caret's kernX as a pair value. For a class-kerned pair with dependences unlocked, the
// pair goes to the class keys. If the left glyph already holds its own pair, PreviewKeepExceptions
// keeps and updates that pair; without the option the pair is removed so the class value applies.
// A 0 kern in a single-master font without classes deletes the pair rather than storing 0.
void WPREVIEW::CommitKerning(bool allMasters) {
  if (caret < 0 || caret + 1 >= layoutCount) return;
  const int32_t l = layout[caret].glyphIndex, r = layout[caret + 1].glyphIndex;
  const int32_t v = layout[caret].kernX;
  GLYPH* left = font->GetGlyph(l);
  if (left == nullptr || font->GetGlyph(r) == nullptr) return;
  int32_t lk = l, rk = r;
  if (!glyphClassTable.empty() && lockDependences == 0 && (sequence[caret].flags & SLOT_CLASS_LEFT)) {
    lk = ClassKey(l, 0);
    rk = ClassKey(r, 1);
  }
  const int16_t* seed = FindClassPair(caret);
  if (lk != l || rk != r) {
    const int32_t own = left->FindKerningPair(r);
    if (own >= 0) {
      if (GlobalOptions().PreviewKeepExceptions) {
        lk = l;
        rk = r;
      } else {
        SendToMain(QVGLYPH_SAVEUNDO, WPARAM(l), 10001);
        RemovePair(*left, own);
        SendToMain(QVGLYPH_UPDATE, WPARAM(l), LPARAM(font));
      }
    }
  }
  GLYPH* owner = font->GetGlyph(lk);
  if (owner == nullptr) return;
  SendToMain(QVGLYPH_SAVEUNDO, WPARAM(lk), 10001);
  if (v == 0 && owner->masterCount == 1 && font->classes.count == 0) {
    RemovePair(*owner, owner->FindKerningPair(rk));
  } else if (allMasters) {
    for (int32_t k = 0; k < owner->masterCount; k++) owner->SetKerningPair(rk, v, k, 0, nullptr);
  } else {
    // Only a write to the current master passes the class pair found for the caret as a seed.
    owner->SetKerningPair(rk, v, std::clamp(currentMaster, 0, owner->masterCount - 1), 0, seed);
  }
  font->SetModified(1);
  font->kerning_modified = 1;
  SendToMain(QVGLYPH_UPDATE, WPARAM(lk), LPARAM(font));
  NotifyFrame(8, 0);
}

// ---- Right button and double click ----------------------------------------------

void WPREVIEW::OnRButtonDown(UINT, POINT point) {
  // Without a drag, the right button opens the mode menu at the click. During a drag it cancels: a
  // line drag is restored, and a kerning drag ends with the parent asked to refresh kerning. A
  // sidebearing or width drag ends with a relayout that drops the item's changes. Body drags go
  // on, because for DRAG_GLYPH_X the right button changes how the glyph moves.
  if (IsCreated()) SetFocus();
  if (!dragging) {
    POINT screen = point;
    if (IsCreated()) ClientToScreen(&screen);
    ShowModeMenu(screen);
    return;
  }
  if (dragKind == DRAG_GUIDE || dragKind == DRAG_METRICS_LINE) {
    RestoreLineDrag();
    return;
  }
  if (dragKind == DRAG_KERNING) {
    EndDrag();
    dragKind = 0;
    if (GetParent() != nullptr) GetParent()->SendMessage(QVMETRICS_UPDATEKERN, 0, 0);
  } else if (dragKind == DRAG_LSB || dragKind == DRAG_WIDTH) {
    EndDrag();
    dragKind = 0;
    Relayout();
    if (IsCreated()) Invalidate(FALSE);
  }
}

void WPREVIEW::OnLButtonDblClk(UINT, POINT point) {
  // Acts only when the ChartDoubleClick option is on.
  if (!GlobalOptions().ChartDoubleClick || font == nullptr) return;
  int32_t part = HIT_NOTHING;
  const int32_t index = HitTest(PointParam(point), &part, 0);
  const bool body = part == HIT_BODY && index >= 0 && index < layoutCount;
  if (mode == TEXT_MODE) {
    if (!body) return;
    int32_t first = index, last = index;
    while (first > 0 && layout[first - 1].glyphIndex > 0) first--;
    while (last + 1 < layoutCount && layout[last].glyphIndex > 0) last++;
    // In text mode the run of items with glyphIndex above 0 around the clicked one is selected,
    // and the caret is placed after its last item.
    selectionStart = first;
    selectionEnd = last + 1;
    caretAfter = 1;
    SetCaret(last, 0);
    if (IsCreated()) Invalidate(FALSE);
    return;
  }
  if (mode == KERNING_MODE && caret >= 0) {
    // In kerning mode, Alt on the pair's right glyph inserts a copy of it, and a hovered class
    // member replaces the glyph.
    if (KeyDown(VK_MENU) && index == caret + 1) {
      InsertRightGlyphCopy();
      SendToMain(QVFRAME_NOTIFY, 2015, 0);
      return;
    }
    if (hoverMember >= 0) {
      ReplaceGlyph(hoverMember, 0, 0);
      return;
    }
  }
  if (body && !KeyDown(VK_MENU) && GetParent() != nullptr)
    GetParent()->SendMessage(QVGLYPH_EDIT, WPARAM(layout[index].glyphIndex), 0);
}
