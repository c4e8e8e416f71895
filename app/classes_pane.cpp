// The main frame's side of the glyph classes pane: made with the frame
// (hidden), filled when the Classes command shows it, following the active
// window's font, told of font changes and closes, and showing a class asked
// for by another window.
#include "app/main_frame.h"
#include "files/font_list.h"
#include "model/font/font.h"
#include "panels/class_panel.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"

namespace {
constexpr uint32_t kStringClassesTitle = 65450;  // "Classes"
constexpr uint32_t kClassesChanged = 32;          // the panel's own change
constexpr uint32_t kFlagNoRefresh = 16;           // bit 4: the change asks no panel refresh
}  // namespace

void FMAIN::MakeClassesPane() {
  auto pane = std::make_unique<CCollectFrame>();
  if (!CreateDockingPane(pane.get(), std::string(GetStringText(kStringClassesTitle)).c_str(),
                         ID_WINDOW_SHOW_COLLECTION))
    return;
  pane->ShowPane(false, false, false);
  classes_ = std::move(pane);
}

void FMAIN::PrepareClassesPane() {
  if (!classes_ || classes_->Panel() == nullptr) return;
  FONT* font = fonts_.Count() > 0 ? fonts_.GetCurrentFont() : nullptr;
  classes_->Panel()->SetFont(font, 1, 1);
}

void FMAIN::ClassesPaneFontChanged(int32_t fontIndex, uint32_t flags) {
  if (!classes_ || classes_->Panel() == nullptr) return;
  if (flags == kClassesChanged || (flags & kFlagNoRefresh) != 0) return;
  if (fontIndex != fonts_.current || fonts_.Count() == 0) return;
  classes_->Panel()->SetFont(fonts_.GetCurrentFont(), 1, 0);
}

void FMAIN::ForgetFontInClassesPane(const FONT* font, FONT* replacement) {
  if (!classes_ || classes_->Panel() == nullptr || font == nullptr) return;
  CClassDlg* panel = classes_->Panel();
  if (panel->GetFont() != font) return;
  panel->OnFontClosed(font);
  panel->SetFont(replacement, 1, 0);
}

void FMAIN::BindClassesPaneToActiveFont() {
  if (!classes_ || classes_->Panel() == nullptr) return;
  CMDIChildWnd* child = MDIGetActive();
  FONT* font = child != nullptr ? reinterpret_cast<FONT*>(::SendMessage(child->GetSafeHwnd(), QVWINDOW_GETFONT, 1, 0))
                                : nullptr;
  // Without a window the panel shows nothing; otherwise only a new font
  // fills it again.
  classes_->Panel()->SetFont(font, child == nullptr ? 1 : 0, 0);
}

void FMAIN::ShowClassInPane(int32_t classIndex) {
  if (!classes_ || fonts_.Count() == 0) return;
  FONT* font = fonts_.GetCurrentFont();
  if (classes_->Panel() != nullptr && classes_->Panel()->GetFont() != font) classes_->Panel()->SetFont(font, 1, 0);
  classes_->ShowClass(font, classIndex);
}
