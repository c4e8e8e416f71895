// The glyph canvas: tool routing, zoom, scrolling and the temporary tools.
#include "views/glyph/edit_wnd.h"

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "views/glyph/tool.h"

CEditWnd::CEditWnd()
    : m_view(0, nullptr, 0, nullptr, 0xFFFF, 0), scaleMap_(std::make_unique<SCALEMAP>()) {
  m_view.weights = &m_designVector;
  m_view.scaleMap = scaleMap_.get();
}

CEditWnd::~CEditWnd() { DeleteTools(); }

void CEditWnd::DrawLayers(CANVAS&, const RECT&) {}
void CEditWnd::SetCurrentElement(int32_t, int32_t, int32_t, int32_t) {}
void CEditWnd::ZoomIn(uint32_t, int32_t) {}
void CEditWnd::ZoomOut(uint32_t) {}
void CEditWnd::CentreOnNode(int32_t, int32_t, int32_t) {}
void CEditWnd::ScrollBy(int32_t, int32_t) {}
void CEditWnd::InvalidateMarkedArea() {}
void CEditWnd::DeleteTools() {
  while (m_tool != nullptr) {
    TOOL* below = m_tool->previous;
    delete m_tool;
    m_tool = below;
  }
}
int32_t CEditWnd::GetToolKind() const { return m_tool != nullptr ? m_tool->tool_id : 0; }
void CEditWnd::ToggleTempEditTool(int32_t) {}
bool CEditWnd::IsOnlySpaceDown() const { return false; }
void CEditWnd::EditAnchorName(int32_t) {}
void CEditWnd::EndAnchorEdit() {}
void CEditWnd::SelectGlyphByPrefix() {}
void CEditWnd::SelectGlyphByChar(int32_t) {}
BOOL CEditWnd::PreTranslateMessage(MSG* message) { return CWnd::PreTranslateMessage(message); }
void CEditWnd::PostNcDestroy() {}

BEGIN_MESSAGE_MAP(CEditWnd, CWnd)
END_MESSAGE_MAP()

void WGEDIT::DrawLayers(CANVAS&, const RECT&) {}

BOOL CPlaceEdit::CreateIn(CEditWnd* canvas, int32_t) {
  canvas_ = canvas;
  return 0;
}
void CPlaceEdit::Close(bool) {}
BOOL CPlaceEdit::PreTranslateMessage(MSG* message) { return CEdit::PreTranslateMessage(message); }
LRESULT CPlaceEdit::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  return CEdit::WindowProc(message, wparam, lparam);
}
bool CPlaceEdit::PreTranslateFaceKey(UINT vk, bool ctrl, bool shift) {
  return CEdit::PreTranslateFaceKey(vk, ctrl, shift);
}
