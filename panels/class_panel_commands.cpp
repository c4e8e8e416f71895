// The classes panel's commands: its menus, the class set commands (reset,
// open, save, clean up, generate) and selecting and marking class glyphs,
// and the docking pane around the panel.
#include <algorithm>
#include <numeric>

#include "files/class_file.h"
#include "files/metrics_data.h"
#include "files/read_error_text.h"
#include "model/base/read_error.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "panels/class_panel.h"
#include "panels/output_pane.h"
#include "platform/core/keyboard.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/host/cmd_ui.h"
#include "platform/host/common_dialogs.h"
#include "platform/host/menu.h"
#include "platform/host/message_box.h"
#include "ui/class_glyphs_dlg.h"
#include "ui/font_select_dlg.h"
#include "ui/last_folders.h"
#include "ui/msg_dialogs.h"
#include "ui/open_fonts.h"
#include "ui/res_string.h"

namespace {

constexpr uint32_t kTextContinue = 56000;       // "Do you want to continue?"
constexpr uint32_t kTextOk = 56006;
constexpr uint32_t kTextResetAll = 56022;
constexpr uint32_t kTextOnlyKerning = 56023;
constexpr uint32_t kTextReplaceAll = 56024;
constexpr uint32_t kTextAppend = 56025;
constexpr uint32_t kTextOpenFilter = 56026;
constexpr uint32_t kTextSaveFilter = 56027;
constexpr uint32_t kTextCleanUp = 56028;
constexpr uint32_t kTextSortClasses = 56029;
constexpr uint32_t kTextCancel = 56780;
constexpr uint32_t kTextYes = 61344;
constexpr uint32_t kTextNo = 61345;
// The submenus of this menu resource are opened by position: 0 for the classes menu, 2 for the
// views menu.
constexpr uint32_t kMenuPanel = 486;
// Sent as the state and argument of QVFRAME_SETSTATE: kClearSelection first unless Shift is held,
// then one message for each member glyph index.
constexpr WPARAM kStateSelectGlyph = 15;
constexpr LPARAM kClearSelection = 0x1FFFF;
constexpr WPARAM kNotifyAddComponent = 2025;
constexpr uint16_t kClassMark = 245;
const char* const kFolderKey = "GlyphClasses";

bool Held(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// An empty message shows no box, so callers can pass an error text without testing it.
void Tell(const std::string& message) {
  if (!message.empty()) AfxMessageBox(message.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

// Asks a Yes/No question with one check box; false on No.
bool Ask(CWnd* parent, uint32_t text, uint32_t option, int32_t* checked, bool okCancel = false) {
  // The check box starts cleared and *checked is written only on OK, so a caller's preset value
  // survives a cancel; okCancel swaps the Yes/No labels for OK/Cancel.
  CMsgDlg ask(parent, IDD_MSG_ONE_OPTION);
  ask.m_text = GetResString(text);
  ask.m_question = GetResString(kTextContinue);
  ask.m_okText = GetResString(okCancel ? kTextOk : kTextYes);
  ask.m_cancelText = GetResString(okCancel ? kTextCancel : kTextNo);
  ask.m_option1Text = GetResString(option);
  ask.m_option1 = 0;
  if (ask.DoModal() != IDOK) return false;
  *checked = ask.m_option1;
  return true;
}

}  // namespace

// enable starts true, so any command not listed, such as the menu buttons and the view commands,
// stays enabled; of the three view commands only the one in view_command gets a check. Remove and
// Accept need a current row; Reset, Save and Clean Up need at least one class.
void CClassDlg::OnUpdateCommand(CCmdUI* ui) {
  const bool font = font_ != nullptr;
  const bool glyphs = font && glyphList_.GetItemCount() > 0;
  const bool classes = font && font_->classes.count > 0;
  bool enable = true;
  switch (ui->m_nID) {
    case ID_CLASS_ADD:
    case ID_CLASSES_OPEN:
    case ID_CLASSES_GENERATE: enable = font; break;
    case ID_CLASS_REMOVE:
    case ID_CLASS_ACCEPT: enable = font && currentRow_ >= 0; break;
    case ID_CLASS_DELETE:
    case ID_CLASS_SELECT:
    case ID_CLASS_MARK: enable = glyphs; break;
    case ID_CLASS_ADD_COMPONENT: enable = font && glyphList_.SelectedCount() == 1 && glyphList_.FirstSelectedGlyph() >= 0; break;
    case ID_CLASSES_RESET:
    case ID_CLASSES_SAVE:
    case ID_CLASSES_CLEAN_UP: enable = classes; break;
    case ID_CLASSES_COPY: enable = font; break;
    case ID_CLASS_VIEW_ICON:
    case ID_CLASS_VIEW_BIG:
    case ID_CLASS_VIEW_LIST: ui->SetCheck(view_command == ui->m_nID ? 1 : 0); break;
    default: break;
  }
  ui->Enable(enable ? TRUE : FALSE);
}

// The menu opens under the left edge of the control with the command's id; with no such control
// the rectangle stays zero and the menu opens at the screen origin.
void CClassDlg::PopupMenu(UINT button, int32_t position) {
  CMenu menu;
  if (!menu.LoadMenu(kMenuPanel)) return;
  CMenu* popup = menu.GetSubMenu(position);
  if (popup == nullptr) return;
  RECT r{0, 0, 0, 0};
  if (CWnd* b = GetDlgItem(int32_t(button))) b->GetWindowRect(&r);
  popup->TrackPopupMenu(0, r.left, r.bottom, this);
}

void CClassDlg::OnCommand(UINT id) {
  switch (id) {
    case ID_CLASS_ADD: OnAddButton(); return;
    case ID_CLASS_REMOVE: RemoveClass(); return;
    case ID_CLASS_ACCEPT: ApplyClassText(true); return;
    case ID_CLASS_DELETE:
      if (font_ != nullptr && glyphList_.GetItemCount() > 0) RemoveSelectedGlyphs();
      return;
    case ID_CLASS_ADD_COMPONENT:
      // Unlike the update handler, this also requires that the font has the glyph; the main window
      // receives the glyph index as the notify argument.
      if (font_ != nullptr && glyphList_.SelectedCount() == 1 && font_->GetGlyph(glyphList_.FirstSelectedGlyph()))
        if (HWND main = GetMainWindow())
          ::SendMessage(main, QVFRAME_NOTIFY, kNotifyAddComponent, glyphList_.FirstSelectedGlyph());
      return;
    case ID_CLASS_VIEW_ICON:
    case ID_CLASS_VIEW_BIG:
    case ID_CLASS_VIEW_LIST:
      view_command = id;
      glyphList_.SetView(id == ID_CLASS_VIEW_ICON  ? LV_VIEW_LIST
                         : id == ID_CLASS_VIEW_BIG ? LV_VIEW_ICON
                                                   : LV_VIEW_DETAILS);
      return;
    case ID_CLASSES_MENU: PopupMenu(id, 0); return;
    case ID_CLASS_VIEWS_MENU: PopupMenu(id, 2); return;
    case ID_CLASS_CLOSE:
      // The panel only hides its docking pane and nothing is destroyed, so showing the pane again
      // finds the panel as it was.
      if (auto* pane = dynamic_cast<CDockablePane*>(GetParent())) pane->ShowPane(false, false, false);
      return;
    case ID_CLASS_SELECT:
      if (font_ == nullptr || glyphList_.GetItemCount() == 0) return;
      // The edited text is applied first without a refresh, so the glyphs selected are those of
      // the class as the text field now reads.
      ApplyClassText(false);
      if (RowClass(currentRow_) >= 0) SelectClassGlyphs({RowClass(currentRow_)});
      return;
    case ID_CLASSES_SELECT_LISTED: {
      std::vector<int32_t> listed;
      // Only rows the list shows are used, so classes hidden by the filter are left out.
      for (int32_t row = 0; row < classList_.GetItemCount(); ++row)
        if (RowClass(row) >= 0) listed.push_back(RowClass(row));
      SelectClassGlyphs(listed);
      return;
    }
    case ID_CLASSES_SELECT_ALL: {
      if (font_ == nullptr) return;
      // Indexes 0 to count-1; with no classes only the clearing message goes out, and with Shift
      // held nothing does.
      std::vector<int32_t> all(static_cast<size_t>(font_->classes.count));
      std::iota(all.begin(), all.end(), 0);
      SelectClassGlyphs(all);
      return;
    }
    case ID_CLASS_MARK: MarkClass(); return;
    case ID_CLASSES_RESET: ResetClasses(); return;
    case ID_CLASSES_OPEN: {
      if (font_ == nullptr) return;
      CFileDialog dialog(TRUE, "qvc", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                         GetResString(kTextOpenFilter).c_str(), this);
      dialog.m_ofn.lpstrInitialDir = GetLastFolder(kFolderKey);
      if (dialog.DoModal() != IDOK) return;
      SetLastFolder(dialog.GetPathName(), kFolderKey);
      OpenClassFile(dialog.GetPathName());
      // The panel is refilled whatever OpenClassFile returned, including when the user cancels its
      // question.
      if (font_ != nullptr) SetFont(font_, 1, 0);
      return;
    }
    case ID_CLASSES_SAVE: {
      if (font_ == nullptr || font_->classes.count == 0) return;
      CFileDialog dialog(FALSE, "qvc", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         GetResString(kTextSaveFilter).c_str(), this);
      dialog.m_ofn.lpstrInitialDir = GetLastFolder(kFolderKey);
      if (dialog.DoModal() != IDOK) return;
      SetLastFolder(dialog.GetPathName(), kFolderKey);
      SaveClasses(dialog.GetPathName());
      return;
    }
    case ID_CLASSES_CLEAN_UP: CleanUpClasses(); return;
    case ID_CLASSES_COPY: CopyClassesFromFont(); return;
    case ID_CLASSES_GENERATE:
      if (font_ != nullptr)
        if (HWND main = GetMainWindow()) ::SendMessage(main, WM_COMMAND, ID_CLASSES_GENERATE, 0);
      return;
    case ID_NEW_KERNING_CLASS:
    case ID_NEW_METRICS_CLASS:
    case ID_NEW_OPENTYPE_CLASS: OnNewClassKind(id); return;
    default: return;
  }
}

// Precondition: font_ is not null. The created flag was cleared before the read or copy that ends
// here, so it tells whether that step made glyphs. If it did, the main window gets 2 and the panel
// is not refilled here; otherwise it gets 32 and SetFont is forced.
void CClassDlg::RefreshEnding() {
  const bool created = GetClassGlyphsCreated();
  font_->SetModified(1);
  font_->kerning_modified = 1;
  if (HWND main = GetMainWindow()) ::SendMessage(main, QVFONT_CHANGED, WPARAM(fontIndex_), created ? 2 : 32);
  if (!created) SetFont(font_, 1, 0);
}

void CClassDlg::ResetClasses() {
  if (font_ == nullptr || font_->classes.count == 0) return;
  int32_t onlyKerning = 0;
  if (!Ask(this, kTextResetAll, kTextOnlyKerning, &onlyKerning)) return;
  font_->GetClassFlags(&kflags_);
  font_->GetClassMetricsFlags(&mflags_);
  // Walks backwards so deleting index i leaves the indexes still to visit unchanged. Flag records
  // are deleted at the same index to stay paired with their texts, and the checks allow flag
  // arrays shorter than the class list. With three classes and only kerning chosen, a class of
  // another kind at index 1 is kept while the kerning ones at 2 and 0 go.
  for (int32_t i = font_->classes.count - 1; i >= 0; --i) {
    if (onlyKerning && KindOfClassName(ClassNamePart(font_->classes.data[i])) != kClassKerning) continue;
    StrFree(&font_->classes.data[i]);
    font_->classes.Delete(i, 1);
    if (i < kflags_.count) kflags_.Delete(i, 1);
    if (i < mflags_.count) mflags_.Delete(i, 1);
  }
  font_->SetClassFlags(kflags_);
  font_->SetClassMetricsFlags(mflags_);
  font_->SetModified(1);
  font_->kerning_modified = 1;
  // Recomputed once the texts and flags are in place and before the panel refills from them.
  font_->UpdateGlyphClasses();
  SetFont(font_, 1, 0);
  if (HWND main = GetMainWindow()) ::SendMessage(main, QVFONT_CHANGED, WPARAM(fontIndex_), 32);
}

bool CClassDlg::ReadClassText(const std::string& text, bool append, const std::string& path) {
  // The classes as they are, to come back when the text is refused.
  FONT kept;
  // Taken before anything is freed, so a refused text brings the classes back exactly; in replace
  // mode the old texts are then freed and the array emptied.
  kept.CopyClasses(font_, 0x1000);
  if (!append) {
    for (int32_t i = 0; i < font_->classes.count; ++i) StrFree(&font_->classes.data[i]);
    font_->classes.RemoveAll();
  }
  // Cleared here so RefreshEnding sees only glyphs made by this read.
  SetClassGlyphsCreated(false);
  READ_ERROR error;
  const auto missing = [this](const std::vector<std::string>& names) { return ConfirmMissingClassGlyphs(names, this); };
  if (font_->ReadClassFile(int32_t(text.size()), text.c_str(), missing, &error) != 0) {
    font_->CopyClasses(&kept, 0x1000);
    font_->UpdateGlyphClasses();
    // A failure that set no error of its own is reported as the whole file not being of this
    // format.
    if (!error.IsSet()) error.Set(kReadErrorNotThisFormat, kReadPartFile, -1, 0);
    Tell(ReadErrorText(path.c_str(), error));
    return false;
  }
  return true;
}

bool CClassDlg::OpenClassFile(const std::string& path) {
  if (font_ == nullptr) return false;
  std::string bytes;
  READ_ERROR error;
  // The file is read whole before any question or change, so a file that cannot be read never
  // touches the font.
  if (ReadMetricsFile(path.c_str(), bytes, &error) != 0) {
    Tell(ReadErrorText(path.c_str(), error));
    return false;
  }
  int32_t append = 0;
  // When classes exist the user chooses between replacing and appending, and No leaves the font
  // untouched; with no classes the read fills the empty set.
  if (font_->classes.count > 0 && !Ask(this, kTextReplaceAll, kTextAppend, &append)) return false;
  // An empty file returns false with no message and leaves the classes unchanged.
  if (bytes.empty()) return false;
  if (!ReadClassText(bytes, append != 0, path)) return false;
  RefreshEnding();
  return true;
}

bool CClassDlg::SaveClasses(const std::string& path) {
  if (font_ == nullptr) return false;
  std::string message;
  if (SaveClassFile(*font_, path.c_str(), &message) != 0) {
    Tell(message);
    return false;
  }
  return true;
}

// Precondition: font_ is not null. order[i] is the old index of the class that ends up at i, and
// the sort is stable so equal names keep their order; names b, a, c give 1, 0, 2. Only the text
// pointers move, so no string is copied or freed, and the flag records are rebuilt in the same
// order.
void CClassDlg::SortClassesByName() {
  const int32_t n = font_->classes.count;
  font_->GetClassFlags(&kflags_);
  font_->GetClassMetricsFlags(&mflags_);
  std::vector<int32_t> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    return ClassNamePart(font_->classes.data[a]) < ClassNamePart(font_->classes.data[b]);
  });
  std::vector<char*> texts(static_cast<size_t>(n));
  EXARRAY<CLASS_KERNING_FLAGS> k;
  EXARRAY<CLASS_METRICS_FLAGS> m;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t from = order[size_t(i)];
    texts[size_t(i)] = font_->classes.data[from];
    if (from < kflags_.count) k.Append(&kflags_.data[from], 1);
    if (from < mflags_.count) m.Append(&mflags_.data[from], 1);
  }
  for (int32_t i = 0; i < n; ++i) font_->classes.data[i] = texts[size_t(i)];
  kflags_.Assign(&k);
  mflags_.Assign(&m);
  font_->SetClassFlags(kflags_);
  font_->SetClassMetricsFlags(mflags_);
  font_->UpdateGlyphClasses();
}

// Writes the whole class set to text and reads it back into an empty set, so each class comes back
// as the reader builds it.
void CClassDlg::CleanUpClasses() {
  if (font_ == nullptr || font_->classes.count == 0) return;
  int32_t sort = 0;
  if (!Ask(this, kTextCleanUp, kTextSortClasses, &sort, true)) return;
  std::string text;
  font_->WriteClassFile(&text);
  if (text.empty()) return;
  // Read back into an empty class set; a refusal puts everything back.
  FONT kept;
  kept.CopyClasses(font_, 0x1000);
  // The flag records are freed so the reread set starts without them. ReadClassText takes its own
  // copy after this, so on failure the outer copy is what restores the state from before the flags
  // were freed.
  font_->class_flags.Free();
  font_->class_metrics_flags.Free();
  // The font's file name, or an empty one, names the source in any error message.
  if (!ReadClassText(text, false, font_->file_name != nullptr ? font_->file_name : "")) {
    font_->CopyClasses(&kept, 0x1000);
    font_->UpdateGlyphClasses();
    return;
  }
  if (sort) SortClassesByName();
  RefreshEnding();
}

int32_t CClassDlg::copy_kinds[3] = {0, 0, 0};

void CClassDlg::CopyClassesFromFont() {
  if (font_ == nullptr) return;
  CFontClassSelectDlg choose(this);
  choose.excluded = font_;
  choose.switch1 = copy_kinds[0];
  choose.switch2 = copy_kinds[1];
  choose.switch3 = copy_kinds[2];
  if (choose.DoModal() != IDOK || choose.chosenFont < 0) return;
  copy_kinds[0] = choose.switch1;
  copy_kinds[1] = choose.switch2;
  copy_kinds[2] = choose.switch3;
  // The dialog may have outlived the font the panel showed.
  if (font_ == nullptr) return;
  const FONT* source = OpenFontAt(choose.chosenFont);
  // The font shown is refused as its own source, and a source without classes changes nothing.
  if (source == nullptr || source == font_ || source->classes.count == 0) return;
  // Kind bits follow the order of copy_kinds: 1 OpenType, 2 kerning, 4 metrics. OpenType and
  // metrics give 5; no kind gives 0, which copies nothing even though the choice is kept.
  const int32_t kinds = (copy_kinds[0] ? 1 : 0) | (copy_kinds[1] ? 2 : 0) | (copy_kinds[2] ? 4 : 0);
  if (kinds == 0) return;
  SetClassGlyphsCreated(false);
  const auto missing = [this](const std::vector<std::string>& names) { return ConfirmMissingClassGlyphs(names, this); };
  font_->CopyClasses(source, kinds, missing);
  font_->UpdateGlyphClasses();
  RefreshEnding();
}

// Without Shift the main window's glyph selection is cleared first, so Shift adds the classes'
// glyphs to it. Class entries out of range or null, and negative member indexes, are skipped.
void CClassDlg::SelectClassGlyphs(const std::vector<int32_t>& classIndexes) {
  if (font_ == nullptr) return;
  HWND main = GetMainWindow();
  if (main == nullptr) return;
  if (!Held(VK_SHIFT)) ::SendMessage(main, QVFRAME_SETSTATE, kStateSelectGlyph, kClearSelection);
  font_->InvalidateNameIndex();
  for (int32_t cls : classIndexes) {
    if (cls < 0 || cls >= font_->classes.count || font_->classes.data[cls] == nullptr) continue;
    EXARRAY<int32_t> members;
    font_->GetClassMembers(&members, font_->classes.data[cls]);
    for (int32_t p = 0; p < members.count; ++p)
      if (members.data[p] >= 0) ::SendMessage(main, QVFRAME_SETSTATE, kStateSelectGlyph, members.data[p]);
  }
}

// With Ctrl every glyph's mark is cleared first, so only this class stays marked; without it the
// class's glyphs are marked on top of existing marks. Every row's glyph is marked, selected or
// not, and the main window is told to update all glyphs of the font.
void CClassDlg::MarkClass() {
  if (font_ == nullptr || glyphList_.GetItemCount() == 0) return;
  if (Held(VK_CONTROL))
    for (int32_t i = 0; i < font_->GlyphCount(); ++i)
      if (GLYPH* g = font_->GetGlyph(i)) g->mark = 0;
  for (int32_t row = 0; row < glyphList_.GetItemCount(); ++row)
    if (GLYPH* g = font_->GetGlyph(glyphList_.RowGlyphAt(row))) g->mark = kClassMark;
  if (HWND main = GetMainWindow()) ::SendMessage(main, QVGLYPH_UPDATE, WPARAM(-1), reinterpret_cast<LPARAM>(font_));
}

// ---- the pane ----

BEGIN_MESSAGE_MAP(CCollectFrame, CDockablePane)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_MESSAGE(QVFRAME_LOCKUI, CCollectFrame::OnLockUi)
END_MESSAGE_MAP()

LRESULT CCollectFrame::OnLockUi(WPARAM wparam, LPARAM) {
  // The panel takes no input while the program's interface is locked.
  if (panel_ && panel_->IsCreated()) EnableWindow(panel_->GetSafeHwnd(), wparam != 1);
  return 0;
}

CCollectFrame::CCollectFrame() = default;
CCollectFrame::~CCollectFrame() {
  // The panel's window is destroyed before unique_ptr frees the object.
  if (panel_ && panel_->IsCreated()) panel_->DestroyWindow();
}

int32_t CCollectFrame::OnCreate(CREATESTRUCT*) {
  panel_ = std::make_unique<CClassDlg>(this);
  // On failure the panel object is dropped, and -1 stops the pane's creation.
  if (!panel_->Create(CClassDlg::kTemplate, this)) {
    panel_.reset();
    return -1;
  }
  panel_->ShowWindow(SW_SHOW);
  return 0;
}

void CCollectFrame::OnSize(UINT, int32_t cx, int32_t cy) {
  // The panel sits below the pane caption, starting one pixel left of the pane and four pixels
  // wider; sizes are clamped at zero for very small panes.
  if (panel_ && panel_->IsCreated())
    panel_->MoveWindow(-1, kPaneCaption, std::max(0, cx + 4), std::max(0, cy - kPaneCaption));
}

void CCollectFrame::ShowClass(FONT* font, int32_t classIndex) {
  // Only requests for the font the panel already shows are answered. A hidden pane is shown and
  // filled with evenWhenHidden set, because a hidden panel may only have recorded the font.
  if (!panel_ || font == nullptr || panel_->GetFont() != font) return;
  if (!IsPaneVisible()) {
    ShowPane(true, false, true);
    panel_->SetFont(font, 1, 1);
  }
  panel_->ShowClass(classIndex);
}

void CCollectFrame::OnGlyphChanged(const FONT* font, int32_t glyph) {
  if (panel_ && font != nullptr && panel_->GetFont() == font) panel_->OnGlyphChanged(glyph);
}
