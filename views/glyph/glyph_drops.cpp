// The glyph window as a drop target: a dropped cell or glyph is shown (or,
// with Ctrl, added to the shown glyph as a component at the pointer; with
// Alt as well, where the source has it), a dropped class shows its key
// glyph. A drop from another font switches the window to that font first.
#include <vector>

#include "model/containers/exarray.h"
#include "model/font/font.h"
#include "model/geometry/key_state.h"
#include "model/glyph/glyph.h"
#include "platform/core/messages.h"
#include "platform/host/message_box.h"
#include "views/font/drag_wnd.h"
#include "views/glyph/edit_frame.h"
#include "views/glyph/edit_wnd.h"
#include "views/glyph/glyphs_bar.h"

namespace {

constexpr WPARAM kKindGlyph = 3;

bool Accepted(WPARAM kind) { return kind == WPARAM(DRAGKIND_CELLS) || kind == kKindGlyph || kind == WPARAM(DRAGKIND_CLASS); }

}  // namespace

LRESULT FGEDIT::OnDragQuery(WPARAM kind, LPARAM) { return Accepted(kind) ? QVDRAG_ACCEPT : 0; }

LRESULT FGEDIT::OnDragEnter(WPARAM, LPARAM) {
  MDIActivate();
  return 0;
}

LRESULT FGEDIT::OnDragLeave(WPARAM, LPARAM) { return 0; }

LRESULT FGEDIT::OnDragEnd(WPARAM, LPARAM source) {
  // Only a live window of this program is kept; the drop asks it its font.
  m_dragSource = DragSourceWindow(source) != nullptr ? reinterpret_cast<HWND>(source) : nullptr;
  return 0;
}

LRESULT FGEDIT::OnDragDrop(WPARAM kind, LPARAM value) {
  const HWND source = m_dragSource;
  m_dragSource = nullptr;
  if (!Accepted(kind) || m_canvas == nullptr) return 0;
  // An unknown source stands for the window's own font.
  int32_t sourceIndex = m_fontIndex;
  if (source != nullptr && ::IsWindow(source)) sourceIndex = int32_t(::SendMessage(source, QVWINDOW_GETFONT, 0, 0));
  if (sourceIndex < 0) sourceIndex = m_fontIndex;
  const bool ctrl = IsCtrlDown() != 0;
  if (sourceIndex != m_fontIndex) {
    FONT* other = reinterpret_cast<FONT*>(ToMain(QVFONT_GET, WPARAM(sourceIndex), 0));
    if (ctrl || other == nullptr) {
      MessageBeep(0);
      return 0;
    }
    m_fontIndex = sourceIndex;
    SetFont(other);
    if (m_strip != nullptr) m_strip->SetFont(other);
  }
  FONT* font = m_canvas->m_font;
  if (font == nullptr) return 0;
  if (kind == WPARAM(DRAGKIND_CLASS)) {
    if (value < 0 || value >= font->classes.count) return 0;
    EXARRAY<int32_t> members;
    const int32_t key = font->GetClassMembers(&members, font->classes.data[value]);
    if (members.count <= 0) return 0;
    const int32_t shown = members.data[key >= 0 && key < members.count ? key : 0];
    ShowGlyph(shown, true);
    UpdateTitle(CurrentCell());
    FitView();
    return 0;
  }
  const int32_t g = kind == WPARAM(DRAGKIND_CELLS) ? font->CellToGlyph(int32_t(value)) : int32_t(value);
  if (!ctrl) {
    if (kind == WPARAM(DRAGKIND_CELLS)) {
      ShowCell(int32_t(value));
    } else if (font->GetGlyph(g) != nullptr) {
      ShowGlyph(g, true);
      UpdateTitle(CurrentCell());
      FitView();
    }
    return 0;
  }
  // Ctrl: the dropped glyph becomes a component of the shown one.
  GLYPH* glyph = m_canvas->m_glyph;
  const int32_t index = m_canvas->m_glyphIndex;
  if (glyph == nullptr || g == index || !glyph->AddComponent(nullptr, g, font->glyphs, nullptr, 0x02)) {
    MessageBeep(0);
    return 0;
  }
  POINT pointer{0, 0};
  GetCursorPos(&pointer);
  m_canvas->ScreenToClient(&pointer);
  std::vector<SHORTPOINT> at(size_t(glyph->masterCount), SHORTPOINT(int16_t(pointer.x), int16_t(pointer.y)));
  ToMain(QVGLYPH_SAVEUNDO, WPARAM(index), 0);
  if (IsAltDown())
    glyph->AddComponent(nullptr, g, font->glyphs, nullptr, 0);
  else
    glyph->AddComponent(&m_canvas->m_view, g, font->glyphs, at.data(), 0);
  m_canvas->Invalidate(1);
  ToMain(QVGLYPH_CHANGED, WPARAM(index), reinterpret_cast<LPARAM>(m_canvas));
  return 0;
}
