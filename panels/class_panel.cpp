/*
 * Lists a font's classes, shows the chosen class's text and member glyphs, and edits both. A
 * class's kind comes from the first character of its name: kerning, metrics or OpenType. SetFont
 * reloads the kerning and metrics flag arrays and calls FillClassList, which stores each row's
 * class index as item data. Selecting a row goes through SelectClassRow to FillGlyphList, which
 * turns the class text into glyph rows. Edits to the glyph rows become text again in
 * RebuildClassText, ApplyClassText writes that text to the font, and ClassesChanged writes the
 * flags back and notifies the main window. kflags_ and mflags_ run parallel to font_->classes, so
 * every append, delete or reorder moves all three together.
 */
#include "panels/class_panel.h"

#include <algorithm>
#include <cstring>

#include "files/class_file.h"
#include "model/base/read_error.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/core/keyboard.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/core/text.h"
#include "platform/core/window.h"
#include "platform/gdi/gdi.h"
#include "platform/host/cmd_ui.h"
#include "platform/host/cursors.h"
#include "platform/host/dialog.h"
#include "platform/host/custom_draw.h"
#include "platform/host/menu.h"
#include "platform/host/message_box.h"
#include "platform/host/split_panes.h"
#include "platform/host/system_metrics.h"
#include "platform/host/virtual_keys.h"
#include "ui/class_glyphs_dlg.h"
#include "ui/context_menu.h"
#include "ui/msg_dialogs.h"
#include "ui/res_string.h"
#include "views/glyph/frame_profile.h"

namespace {

constexpr uint32_t kTextNoGlyphs = 56012;    // "No glyphs in this %sclass"
constexpr uint32_t kTextGlyphCount = 56013;  // "%d glyphs in this %sclass"
constexpr uint32_t kTextName = 56014;
constexpr uint32_t kTextControl = 56015;
constexpr uint32_t kTextRemoveClass = 56019;
constexpr uint32_t kTextRemoveQuestion = 56020;
constexpr uint32_t kTextDoNotAsk = 56021;
constexpr uint32_t kTextKerningWord = 56816;
constexpr uint32_t kTextMetricsWord = 56817;
constexpr uint32_t kMenuAddClass = 770;
constexpr uint32_t kMenuClassList = 771;

constexpr WPARAM kNotifyClassFileDropped = 2001;

// The class filter shared by every panel: 0 shows all classes, 1 kerning only, 2 metrics only and
// 3 OpenType only, as FillClassList applies it.
int32_t gClassFilter = 0;
// The "do not ask" option last chosen in RemoveClass; while it is nonzero, classes are removed
// without the question unless Ctrl is held.
int32_t gRemoveAnswer = 0;

// The high bit of GetKeyState is set while the key is down, at the time the current message was
// posted.
bool Held(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// The text with its first `pattern` replaced (the string table's %s and %d).
std::string Put(std::string text, const char* pattern, const std::string& value) {
  const size_t at = text.find(pattern);
  if (at != std::string::npos) text.replace(at, std::strlen(pattern), value);
  return text;
}

// UpdateCountLabel then replaces %d in the result, so the kind word goes in before the count.
std::string Format(uint32_t id, const std::string& text) { return Put(GetResString(id), "%s", text); }

}  // namespace

// References, so code outside this file can read and set the shared filter and removal answer.
int32_t& ClassFilterSetting() { return gClassFilter; }
int32_t& RemoveClassAnswer() { return gRemoveAnswer; }

// For example "_ab" is kerning and ".ab" is metrics; every other name, the empty one included, is
// OpenType.
ClassKind KindOfClassName(const std::string& name) {
  if (!name.empty() && name[0] == '_') return kClassKerning;
  if (!name.empty() && name[0] == '.') return kClassMetrics;
  return kClassOpenType;
}

// "_kern1: A B'" gives "_kern1". A text with no colon gives an empty name, not the whole text.
std::string ClassNamePart(const char* text) {
  if (text == nullptr) return {};
  const char* colon = std::strchr(text, ':');
  return colon != nullptr ? std::string(text, size_t(colon - text)) : std::string();
}

std::string CleanClassName(const std::string& name) {
  // Every byte at or below space, every byte at or above 128 and every listed sign becomes '_', so
  // "my class" becomes "my_class". '_' and '.' are not listed, so the kind prefixes survive.
  static const char kBad[] = "\"~!@#$%^&*()+-={}[]|;'\\<>?,/";
  std::string out = name;
  for (char& c : out) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b <= 32 || b >= 128 || std::strchr(kBad, c) != nullptr) c = '_';
  }
  return out;
}

// ---- the class list ----

bool CRearrangeDelListCtrl::OnDeleteKey() {
  // Delete goes through the panel's Remove button command, so it takes the same path as the
  // button, confirmation included. Focus then returns to the list.
  if (panel != nullptr) ::SendMessage(panel->GetSafeHwnd(), WM_COMMAND, CClassDlg::kRemoveButton, 0);
  SetFocus();
  return true;
}

// Each box is 11 pixels wide and starts `offset` pixels left of the row's right edge. Metrics rows
// have lsb at 57 (flag 0), width at 34 (1) and rsb at 11 (2). Kerning rows have left at 34 (0) and
// right at 11 (2), the same numbers ToggleFlag expects. With right 200 and x 170 on a kerning row,
// the box runs 166 to 177, so the result is 0. OpenType rows have no boxes and give -1.
int32_t CRearrangeDelListCtrl::FlagAt(ClassKind kind, int32_t x, int32_t right) {
  struct Box {
    int32_t offset, flag;
  };
  static const Box kMetrics[] = {{57, 0}, {34, 1}, {11, 2}};
  static const Box kKerning[] = {{34, 0}, {11, 2}};
  const Box* boxes = kind == kClassMetrics ? kMetrics : kKerning;
  const int32_t n = kind == kClassMetrics ? 3 : (kind == kClassKerning ? 2 : 0);
  for (int32_t k = 0; k < n; ++k) {
    const int32_t left = right - boxes[k].offset;
    if (x > left && x < left + 11) return boxes[k].flag;
  }
  return -1;
}

LRESULT CRearrangeDelListCtrl::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // A click on a box toggles that flag and is swallowed, so the row's selection stays. Any other
  // click reaches the base list.
  if ((message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) && panel != nullptr) {
    const POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    const int32_t row = HitTest(at);
    RECT r;
    if (row >= 0 && GetItemRect(row, &r, LVIR_BOUNDS)) {
      // The kind comes from the row's name text in column 0.
      const int32_t flag = FlagAt(KindOfClassName(GetItemText(row, 0)), at.x, r.right);
      if (flag >= 0) {
        panel->ToggleFlag(row, flag);
        return 0;
      }
    }
  }
  if (message == WM_SIZE && panel != nullptr) {
    // The base handles the resize first, so the new client width is in place before the widths are
    // computed from it.
    const LRESULT result = CRearrangeListCtrl::WindowProc(message, wparam, lparam);
    panel->ApplyPendingListWidth();
    panel->SetColumnWidths();
    return result;
  }
  if (message == WM_CONTEXTMENU && panel != nullptr) {
    // The assistance panels and the OpenType panel, run by the main window.
    POINT at{0, 0};
    GetCursorPos(&at);
    ShowContextMenu(kMenuClassList, 0, at.x, at.y, -1, CWnd::FromHandle(GetMainWindow()));
    return 0;
  }
  return CRearrangeListCtrl::WindowProc(message, wparam, lparam);
}

bool CRearrangeDelListCtrl::OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  if (message == WM_NOTIFY && panel != nullptr) {
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lparam);
    // The prepaint stages ask for item and then sub-item notifications, so the code below gets to
    // draw the column 1 cell.
    if (draw->nmcd.hdr.code == UINT(NM_CUSTOMDRAW)) {
      const DWORD stage = draw->nmcd.dwDrawStage;
      if (stage == CDDS_PREPAINT || stage == CDDS_ITEMPREPAINT) {
        *result = stage == CDDS_PREPAINT ? CDRF_NOTIFYITEMDRAW : CDRF_NOTIFYSUBITEMDRAW;
        return true;
      }
      if (stage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM) && draw->iSubItem == 1) {
        // The cell keeps the row's selection colour under the boxes.
        if ((draw->nmcd.uItemState & CDIS_SELECTED) != 0 && draw->nmcd.hdc != nullptr)
          FillRect(draw->nmcd.hdc, &draw->nmcd.rc, GetSysColorBrush(COLOR_HIGHLIGHT));
        // lItemlParam is the row's item data, meaning the class index set by FillClassList,
        // AddClass or ApplyListOrder.
        DrawFlagBoxes(draw->nmcd.hdc, draw->nmcd.rc, int32_t(draw->nmcd.lItemlParam));
        *result = CDRF_SKIPDEFAULT;
        return true;
      }
    }
  }
  return CRearrangeListCtrl::OnChildNotify(message, wparam, lparam, result);
}

void CRearrangeDelListCtrl::DrawFlagBoxes(HDC dc, const RECT& cell, int32_t cls) {
  const FONT* font = panel->GetFont();
  // The class index is checked against the font. The flag arrays are checked separately below
  // because they can be shorter.
  if (dc == nullptr || font == nullptr || cls < 0 || cls >= font->classes.count) return;
  const ClassKind kind = KindOfClassName(ClassNamePart(font->classes.data[cls]));
  if (kind == kClassOpenType) return;
  // If the flag array is too short for this class, the list stays empty and the cell is left with
  // only its background.
  std::vector<std::pair<int32_t, bool>> boxes;  // offset back from the right edge, checked
  if (kind == kClassKerning && cls < panel->KerningFlags().count) {
    const CLASS_KERNING_FLAGS& f = panel->KerningFlags().data[cls];
    boxes = {{34, f.left != 0}, {11, f.right != 0}};
  } else if (kind == kClassMetrics && cls < panel->MetricsFlags().count) {
    const CLASS_METRICS_FLAGS& f = panel->MetricsFlags().data[cls];
    boxes = {{57, f.lsb != 0}, {34, f.width != 0}, {11, f.rsb != 0}};
  }
  // This centres the box in the cell: for a cell from 20 to 40, top is (60 - 11) / 2 = 24 and the
  // box spans 24 to 35.
  const int32_t top = (cell.top + cell.bottom - 11) / 2;
  // Both brushes are made for each cell and deleted at the end of the call.
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  HBRUSH ink = CreateSolidBrush(GetSysColor(COLOR_WINDOWTEXT));
  for (const auto& [offset, checked] : boxes) {
    const int32_t left = cell.right - offset;
    RECT box{left, top, left + 11, top + 11};
    FillRect(dc, &box, white);
    FrameRect(dc, &box, ink);
    if (checked) {
      // A filled 5 by 5 square inset 3 pixels marks a set flag.
      RECT tick{left + 3, top + 3, left + 8, top + 8};
      FillRect(dc, &tick, ink);
    }
  }
  DeleteObject(white);
  DeleteObject(ink);
}

// ---- the panel ----

BEGIN_MESSAGE_MAP(CClassDlg, CPanelDlg)
  ON_WM_DESTROY()
  ON_BN_CLICKED(CClassDlg::kAddButton, CClassDlg::OnAddButton)
  ON_BN_CLICKED(CClassDlg::kRemoveButton, CClassDlg::OnRemoveButton)
  ON_BN_CLICKED(CClassDlg::kAcceptButton, CClassDlg::OnAcceptButton)
  ON_CBN_SELCHANGE(CClassDlg::kFilter, CClassDlg::OnFilterChanged)
  ON_NOTIFY(LVN_ITEMCHANGED, CClassDlg::kClassList, CClassDlg::OnClassRowChanged)
  ON_NOTIFY(LVN_ITEMCHANGED, CClassDlg::kGlyphList, CClassDlg::OnGlyphRowChanged)
  ON_NOTIFY(LVN_BEGINDRAG, CClassDlg::kGlyphList, CClassDlg::OnGlyphBeginDrag)
  ON_NOTIFY(LVN_COLUMNCLICK, CClassDlg::kGlyphList, CClassDlg::OnGlyphColumnClick)
  ON_COMMAND_RANGE(ID_NEW_METRICS_CLASS, ID_NEW_KERNING_CLASS, CClassDlg::OnNewClassKind)
  ON_COMMAND_RANGE(ID_CLASS_VIEW_ICON, ID_CLASSES_CLEAN_UP, CClassDlg::OnCommand)
  ON_UPDATE_COMMAND_UI_RANGE(ID_CLASS_VIEW_ICON, ID_CLASSES_CLEAN_UP, CClassDlg::OnUpdateCommand)
  ON_MESSAGE(QVFRAME_NOTIFY, CClassDlg::OnNotify)
END_MESSAGE_MAP()

CClassDlg::CClassDlg(CWnd* parent) : CPanelDlg(kTemplate, parent) {
  UseControl(kClassList, classList_);
  UseControl(kGlyphList, glyphList_);
  // The list calls back into the panel for flag toggles, the font, Delete and sizing.
  classList_.panel = this;
  // Opening a panel always resets the shared filter to show every class.
  gClassFilter = 0;
}

CClassDlg::~CClassDlg() = default;

BOOL CClassDlg::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  classList_.offered_kind = DRAGKIND_CLASS;
  classList_.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  // Columns are added only when the list has none, so a second init does not duplicate them.
  if (classList_.GetColumnCount() == 0) {
    classList_.InsertColumn(0, std::string(GetStringText(kTextName)).c_str(), 120);
    classList_.InsertColumn(1, std::string(GetStringText(kTextControl)).c_str(), 68);
  }
  glyphList_.InitColumns();
  if (auto* filter = Control<CComboBox>(kFilter)) filter->SetCurSel(gClassFilter);
  SetColumnWidths();
  m_initialized = 1;
  // The saved width is applied now, or held until the list has been laid out.
  RestoreListWidth();
  return TRUE;
}

// The list width is written on destroy and read back by RestoreListWidth.
void CClassDlg::OnDestroy() { SaveListWidth(); }

bool CClassDlg::Visible() const { return GetSafeHwnd() != nullptr && IsWindowVisible(GetSafeHwnd()); }

std::string CClassDlg::ClassText() const {
  const CWnd* field = GetSafeHwnd() != nullptr ? GetDlgItem(kText) : nullptr;
  return field != nullptr ? field->GetWindowText() : std::string();
}

void CClassDlg::SetClassText(const std::string& text) {
  if (CWnd* field = GetSafeHwnd() != nullptr ? GetDlgItem(kText) : nullptr) field->SetWindowText(text.c_str());
}

std::string CClassDlg::CountText() const {
  const CWnd* line = GetSafeHwnd() != nullptr ? GetDlgItem(kCount) : nullptr;
  return line != nullptr ? line->GetWindowText() : std::string();
}

void CClassDlg::SetCount(const std::string& text) {
  if (CWnd* line = GetSafeHwnd() != nullptr ? GetDlgItem(kCount) : nullptr) line->SetWindowText(text.c_str());
}

int32_t CClassDlg::Filter() const { return gClassFilter; }

void CClassDlg::SetFilter(int32_t filter) {
  // Out-of-range values are clamped, so 7 becomes 3. The rows are then refilled through
  // OnFilterChanged.
  gClassFilter = std::clamp(filter, 0, 3);
  if (auto* combo = Control<CComboBox>(kFilter)) combo->SetCurSel(gClassFilter);
  OnFilterChanged();
}

// Item data holds the class index into font_->classes. The result is -1 for a bad row or an index
// past the end of the array.
int32_t CClassDlg::RowClass(int32_t row) const {
  if (font_ == nullptr || row < 0 || row >= classList_.GetItemCount()) return -1;
  const int32_t cls = int32_t(classList_.GetItemData(row));
  return cls >= 0 && cls < font_->classes.count ? cls : -1;
}

// Names are compared with every class but the one at `except`. The first free name among name,
// name1, name2 and so on is returned: if "kern" and "kern1" are taken, the result is "kern2".
// font_ must be set.
std::string CClassDlg::UniqueName(const std::string& name, int32_t except) const {
  auto taken = [&](const std::string& candidate) {
    for (int32_t i = 0; i < font_->classes.count; ++i)
      if (i != except && ClassNamePart(font_->classes.data[i]) == candidate) return true;
    return false;
  };
  if (!taken(name)) return name;
  for (int32_t n = 1;; ++n)
    if (!taken(name + std::to_string(n))) return name + std::to_string(n);
}

// ---- showing a font ----

void CClassDlg::SetFont(FONT* font, int32_t force, int32_t evenWhenHidden) {
  // The same font without `force` changes nothing.
  if (font == font_ && force == 0) return;
  font_ = font;
  fontIndex_ = -1;
  if (font_ != nullptr)
    if (HWND main = GetMainWindow()) fontIndex_ = int32_t(::SendMessage(main, QVFONT_GETCURRENTINDEX, 0, 0));
  glyphList_.shown_font = fontIndex_;
  // A hidden panel only records the font. Its rows and flags stay as they are until a later forced
  // or visible call.
  if (evenWhenHidden == 0 && !Visible()) return;
  SetClassText("");
  // The flags are reloaded from the font, so their indices match font_->classes.
  kflags_.RemoveAll();
  mflags_.RemoveAll();
  glyphList_.Clear();
  if (font_ != nullptr) {
    font_->GetClassFlags(&kflags_);
    font_->GetClassMetricsFlags(&mflags_);
  }
  FillClassList(evenWhenHidden);
}

void CClassDlg::OnFontClosed(const FONT* font) {
  if (font != nullptr && font == font_) {
    font_ = nullptr;
    fontIndex_ = -1;
  }
}

void CClassDlg::FillClassList(int32_t evenWhenHidden) {
  // filling_ is set around the clear so the deselect notifications do not go through
  // SelectClassRow.
  filling_ = true;
  classList_.DeleteAllItems();
  filling_ = false;
  if (font_ == nullptr || (evenWhenHidden == 0 && !Visible())) {
    currentRow_ = -1;
    glyphList_.Clear();
    SetClassText("");
    UpdateCountLabel();
    return;
  }
  // The first row is the default. A row whose name equals the font's current class replaces it
  // below.
  currentRow_ = font_->classes.count == 0 ? -1 : 0;
  currentName_ = font_->current_class;
  filling_ = true;
  for (int32_t i = 0; i < font_->classes.count; ++i) {
    const std::string name = ClassNamePart(font_->classes.data[i]);
    const ClassKind kind = KindOfClassName(name);
    // Filtered-out classes get no row. Rows keep their font index in item data, so under a filter
    // the indices can have gaps.
    if ((gClassFilter == 1 && kind != kClassKerning) || (gClassFilter == 2 && kind != kClassMetrics) ||
        (gClassFilter == 3 && kind != kClassOpenType))
      continue;
    // The image index is the class kind.
    const int32_t row = classList_.InsertItem(classList_.GetItemCount(), name.c_str(), int32_t(kind));
    classList_.SetItemData(row, uintptr_t(i));
    if (!currentName_.empty() && name == currentName_) currentRow_ = row;
  }
  filling_ = false;
  // If classes exist but the filter hides them all, currentRow_ is 0 with no rows, so it becomes
  // -1 here.
  if (currentRow_ >= classList_.GetItemCount()) currentRow_ = classList_.GetItemCount() - 1;
  if (currentRow_ >= 0) {
    SelectRow(currentRow_);
  } else {
    SelectClassRow(-1);
  }
}

void CClassDlg::SelectOnly(int32_t row) {
  // One row at a time: the class list selects single rows.
  filling_ = true;
  // Rows are changed with filling_ set, so OnClassRowChanged ignores these state changes.
  for (int32_t other = 0; other < classList_.GetItemCount(); ++other)
    if (other != row && classList_.GetItemState(other, LVIS_SELECTED | LVIS_FOCUSED) != 0)
      classList_.SetItemState(other, 0, LVIS_SELECTED | LVIS_FOCUSED);
  if (row >= 0) classList_.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  filling_ = false;
}

void CClassDlg::SelectRow(int32_t row) {
  if (row < 0 || row >= classList_.GetItemCount()) return;
  SelectOnly(row);
  classList_.EnsureVisible(row, FALSE);
  // SelectClassRow is called here directly because the notifications were muted in SelectOnly.
  SelectClassRow(row);
}

void CClassDlg::SelectClassRow(int32_t row) {
  if (font_ == nullptr) return;
  currentRow_ = row;
  const int32_t cls = RowClass(row);
  if (cls < 0) {
    glyphList_.Clear();
    glyphList_.shown_class = -1;
    SetClassText("");
    currentName_.clear();
    // Clearing the font's current class makes the next FillClassList start from the first row.
    font_->current_class[0] = 0;
  } else {
    glyphList_.shown_class = cls;
    SetClassText(font_->classes.data[cls] != nullptr ? font_->classes.data[cls] : "");
    FillGlyphList();
  }
  UpdateCountLabel();
}

void CClassDlg::FillGlyphList() {
  glyphList_.Clear();
  // The glyph rows come from the text field, which is why SelectClassRow sets the text before
  // calling this.
  const std::string text = ClassText();
  currentName_ = ClassNamePart(text.c_str());
  if (text.empty() || font_ == nullptr) return;
  EXARRAY<int32_t> members;
  font_->InvalidateNameIndex();
  // key is the member position marked as key. OpenType classes never show a key.
  int32_t key = font_->GetClassMembers(&members, text.c_str());
  if (KindOfClassName(currentName_) == kClassOpenType) key = -1;
  // snprintf cuts a long name to fit the font's buffer.
  std::snprintf(font_->current_class, sizeof font_->current_class, "%s", currentName_.c_str());
  for (int32_t p = 0; p < members.count; ++p) glyphList_.AddGlyph(font_, members.data[p], p == key, p > 1000);
}

void CClassDlg::UpdateCountLabel() {
  if (font_ == nullptr) {
    SetCount("");
    return;
  }
  const ClassKind kind = KindOfClassName(currentName_);
  // OpenType classes get an empty word.
  const std::string word = kind == kClassKerning   ? GetResString(kTextKerningWord)
                           : kind == kClassMetrics ? GetResString(kTextMetricsWord)
                                                   : std::string();
  const int32_t n = glyphList_.GetItemCount();
  if (n == 0) {
    SetCount(Format(kTextNoGlyphs, word));
    return;
  }
  // For 5 glyphs, %s becomes the kind word and then %d becomes "5".
  SetCount(Put(Format(kTextGlyphCount, word), "%d", std::to_string(n)));
}

// ---- editing one class ----

void CClassDlg::ClassesChanged() {
  // The flags are stored before UpdateGlyphClasses runs, and the main window is told last.
  font_->SetClassFlags(kflags_);
  font_->SetClassMetricsFlags(mflags_);
  font_->SetModified(1);
  font_->kerning_modified = 1;
  font_->UpdateGlyphClasses();
  if (HWND main = GetMainWindow()) ::SendMessage(main, QVFONT_CHANGED, WPARAM(fontIndex_), 32);
}

void CClassDlg::AppendClass(const std::string& text) {
  // The copy goes into the font's array. RemoveClass frees it with StrFree.
  char* copy = StrDup(text.c_str());
  font_->classes.Append(&copy, 1);
  CLASS_KERNING_FLAGS k{};
  // keyGlyph -1 means the class has no key. Both flag arrays grow by one so they stay parallel to
  // the classes.
  k.keyGlyph = -1;
  CLASS_METRICS_FLAGS m{};
  m.keyGlyph = -1;
  kflags_.Append(&k, 1);
  mflags_.Append(&m, 1);
}

void CClassDlg::RebuildClassText() {
  if (font_ == nullptr) return;
  // The name is kept from the current text. Members come from the glyph rows in order, and the key
  // gets a trailing apostrophe, as in "A B' C".
  std::string name = ClassNamePart(ClassText().c_str());
  std::string members;
  for (int32_t row = 0; row < glyphList_.GetItemCount(); ++row) {
    if (!members.empty()) members += ' ';
    members += glyphList_.GetItemText(row, 0);
    if (RowIsKey(glyphList_.GetItemData(row))) members += '\'';
  }
  // An empty name becomes "class" plus the row number plus 1, or class1 when the font has no
  // classes, made unique.
  if (name.empty()) name = UniqueName("class" + std::to_string(font_->classes.count == 0 ? 1 : currentRow_ + 1), -1);
  const std::string text = name + ": " + members;
  currentName_ = name;
  SetClassText(text);
  // With no classes yet, the rebuilt text becomes the font's first class, shown in a new row whose
  // item data is 0.
  if (font_->classes.count == 0) {
    AppendClass(text);
    filling_ = true;
    const int32_t row = classList_.InsertItem(classList_.GetItemCount(), name.c_str(), int32_t(KindOfClassName(name)));
    classList_.SetItemData(row, 0);
    filling_ = false;
    ClassesChanged();
    currentRow_ = row;
    SelectOnly(row);
    classList_.EnsureVisible(row, FALSE);
  }
  UpdateCountLabel();
}

void CClassDlg::ApplyClassText(bool refresh) {
  if (font_ == nullptr) return;
  const std::string text = ClassText();
  // An empty text field removes the current class.
  if (text.empty()) {
    RemoveClass();
    return;
  }
  const int32_t cls = RowClass(currentRow_);
  if (cls < 0) return;
  // The name is the text before the first colon, or the whole text. rest keeps the colon and the
  // members, so "my kern: A B" is stored as "my_kern: A B".
  const size_t colon = text.find(':');
  const std::string typed = colon == std::string::npos ? text : text.substr(0, colon);
  const std::string rest = colon == std::string::npos ? std::string() : text.substr(colon);
  // Flags are found by name: a name another class has gets a number.
  const std::string name = UniqueName(CleanClassName(typed), cls);
  const std::string stored = name + rest;
  StrAssign(&font_->classes.data[cls], stored.c_str());
  ClassesChanged();
  currentName_ = name;
  // With refresh false, the text field, the row and the glyph rows are left as they are; only the
  // font is updated.
  if (refresh) {
    SetClassText(stored);
    classList_.SetItemText(currentRow_, 0, name.c_str());
    LVITEM item;
    item.mask = LVIF_IMAGE;
    item.iItem = currentRow_;
    // A rename can change the kind, so the row's icon is set again.
    item.iImage = int32_t(KindOfClassName(name));
    classList_.SetItem(&item);
    FillGlyphList();
    UpdateCountLabel();
  }
}

void CClassDlg::AddClass(int32_t glyph, char kind) {
  if (font_ == nullptr) return;
  std::string name;
  const GLYPH* g = font_->GetGlyph(glyph);
  // With Shift held and a named glyph, the name is '_' plus the glyph name, so glyph "A" gives
  // "_A", or "_A1" when that is taken.
  if (Held(VK_SHIFT) && g != nullptr && g->name != nullptr && g->name[0] != 0) {
    name = UniqueName(std::string("_") + g->name, -1);
  } else {
    // OnAddButton passes 0 for OpenType, so anything other than '_' or '.' uses the "class" stem.
    const char* stem = kind == '_' ? "_kern" : (kind == '.' ? ".mtrx" : "class");
    // The number after the class count, or the next one no class has.
    for (int32_t n = font_->classes.count + 1;; ++n) {
      name = stem + std::to_string(n);
      if (UniqueName(name, -1) == name) break;
    }
  }
  const std::string text = name + ": ";
  AppendClass(text);
  filling_ = true;
  const int32_t row = classList_.InsertItem(classList_.GetItemCount(), name.c_str(), int32_t(KindOfClassName(name)));
  // The new class is the last one in the font.
  classList_.SetItemData(row, uintptr_t(font_->classes.count - 1));
  filling_ = false;
  ClassesChanged();
  SetClassText(text);
  // SelectRow shows the new, empty class and its count.
  SelectRow(row);
}

void CClassDlg::RemoveClass() {
  if (font_ == nullptr) return;
  const int32_t cls = RowClass(currentRow_);
  if (cls < 0) return;
  // The question is asked when no answer is remembered or Ctrl is held. Cancel leaves everything
  // unchanged.
  if (gRemoveAnswer == 0 || Held(VK_CONTROL)) {
    CMsgDlg ask(this, IDD_MSG_ONE_OPTION);
    ask.m_text = Format(kTextRemoveClass, currentName_);
    ask.m_question = GetResString(kTextRemoveQuestion);
    ask.m_okText = GetResString(61344);
    ask.m_cancelText = GetResString(61345);
    ask.m_option1Text = GetResString(kTextDoNotAsk);
    ask.m_option1 = gRemoveAnswer;
    if (ask.DoModal() != IDOK) return;
    // The option is kept, so later removals skip the question.
    gRemoveAnswer = ask.m_option1;
  }
  const int32_t removedRow = currentRow_;
  filling_ = true;
  classList_.DeleteItem(removedRow);
  filling_ = false;
  // The text is freed before its slot is deleted.
  StrFree(&font_->classes.data[cls]);
  font_->classes.Delete(cls, 1);
  if (cls < kflags_.count) kflags_.Delete(cls, 1);
  if (cls < mflags_.count) mflags_.Delete(cls, 1);
  // Rows pointing past the removed class move down by one: removing class 2 turns data 3 and 4
  // into 2 and 3.
  for (int32_t row = 0; row < classList_.GetItemCount(); ++row) {
    const int32_t d = int32_t(classList_.GetItemData(row));
    if (d > cls) classList_.SetItemData(row, uintptr_t(d - 1));
  }
  ClassesChanged();
  // The row that now holds the removed position becomes current, or the new last row. It is -1
  // when the list is empty.
  currentRow_ = std::min(removedRow, classList_.GetItemCount() - 1);
  if (currentRow_ < 0) {
    SelectClassRow(-1);
  } else {
    SelectRow(currentRow_);
  }
  UpdateCountLabel();
}

void CClassDlg::ApplyListOrder() {
  if (font_ == nullptr) return;
  const int32_t n = classList_.GetItemCount();
  dragName_.clear();
  dragText_.clear();
  // Under a filter the rows are only some of the classes: their order says
  // nothing of the others, so the font's order stays and the rows come back.
  if (gClassFilter != 0 || n != font_->classes.count) {
    FillClassList(1);
    return;
  }
  // Fewer than two classes cannot be out of order.
  if (n < 2) return;
  std::vector<int32_t> order(static_cast<size_t>(n));
  std::vector<bool> seen(static_cast<size_t>(n), false);
  for (int32_t row = 0; row < n; ++row) {
    const int32_t d = int32_t(classList_.GetItemData(row));
    // Each class index must appear exactly once. Otherwise the rows are rebuilt from the font and
    // its order is kept.
    if (d < 0 || d >= n || seen[size_t(d)]) {
      FillClassList(1);
      return;
    }
    seen[size_t(d)] = true;
    order[size_t(row)] = d;
  }
  // The texts move with their flag records; none is freed or copied.
  std::vector<char*> texts(static_cast<size_t>(n));
  EXARRAY<CLASS_KERNING_FLAGS> k;
  EXARRAY<CLASS_METRICS_FLAGS> m;
  // Default records used when a flag array is shorter than the classes.
  CLASS_KERNING_FLAGS kz{};
  kz.keyGlyph = -1;
  CLASS_METRICS_FLAGS mz{};
  mz.keyGlyph = -1;
  for (int32_t row = 0; row < n; ++row) {
    const int32_t d = order[size_t(row)];
    texts[size_t(row)] = font_->classes.data[d];
    k.Append(d < kflags_.count ? &kflags_.data[d] : &kz, 1);
    m.Append(d < mflags_.count ? &mflags_.data[d] : &mz, 1);
  }
  // Rows holding data 2, 0, 1 make the classes old 2, 0, 1, and the rows' data becomes 0, 1, 2.
  for (int32_t row = 0; row < n; ++row) {
    font_->classes.data[row] = texts[size_t(row)];
    classList_.SetItemData(row, uintptr_t(row));
  }
  kflags_.Assign(&k);
  mflags_.Assign(&m);
  ClassesChanged();
}

// The flag numbers are FlagAt's. Kerning uses 0 for left and 2 for right and ignores other values.
void CClassDlg::ToggleFlag(int32_t row, int32_t flag) {
  const int32_t cls = RowClass(row);
  if (cls < 0) return;
  const ClassKind kind = KindOfClassName(ClassNamePart(font_->classes.data[cls]));
  if (kind == kClassKerning && cls < kflags_.count) {
    CLASS_KERNING_FLAGS& f = kflags_.data[cls];
    if (flag == 0) f.left = f.left ? 0 : 1;
    else if (flag == 2) f.right = f.right ? 0 : 1;
    else return;
    font_->SetClassFlags(kflags_);
    font_->kerning_modified = 1;
  } else if (kind == kClassMetrics && cls < mflags_.count) {
    CLASS_METRICS_FLAGS& f = mflags_.data[cls];
    // Flag 0 is lsb, 1 is width, and any other value is rsb.
    int32_t* value = flag == 0 ? &f.lsb : (flag == 1 ? &f.width : &f.rsb);
    *value = *value ? 0 : 1;
    // The three may not all be set.
    if (f.lsb && f.width && f.rsb) {
      // With lsb and width set, setting rsb clears lsb. Setting lsb or width while the other two
      // are set clears rsb.
      if (flag == 2) f.lsb = 0;
      else f.rsb = 0;
    }
    font_->SetClassMetricsFlags(mflags_);
  } else {
    return;
  }
  // ClassesChanged is not used here, so a flag toggle does not run UpdateGlyphClasses.
  font_->SetModified(1);
  classList_.Invalidate();
  if (HWND main = GetMainWindow()) ::SendMessage(main, QVFONT_CHANGED, WPARAM(fontIndex_), 32);
}

void CClassDlg::RemoveSelectedGlyphs() {
  if (font_ == nullptr) return;
  int32_t last = -1;
  // Going backwards keeps the rows still to visit at their indices. last ends up as the highest
  // deleted row.
  for (int32_t row = glyphList_.GetItemCount() - 1; row >= 0; --row)
    if (glyphList_.GetItemState(row, LVIS_SELECTED) != 0) {
      glyphList_.DeleteItem(row);
      if (last < 0) last = row;
    }
  RebuildClassText();
  ApplyClassText(true);
  // Selection moves to the row that took the highest deleted position, or to the new last row.
  const int32_t row = std::min(last, glyphList_.GetItemCount() - 1);
  if (row >= 0) {
    glyphList_.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    glyphList_.EnsureVisible(row, FALSE);
  }
}

void CClassDlg::MoveGlyphsFromSource(const CCollectListCtrl* source) {
  // Only glyphs dragged from this same font are taken. OnGlyphBeginDrag records the font.
  if (font_ == nullptr || source == nullptr || source->drag_font != fontIndex_) return;
  const int32_t cls = source->drag_class;
  // A drop back onto the class the glyphs came from leaves that class as it is.
  if (cls < 0 || cls >= font_->classes.count || cls == RowClass(currentRow_)) return;
  const char* text = font_->classes.data[cls];
  if (text == nullptr) return;
  // The source class keeps its members but the dragged glyphs, one each.
  EXARRAY<int32_t> members;
  font_->InvalidateNameIndex();
  const int32_t key = font_->GetClassMembers(&members, text);
  std::vector<int32_t> dragged = source->DraggedGlyphs();
  std::string kept;
  for (int32_t p = 0; p < members.count; ++p) {
    // Each dragged glyph removes one occurrence: dragging one A out of "A A B" leaves "A B".
    auto hit = std::find(dragged.begin(), dragged.end(), members.data[p]);
    if (hit != dragged.end()) {
      dragged.erase(hit);
      continue;
    }
    const GLYPH* g = font_->GetGlyph(members.data[p]);
    // Members with no glyph or no name are dropped from the rewritten text.
    if (g == nullptr || g->name == nullptr) continue;
    if (!kept.empty()) kept += ' ';
    kept += g->name;
    // The key keeps its apostrophe, except in OpenType classes.
    if (p == key && KindOfClassName(ClassNamePart(text)) != kClassOpenType) kept += '\'';
  }
  // This method rewrites only the source class's text and does not call ClassesChanged itself.
  StrAssign(&font_->classes.data[cls], (ClassNamePart(text) + ": " + kept).c_str());
}

// ---- notifications ----

LRESULT CClassDlg::OnNotify(WPARAM code, LPARAM argument) {
  switch (code) {
    case kNotifyClassFileDropped:
      if (argument != 0 && font_ != nullptr) {
        // After loading the file, a forced SetFont reloads the flags and rows.
        OpenClassFile(reinterpret_cast<const char*>(argument));
        SetFont(font_, 1, 0);
      }
      return 0;
    case kNotifyRowMoved:
      ApplyListOrder();
      {
        // The moved class stays current, wherever its row is now.
        int32_t row = int32_t(argument);
        // Without a filter, ApplyListOrder left the rows in place, so the moved row can be
        // selected.
        if (gClassFilter == 0 && row >= 0 && row < classList_.GetItemCount()) SelectRow(row);
      }
      return 0;
    case kNotifyRowDragBegan: {
      const int32_t cls = RowClass(classList_.DraggedRow());
      if (cls >= 0) {
        // The dragged class's text and name are held until ApplyListOrder clears them.
        dragText_ = font_->classes.data[cls] != nullptr ? font_->classes.data[cls] : "";
        dragName_ = ClassNamePart(font_->classes.data[cls]);
      }
      return 0;
    }
    case kNotifyAddGlyph: {
      if (font_ == nullptr) return 0;
      // The first glyph added to an empty list becomes the key when Shift is held or the class is
      // not OpenType.
      const bool keyed = glyphList_.GetItemCount() == 0 &&
                         (Held(VK_SHIFT) || KindOfClassName(currentName_) != kClassOpenType);
      glyphList_.AddGlyph(font_, int32_t(argument), keyed ? 1 : 0, 0);
      return 0;
    }
    case kNotifyRemoveSelected: RemoveSelectedGlyphs(); return 0;
    case kNotifyDropEnded:
      RebuildClassText();
      ApplyClassText(false);
      UpdateCountLabel();
      return 0;
    case kNotifyDropBegins:
      if (font_ == nullptr) return 0;
      // Alt, or a font with no classes, starts a new class before the drop, with the "class" stem
      // or the Shift glyph name. Ctrl empties the glyph rows so the drop replaces the members.
      if (Held(VK_MENU) || font_->classes.count == 0) AddClass(int32_t(argument), 0);
      else if (Held(VK_CONTROL)) glyphList_.Clear();
      return 0;
    case kNotifyMoveFromSource:
      MoveGlyphsFromSource(reinterpret_cast<const CCollectListCtrl*>(argument));
      return 0;
    case kNotifyOpenGlyph:
      if (font_ != nullptr)
        if (HWND main = GetMainWindow()) ::SendMessage(main, QVGLYPH_EDIT, WPARAM(argument), LPARAM(fontIndex_));
      return 0;
    default: return 0;
  }
}

void CClassDlg::OnClassRowChanged(NMHDR* header, LRESULT* result) {
  *result = 0;
  auto* change = reinterpret_cast<NMLISTVIEW*>(header);
  // Changes made by the code itself, and item-less changes, are ignored. Only a row that has just
  // become selected acts.
  if (filling_ || change->iItem < 0) return;
  if ((change->uNewState & LVIS_SELECTED) != 0 && (change->uOldState & LVIS_SELECTED) == 0) {
    SelectOnly(change->iItem);
    SelectClassRow(change->iItem);
  }
}

void CClassDlg::OnGlyphRowChanged(NMHDR* header, LRESULT* result) {
  *result = 0;
  auto* change = reinterpret_cast<NMLISTVIEW*>(header);
  // Only with Ctrl held does selecting a glyph row show that glyph in the main window.
  if (change->iItem < 0 || font_ == nullptr || !Held(VK_CONTROL)) return;
  if ((change->uNewState & LVIS_SELECTED) != 0 && (change->uOldState & LVIS_SELECTED) == 0)
    if (HWND main = GetMainWindow())
      ::SendMessage(main, QVWINDOW_SETGLYPH, WPARAM(glyphList_.RowGlyphAt(change->iItem)), 0);
}

void CClassDlg::OnGlyphBeginDrag(NMHDR* header, LRESULT* result) {
  *result = 0;
  auto* drag = reinterpret_cast<NMLISTVIEW*>(header);
  // The drag records the font and class so a drop elsewhere can take the glyphs out of this class
  // in MoveGlyphsFromSource.
  glyphList_.drag_font = fontIndex_;
  glyphList_.drag_class = RowClass(currentRow_);
  glyphList_.BeginDrag(drag->ptAction);
}

void CClassDlg::OnGlyphColumnClick(NMHDR* header, LRESULT* result) {
  *result = 0;
  auto* click = reinterpret_cast<NMLISTVIEW*>(header);
  // The sort is followed by a rebuild so the text lists members in the new order. The font changes
  // only when that text is applied.
  glyphList_.SortByColumn(font_, click->iSubItem);
  RebuildClassText();
}

void CClassDlg::OnFilterChanged() {
  // The combo's index is clamped into the filter range, so no selection (-1) becomes 0.
  if (auto* combo = Control<CComboBox>(kFilter)) gClassFilter = std::clamp(combo->GetCurSel(), 0, 3);
  FillClassList(1);
  SetColumnWidths();
}

void CClassDlg::SetColumnWidths() {
  if (classList_.GetSafeHwnd() == nullptr || classList_.GetFace() == nullptr || classList_.GetColumnCount() < 2)
    return;
  // The control column is 36 wide for kerning (boxes at 34 and 11), 0 for OpenType, and 68
  // otherwise for the three metrics boxes.
  const int32_t control = gClassFilter == 1 ? 36 : gClassFilter == 3 ? 0 : 68;
  RECT r{0, 0, 0, 0};
  classList_.GetClientRect(&r);
  // The name column takes the rest, less the scroll bar and 4, but never under 60. With a client
  // width of 250, a 17-pixel scroll bar and 68: 250 - 17 - 4 - 68 = 161.
  const int32_t name = std::max(60, int32_t(r.right - r.left) - GetSystemMetrics(SM_CXVSCROLL) - 4 - control);
  classList_.SetColumnWidth(0, name);
  classList_.SetColumnWidth(1, control);
}

int32_t CClassDlg::ListWidth() { return GetSplitPaneSize(&classList_); }

void CClassDlg::SetListWidth(int32_t width) {
  if (width > 0 && SetSplitPaneSize(&classList_, width)) SetColumnWidths();
}

namespace {
constexpr const char* kListWidthKey = "ClassListWidth";
}  // namespace

void CClassDlg::RestoreListWidth() {
  const int32_t present = ListWidth();
  // If nothing is saved, the present width is kept.
  const int32_t saved = GetGeneralInt(kListWidthKey, present);
  pendingListWidth_ = 0;
  // When the list has no width yet, the value waits in pendingListWidth_ until WM_SIZE calls
  // ApplyPendingListWidth.
  if (present > 0)
    SetListWidth(saved);
  else
    pendingListWidth_ = saved;
}

void CClassDlg::ApplyPendingListWidth() {
  if (ListWidth() <= 0) return;
  // Once laid out, the glyph column takes what the panel gains or loses.
  if (!listWidthKept_) listWidthKept_ = KeepSplitPaneSize(&classList_);
  const int32_t width = pendingListWidth_;
  if (width <= 0) return;
  // The pending width is cleared before use, so it is applied once.
  pendingListWidth_ = 0;
  SetListWidth(width);
}

void CClassDlg::SaveListWidth() {
  const int32_t width = ListWidth();
  if (width > 0) WriteGeneralInt(kListWidthKey, width);
}

void CClassDlg::OnAddButton() {
  // add_kind is '_', '.' or 'o' once a kind has been chosen from the menu, or 0 before that. After
  // the first choice, the button adds that kind at once.
  if (add_kind != 0) {
    AddClass(-1, add_kind == 'o' ? 0 : add_kind);
    return;
  }
  // No kind chosen yet: the button offers its menu.
  CMenu menu;
  if (!menu.LoadMenu(kMenuAddClass)) return;
  if (CMenu* popup = menu.GetSubMenu(0)) {
    RECT r{0, 0, 0, 0};
    if (CWnd* b = GetDlgItem(kAddButton)) b->GetWindowRect(&r);
    // The menu opens under the button's bottom-left corner.
    popup->TrackPopupMenu(0, r.left, r.bottom, this);
  }
}

void CClassDlg::OnRemoveButton() { RemoveClass(); }

void CClassDlg::OnAcceptButton() { ApplyClassText(true); }

void CClassDlg::OnNewClassKind(UINT id) {
  // Any id in the range that is neither kerning nor metrics gives 'o', which means OpenType.
  add_kind = id == ID_NEW_KERNING_CLASS ? '_' : (id == ID_NEW_METRICS_CLASS ? '.' : 'o');
  OnAddButton();
}

void CClassDlg::ShowClass(int32_t classIndex) {
  for (int32_t row = 0; row < classList_.GetItemCount(); ++row)
    if (int32_t(classList_.GetItemData(row)) == classIndex) {
      SelectRow(row);
      return;
    }
}

void CClassDlg::OnGlyphChanged(int32_t glyph) { glyphList_.UpdateGlyph(font_, glyph); }

BOOL CClassDlg::PreTranslateMessage(MSG* message) {
  if (message->message != WM_KEYDOWN) return CPanelDlg::PreTranslateMessage(message);
  const HWND focus = ::GetFocus();
  // Enter in the text field applies the typed text. In the glyph list it first rebuilds the text
  // from the rows.
  const bool inText = GetDlgItem(kText) != nullptr && focus == GetDlgItem(kText)->GetSafeHwnd();
  const bool inGlyphs = focus == glyphList_.GetSafeHwnd();
  auto enter = [&] {
    if (inGlyphs) RebuildClassText();
    if (inText || inGlyphs) ApplyClassText(true);
  };
  if (message->wParam == WPARAM(VK_RETURN)) {
    enter();
    // Enter is always consumed, even when focus is elsewhere, so the dialog does not act on it.
    return TRUE;
  }
  // Ctrl+PageUp or Ctrl+PageDown applies the edit, moves to the previous or next row and focuses
  // the text field. At either end the key passes on.
  if (Held(VK_CONTROL) && (message->wParam == WPARAM(VK_PRIOR) || message->wParam == WPARAM(VK_NEXT))) {
    const int32_t step = message->wParam == WPARAM(VK_PRIOR) ? -1 : 1;
    const int32_t row = currentRow_ + step;
    if (currentRow_ >= 0 && row >= 0 && row < classList_.GetItemCount()) {
      enter();
      SelectRow(row);
      if (CWnd* text = GetDlgItem(kText)) text->SetFocus();
      return TRUE;
    }
  }
  return CPanelDlg::PreTranslateMessage(message);
}
