#include "views/metrics/metrics_frame.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "model/font/font.h"
#include "model/font/font_info.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/core/text.h"
#include "platform/core/window.h"

namespace {
constexpr uint32_t kStringPreviewMetrics = 59288;
constexpr uint32_t kStringUntitled = 59299;
constexpr uint32_t kStringMetricsWindowBar = 65030;
constexpr uint32_t kStringMetricsToolsBar = 65031;

int32_t LimitedLength(const char16_t* text) {
  int32_t n = 0;
  if (text != nullptr)
    while (n < FPREVIEW::kTextLimit && text[n] != 0) n++;
  return n;
}
}  // namespace

BEGIN_MESSAGE_MAP(FPREVIEW, CQVMDIChildWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_CLOSE()
  ON_WM_SETFOCUS()
END_MESSAGE_MAP()

FPREVIEW::FPREVIEW() : undo_text(std::make_unique<char16_t[]>(WPREVIEW::kMaxText + 1)) {}

FPREVIEW::~FPREVIEW() = default;

void FPREVIEW::PostNcDestroy() { delete this; }

BOOL FPREVIEW::Create(const char* caption, CMDIFrameWnd* frame) {
  // The bars added and the first size would each lay the window out: it is
  // laid out once, when made.
  layout_held_ = true;
  const std::string title = caption != nullptr ? std::string(caption) : std::string(GetStringText(kStringPreviewMetrics));
  const BOOL made = CQVMDIChildWnd::Create(title.c_str(), frame);
  // The caption strip comes first; the toolbars follow it again, so that
  // they lie inside the frame below the caption.
  if (made) {
    for (CQVToolBar* bar : {&toolbar, &toolbar2}) {
      if (!bar->IsCreated()) continue;
      RemoveControlBar(bar);
      AddControlBar(bar);
    }
  }
  layout_held_ = false;
  if (!made) return 0;
  RecalcLayout();
  return 1;
}

LRESULT FPREVIEW::ToMain(UINT message, WPARAM wparam, LPARAM lparam) {
  HWND main = GetMainWindow();
  return main != nullptr ? ::SendMessage(main, message, wparam, lparam) : 0;
}

// ---- Creation and layout ----

int32_t FPREVIEW::OnCreate(CREATESTRUCT* create) {
  if (CQVMDIChildWnd::OnCreate(create) == -1) return -1;
  view_owner_ = std::make_unique<WPREVIEW>();
  if (!view_owner_->CreateView(this, RECT{0, 20, 1, 1}, kMetricsViewId)) {
    view_owner_.reset();
    return -1;
  }
  view = view_owner_.get();
  if (!toolbar.Create(this, ID_METRICS_COMMANDS_TOOLBAR, CBRS_ALIGN_TOP) || !toolbar.LoadById(kMetricsCommandsResource))
    return -1;
  toolbar.SetWindowText(std::string(GetStringText(kStringMetricsWindowBar)).c_str());
  if (!toolbar2.Create(this, ID_METRICS_TOOLS_TOOLBAR, CBRS_ALIGN_TOP) || !toolbar2.LoadById(kMetricsToolsResource))
    return -1;
  toolbar2.SetWindowText(std::string(GetStringText(kStringMetricsToolsBar)).c_str());
  EnableDocking(CBRS_ALIGN_ANY);
  toolbar.ShowWindow(SW_SHOWNOACTIVATE);
  toolbar2.ShowWindow(SW_SHOWNOACTIVATE);
  return 0;
}

void FPREVIEW::OnDestroy() {
  for (CQVToolBar* bar : {&toolbar, &toolbar2})
    if (bar->IsCreated()) RemovePane(this, bar);
  if (view_owner_ != nullptr && view_owner_->IsCreated()) view_owner_->DestroyWindow();
  view = nullptr;
  CQVMDIChildWnd::OnDestroy();
}

RECT FPREVIEW::RecalcLayout() {
  if (layout_held_) return free_rect_;
  free_rect_ = CQVMDIChildWnd::RecalcLayout();
  Layout(0, 0, 0);
  return free_rect_;
}

void FPREVIEW::Layout(UINT, int32_t, int32_t) {
  if (view == nullptr || !view->IsCreated() || IsIconic(GetSafeHwnd())) return;
  const RECT r = free_rect_;
  const int32_t width = std::max<int32_t>(r.right - r.left, 1);
  const int32_t height = std::max<int32_t>(r.bottom - r.top, 1);
  view->MoveWindow(r.left, r.top, width, height, 1);
  view->ApplyPointSize(0);
  view->Relayout();
  view->UpdateScrollBars(1, 0);
  view->Invalidate(0);
}

// ---- Text, font and title ----

void FPREVIEW::SetText(const char* text, int32_t flags) {
  std::u16string wide;
  if (text != nullptr)
    for (size_t i = 0; text[i] != 0 && wide.size() < size_t(kTextLimit); i++)
      wide.push_back(char16_t(static_cast<unsigned char>(text[i])));
  SetTextW(wide.c_str(), flags);
}

int32_t FPREVIEW::SetTextW(const char16_t* text, int32_t) {
  if (view == nullptr) return 0;
  const int32_t n = LimitedLength(text);
  const int32_t old = LimitedLength(view->mainText);
  if (n == old && (n == 0 || std::memcmp(text, view->mainText, size_t(n) * sizeof(char16_t)) == 0)) return 0;
  std::memcpy(undo_text.get(), view->mainText, size_t(old) * sizeof(char16_t));
  undo_text[old] = 0;
  // A caret on the last glyph (the last pair) stays at the end of the new
  // text; an earlier one goes.
  const bool atEnd = view->caret >= 0 && view->caret == LastCaretItem() &&
                     (view->mode != TEXT_MODE || view->caretAfter != 0);
  view->caret = -1;
  view->caretAfter = 0;
  std::u16string copy(text != nullptr ? text : u"", size_t(n));
  view->SetMainText(copy.c_str());
  RelayoutText();
  // In text mode an index past the last item puts the caret after it.
  if (atEnd && LastCaretItem() >= 0)
    view->SetCaret(view->mode == TEXT_MODE ? view->layoutCount : LastCaretItem(), 1);
  return 1;
}

int32_t FPREVIEW::LastCaretItem() const {
  if (view == nullptr) return -1;
  return view->mode == KERNING_MODE ? view->layoutCount - 2 : view->layoutCount - 1;
}

void FPREVIEW::RelayoutText() {
  if (view == nullptr) return;
  view->RebuildSequence();
  view->Relayout();
  view->ValidateCaret();
  view->UpdateScrollBars(1, 0);
  view->Invalidate(0);
}

void FPREVIEW::SetFont(FONT* font) {
  if (view == nullptr) return;
  view->font = font;
  view->currentMaster = 0;
  view->InvalidateClasses();
  if (view->caret >= 0) view->SetCaret(-1, 0);
  view->ApplyPointSize(0);
  RelayoutText();
  UpdateTitle();
  ToMain(QVFRAME_SETSTATE, 2, font != nullptr ? 1 : 0);
}

void FPREVIEW::SetFontIndex(int32_t index) {
  if (index == font_index) return;
  FONT* font = reinterpret_cast<FONT*>(ToMain(QVFONT_GET, WPARAM(index), 0));
  font_index = index;
  SetFont(font);
}

void FPREVIEW::UpdateTitle() {
  std::string title(GetStringText(kStringPreviewMetrics));
  if (const FONT* font = GetFont()) {
    const char* name = font->info.full_name != nullptr && font->info.full_name[0] != 0 ? font->info.full_name
                       : font->info.font_name != nullptr && font->info.font_name[0] != 0 ? font->info.font_name
                                                                                         : nullptr;
    title += " - ";
    title += name != nullptr ? Cp1252ToUtf8(name) : std::string(GetStringText(kStringUntitled));
  }
  SetWindowText(title.c_str());
}

// ---- Messages ----

LRESULT FPREVIEW::OnFontClose(WPARAM wparam) {
  const int32_t index = int32_t(wparam);
  if (index != -1 && index != font_index) {
    if (font_index >= 0 && index < font_index) --font_index;
    return 0;
  }
  font_index = -1;
  SetFont(nullptr);
  ::PostMessage(GetSafeHwnd(), QVWINDOW_CLOSE, 0, 0);
  return 1;
}

LRESULT FPREVIEW::OnFontChanged(WPARAM wparam, LPARAM lparam) {
  const int32_t index = int32_t(wparam);
  const uint32_t changes = uint32_t(lparam);
  if (changes == 256 || (index != -1 && index != font_index) || view == nullptr || view->font == nullptr) return 0;
  if ((changes & 0x8) != 0 && (changes & (0x40000 | 0x1000)) == 0) return 0;
  if ((changes & 0x10) != 0 && view->measurementLine == 0) return 0;
  if (changes != 0 && (changes & ~0x88u) == 0) {
    if ((changes & 0x80) != 0) view->Relayout();
    view->Invalidate(0);
    return 0;
  }
  view->InvalidateClasses();
  RelayoutText();
  UpdateTitle();
  return 0;
}

LRESULT FPREVIEW::OnSetFontMessage(WPARAM wparam) {
  font_index = -1;
  FONT* font = reinterpret_cast<FONT*>(ToMain(QVFONT_GET, wparam, 0));
  if (font != nullptr) font_index = int32_t(ToMain(QVFONT_GETCURRENTINDEX, 0, 0));
  SetFont(font);
  return 0;
}

LRESULT FPREVIEW::OnGetGlyph(LPARAM lparam) const {
  if (view == nullptr || view->font == nullptr || view->caret < 0 || view->mode == PREVIEW_MODE) return -1;
  int32_t item = view->caret;
  if (view->mode == KERNING_MODE && lparam == 0) item++;
  if (item >= view->layoutCount) return -1;
  return view->layout[item].glyphIndex;
}

void FPREVIEW::OnClose() {
  if (ui_locked != 0) return;
  ToMain(QVFRAME_NOTIFY, 2030, reinterpret_cast<LPARAM>(this));
  DestroyWindow();
}

void FPREVIEW::OnSetFocus(CWnd*) {
  if (view != nullptr && view->IsCreated()) view->SetFocus();
}

LRESULT FPREVIEW::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case QVWINDOW_GETKIND: return QVKIND_METRICSWINDOW;
    case QVWINDOW_GETFONT:
      return wparam != 0 ? reinterpret_cast<LRESULT>(GetFont()) : LRESULT(font_index);
    case QVWINDOW_GETGLYPH: return OnGetGlyph(lparam);
    case QVWINDOW_SETFONT: return OnSetFontMessage(wparam);
    case QVFONT_CLOSE: return OnFontClose(wparam);
    case QVFONT_CHANGED: return OnFontChanged(wparam, lparam);
    case QVFRAME_NOTIFY:
      if (wparam == 2006 && view != nullptr && view->IsCreated()) view->SetFocus();
      return 0;
    case QVWINDOW_CLOSE:
      DestroyWindow();
      return 0;
    case QVMETRICS_UPDATE:
      // The view's text edits: the text is rewritten and the old one kept
      // for the text undo.
      if (wparam == 64 && lparam != 0 && view != nullptr && view->font != nullptr) {
        int32_t count = 0;
        const int32_t* positions = view->TextPositions(&count);
        const int32_t old = LimitedLength(view->mainText);
        std::u16string before(view->mainText, size_t(old));
        if (ApplyMetricsTextEdit(*view->font, view->mainText, WPREVIEW::kMaxText, positions, count,
                                 *reinterpret_cast<const METRICS_TEXT_EDIT*>(lparam))) {
          std::memcpy(undo_text.get(), before.data(), before.size() * sizeof(char16_t));
          undo_text[before.size()] = 0;
        }
      }
      return 0;
    default: break;
  }
  return CQVMDIChildWnd::WindowProc(message, wparam, lparam);
}
