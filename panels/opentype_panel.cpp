/*
 * Shows the font's OpenType feature code in a panel with a feature list, a code editor for the
 * selected feature and a prefix editor for the text kept before all features. SetFont fills the
 * list from the font's layout; each item's data is an index into feature_texts, so list order and
 * storage order can differ until a row move makes them agree. Selecting an item loads that
 * feature's text into the code editor, and every edit the user makes in either editor is written
 * straight back to the layout and marks the font modified. suppress_ is set around every change
 * the panel makes to its own controls, so those changes are not taken for user edits or
 * selections. The editor subclass handles drag and drop of glyphs and classes, Ctrl+R, and the
 * click that locates a glyph or class.
 */
#include "panels/opentype_panel.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "files/metrics_data.h"
#include "model/base/read_error.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/layout/ot_data.h"
#include "model/text/line_separators.h"
#include "panels/feature_code.h"
#include "platform/core/file_helpers.h"
#include "platform/core/keyboard.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/core/window.h"
#include "platform/host/cmd_ui.h"
#include "platform/host/menu.h"
#include "platform/host/message_box.h"
#include "views/font/drag_wnd.h"
#include "ui/res_string.h"

namespace {

constexpr uint32_t kTextName = 56014;
constexpr uint32_t kTextAskReset = 56510;
constexpr uint32_t kTextAskReplace = 56511;
constexpr uint32_t kMenuOpenType = 485;
constexpr WPARAM kNotifyShowClass = 22;
constexpr WPARAM kQueryGlyphIndex = 1004;
// SetFeatureName copies at most this many bytes and writes the terminator at index n, so index 63
// is the last byte it can write.
constexpr int32_t kRememberedName = 63;  // the font keeps the current feature's name in 64 bytes

// Feature texts are kept with line feeds only.
std::string LineFeeds(const std::string& text) {
  // A null result from the conversion falls back to the text unchanged.
  const std::unique_ptr<char[]> converted = ConvertLineSeparators(text.c_str(), "\n");
  return converted != nullptr ? std::string(converted.get()) : text;
}

// Only the Yes button counts as consent; closing the box counts as No.
bool Ask(uint32_t text) { return AfxMessageBox(GetResString(text).c_str(), MB_YESNO | MB_ICONEXCLAMATION) == IDYES; }

}  // namespace

// The editors -----------------------------------------------------------------

bool CMyRichEditCtrl::FindNextElsewhere(const std::string& text, uint32_t flags, int32_t* found) {
  // Only the code editor searches across features; the prefix editor always reports nothing found.
  if (panel == nullptr || this != &panel->CodeEditor()) return false;
  return panel->FindInOtherFeatures(text, flags, found);
}

bool CMyRichEditCtrl::OnFaceControlChar(UINT ch) {
  // Other characters return false and are left to the editor.
  if (ch != 18 || panel == nullptr) return false;  // Ctrl+R compiles
  panel->SendMessage(WM_COMMAND, ID_OT_COMPILE, 0);
  return true;
}

bool CMyRichEditCtrl::OnFaceRightButton(UINT flags, POINT point) {
  // The caret is moved to the click first so that GetWordAtCursor reads the word under the
  // pointer, not the old selection.
  if ((flags & (MK_CONTROL | MK_LBUTTON)) == 0 || panel == nullptr) return false;
  SetFocus();
  const int32_t at = CharFromPos(point);
  SetSel(at, at);
  panel->SetLastFocus(this);
  panel->LocateGlyphOrClass(*this);
  return true;
}

LRESULT CMyRichEditCtrl::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SETFOCUS:
      if (panel != nullptr) panel->SetLastFocus(this);
      break;
    case QVDRAG_QUERY: {
      const auto kind = int32_t(wparam);
      // Any drag kind whose value lies from DRAGKIND_CELLS to DRAGKIND_CLASS is accepted.
      return kind >= DRAGKIND_CELLS && kind <= DRAGKIND_CLASS ? QVDRAG_ACCEPT : 0;
    }
    case QVDRAG_ENTER:
    case QVDRAG_LEAVE: return 0;
    case QVDRAG_OVER:
      // The caret follows the pointer during the drag so that ReplaceSel in OnDrop inserts at the
      // drop point.
      if (const auto* at = reinterpret_cast<const POINT*>(lparam)) {
        const int32_t position = CharFromPos(*at);
        SetSel(position, position);
      }
      return 0;
    // The source arrives here, before the drop; OnDrop does nothing while it is zero.
    case QVDRAG_END: dropSource_ = lparam; return 0;
    case QVDRAG_DROP:
      // Ctrl or Alt picks the expanded form for a dropped class.
      OnDrop(int32_t(wparam), lparam, (GetKeyState(VK_CONTROL) & 0x8000) != 0 || (GetKeyState(VK_MENU) & 0x8000) != 0);
      return 0;
    default: break;
  }
  return CRichEditCtrl::WindowProc(message, wparam, lparam);
}

// Turns the drop into text and replaces the selection with it; on any early return dropSource_ is
// kept, otherwise it is cleared after the insertion.
void CMyRichEditCtrl::OnDrop(int32_t kind, LPARAM param, bool ctrlOrAlt) {
  if (dropSource_ == 0) return;
  const LPARAM source = dropSource_;
  CWnd* window = DragSourceWindow(source);
  HWND main = GetMainWindow();
  // The source window is asked for its font index and the main window for that font; if either
  // step fails sourceFont stays null and every name comes out empty.
  const LRESULT fontIndex = window != nullptr ? ::SendMessage(window->GetSafeHwnd(), QVWINDOW_GETFONT, 0, 0) : -1;
  const FONT* sourceFont = main != nullptr && fontIndex >= 0
                               ? reinterpret_cast<const FONT*>(::SendMessage(main, QVFONT_GET, WPARAM(fontIndex), 0))
                               : nullptr;
  const auto nameOf = [&](int32_t glyph) {
    const GLYPH* g = sourceFont != nullptr ? sourceFont->GetGlyph(glyph) : nullptr;
    return g != nullptr && g->name != nullptr ? std::string(g->name) : std::string();
  };
  std::string text;
  if (kind == DRAGKIND_GLYPH) {
    text = "<testing text>";
  } else if (kind == DRAGKIND_CLASS) {
    const FONT* font = panel != nullptr ? panel->GetFont() : nullptr;
    // param is an index into the panel font's class list, whose entries read "name: members".
    if (font == nullptr || param < 0 || param >= font->classes.count || font->classes.data[param] == nullptr) return;
    const std::string_view definition = font->classes.data[param];
    const size_t colon = definition.find(':');
    if (colon == std::string_view::npos || colon + 1 >= definition.size()) return;
    // With Ctrl or Alt the members are listed: "vowels: a, e i" becomes "[a e i ]", as separators
    // are skipped and each member gets a trailing space.
    if (ctrlOrAlt) {
      text = "[";
      size_t at = colon + 1;
      while (at < definition.size()) {
        const size_t end = std::min(definition.find_first_of(", ;\t\n\r'", at), definition.size());
        if (end > at) text += std::string(definition.substr(at, end - at)) + " ";
        at = end + 1;
      }
      text += "]";
    } else {
      // Without them the class is referenced by name: "vowels: a, e i" becomes "@vowels ".
      text = "@" + std::string(definition.substr(0, colon)) + " ";
    }
  } else if (kind == DRAGKIND_CELLS || kind == DRAGKIND_CLASSGLYPHS) {
    const LRESULT count = AskDragSource(source, DRAGINFO_COUNT, 0);
    if (count <= 0) return;  // the source stays for a drop that brings something
    std::vector<std::string> names;
    if (kind == DRAGKIND_CELLS) {
      const LRESULT first = AskDragSource(source, DRAGINFO_FIRST, 0);
      const LRESULT last = AskDragSource(source, DRAGINFO_LAST, 0);
      // Cells from first to last are walked and only selected ones are kept, each mapped to a
      // glyph through the source font.
      for (LRESULT cell = first; sourceFont != nullptr && cell >= 0 && cell <= last; ++cell)
        if (AskDragSource(source, DRAGINFO_ISSELECTED, cell) != 0)
          names.push_back(nameOf(sourceFont->CellToGlyph(int32_t(cell))));
    } else {
      // For class glyphs DRAGINFO_FIRST is asked with each position k in turn.
      for (LRESULT k = 0; k < count; ++k) names.push_back(nameOf(int32_t(AskDragSource(source, DRAGINFO_FIRST, k))));
    }
    std::string joined;
    for (const std::string& name : names)
      if (!name.empty()) joined += (joined.empty() ? "" : " ") + name;
    if (joined.empty()) return;
    // The brackets depend on the source's count, not on how many names survived.
    if (count > 1) {
      text = "[" + joined + "]";
    } else {
      int32_t from = 0, to = 0;
      GetSel(&from, &to);
      const std::string all = GetText();
      // A single name dropped just before a semicolon gets no trailing space.
      const bool beforeSemicolon = size_t(to) < all.size() && all[size_t(to)] == ';';
      text = beforeSemicolon ? joined : joined + " ";
    }
  } else {
    return;
  }
  ReplaceSel(text.c_str());
  dropSource_ = 0;
}

// The panel -------------------------------------------------------------------

BEGIN_MESSAGE_MAP(COpenTypeDlg, CPanelDlg)
  ON_EN_CHANGE(COpenTypeDlg::kCodeEditor, COpenTypeDlg::OnCodeChanged)
  ON_EN_CHANGE(COpenTypeDlg::kPrefixEditor, COpenTypeDlg::OnPrefixChanged)
  ON_NOTIFY(LVN_ITEMCHANGED, COpenTypeDlg::kFeatureList, COpenTypeDlg::OnItemChanged)
  ON_COMMAND_RANGE(COpenTypeDlg::kAddButton, COpenTypeDlg::kRemoveButton, COpenTypeDlg::OnCommand)
  ON_COMMAND_RANGE(ID_OT_COMPILE_KEY, ID_OT_COMPILE_STORE, COpenTypeDlg::OnCommand)
  ON_UPDATE_COMMAND_UI_RANGE(ID_OT_COMPILE_KEY, ID_OT_COMPILE_STORE, COpenTypeDlg::OnUpdateCommand)
  ON_MESSAGE(QVFRAME_NOTIFY, COpenTypeDlg::OnNotify)
END_MESSAGE_MAP()

COpenTypeDlg::COpenTypeDlg(CWnd* parent) : CPanelDlg(kTemplate, parent) {
  UseControl(kFeatureList, list_);
  UseControl(kCodeEditor, code_);
  UseControl(kPrefixEditor, prefix_);
  // The editors call back into the panel through this pointer for searching, compiling and
  // locating.
  code_.panel = this;
  prefix_.panel = this;
}

COpenTypeDlg::~COpenTypeDlg() = default;

BOOL COpenTypeDlg::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  list_.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  // The column is added only once, so a second initialization does not add another.
  if (list_.GetColumnCount() == 0) list_.InsertColumn(0, std::string(GetStringText(kTextName)).c_str(), 80);
  for (CMyRichEditCtrl* editor : {&code_, &prefix_}) editor->SetColoring(ColorFeatureCodeLine);
  m_initialized = 1;
  return TRUE;
}

OT_DATA* COpenTypeDlg::Layout() const { return font_ != nullptr ? font_->layout : nullptr; }

// Creates the layout on first need; the font holds it and DeleteLayout frees it and nulls the
// pointer.
OT_DATA* COpenTypeDlg::MakeLayout() {
  if (font_ == nullptr) return nullptr;
  if (font_->layout == nullptr) font_->layout = new OT_DATA;
  return font_->layout;
}

void COpenTypeDlg::DeleteLayout() {
  if (font_ == nullptr || font_->layout == nullptr) return;
  delete font_->layout;
  font_->layout = nullptr;
}

void COpenTypeDlg::Changed() {
  if (font_ != nullptr) font_->SetModified(1);
}

// The panel keeps the full name; the font's copy is cut to 63 bytes and terminated.
void COpenTypeDlg::SetFeatureName(const std::string& name) {
  featureName_ = name;
  if (font_ == nullptr) return;
  const size_t n = std::min<size_t>(name.size(), kRememberedName);
  std::memcpy(font_->current_feature, name.data(), n);
  font_->current_feature[n] = 0;
}

// Maps a list item to its feature index, or -1 when there is no layout or the item or its index is
// out of range.
int32_t COpenTypeDlg::FeatureOfItem(int32_t item) const {
  const OT_DATA* layout = Layout();
  if (layout == nullptr || item < 0 || item >= list_.GetItemCount()) return -1;
  const auto feature = int32_t(list_.GetItemData(item));
  return feature >= 0 && feature < layout->feature_texts.count ? feature : -1;
}

int32_t COpenTypeDlg::ItemOfFeature(int32_t feature) const {
  for (int32_t item = 0; item < list_.GetItemCount(); ++item)
    if (int32_t(list_.GetItemData(item)) == feature) return item;
  return -1;
}

// current_ is set even when item is out of range, so callers can record -1 for an empty list.
void COpenTypeDlg::MakeCurrent(int32_t item) {
  current_ = item;
  if (item < 0 || item >= list_.GetItemCount()) return;
  const bool was = suppress_;
  // The previous flag is restored, so a caller that already suppresses stays suppressed.
  suppress_ = true;  // the selection notice must not reload what the caller loads
  list_.SetItemState(-1, 0, LVIS_SELECTED);
  list_.SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  list_.EnsureVisible(item, FALSE);
  suppress_ = was;
}

// Rebuilds the list from the layout; force 1 rebuilds the same font after its layout was replaced.
// The remembered name picks the current item: with tags kern and liga and "liga" remembered,
// current_ is 1; with no match it stays 0.
void COpenTypeDlg::SetFont(FONT* font, int32_t force) {
  if (font == font_ && force == 0) return;
  font_ = font;
  suppress_ = true;
  list_.DeleteAllItems();
  suppress_ = false;
  current_ = 0;
  // strnlen bounds the read to the 64-byte buffer when it holds no terminator.
  featureName_ = font_ != nullptr ? std::string(font_->current_feature, strnlen(font_->current_feature, 64)) : "";
  if (OT_DATA* layout = Layout()) {
    for (int32_t i = 0; i < layout->feature_texts.count; ++i) {
      const OT_FEATURE_INFO* info = layout->feature_texts.data[i];
      // Tags are read as at most four bytes, terminated or not.
      const std::string tag(info->tag, strnlen(info->tag, 4));
      list_.InsertItem(i, tag.c_str());
      list_.SetItemData(i, uintptr_t(i));
      if (!featureName_.empty() && tag == featureName_) current_ = i;
    }
  }
  MakeCurrent(current_);
  SelectFeature(current_);
  ShowPrefix();
}

// Only the pointer is dropped; the list and editors keep what they show.
void COpenTypeDlg::OnFontClosed(const FONT* font) {
  if (font == nullptr || font != font_) return;
  font_ = nullptr;
}

void COpenTypeDlg::SelectFeature(int32_t item) {
  // The name is cleared first so an invalid item leaves no stale name in the font.
  SetFeatureName("");
  const int32_t feature = FeatureOfItem(item);
  if (feature < 0) {
    PutEditorText("", code_);
    return;
  }
  current_ = item;
  SetFeatureName(list_.GetItemText(item, 0));
  std::string text;
  Layout()->WriteFeature(text, feature);
  PutEditorText(text, code_);
}

// Sets an editor's text without it being stored back, and empties its undo buffer so undo cannot
// bring back text from another feature.
void COpenTypeDlg::PutEditorText(const std::string& text, CMyRichEditCtrl& editor) {
  const bool was = suppress_;
  suppress_ = true;
  editor.SetWindowText(LineFeeds(text).c_str());
  editor.SetSel(0, 0);
  editor.EmptyUndoBuffer();
  suppress_ = was;
}

void COpenTypeDlg::ShowPrefix() {
  OT_DATA* layout = Layout();
  if (layout == nullptr) {
    PutEditorText("", code_);
    PutEditorText("", prefix_);
    return;
  }
  std::string text;
  layout->WritePrefix(text);
  PutEditorText(text, prefix_);
}

// Writes an editor back to the layout: -1 means the prefix editor, anything else a list item whose
// text goes from the code editor into that feature.
void COpenTypeDlg::StoreEditorText(int32_t item) {
  if (item == -1) {
    OT_DATA* layout = MakeLayout();
    if (layout == nullptr) return;
    const std::string text = LineFeeds(prefix_.GetText());
    StrFree(&layout->prefix_text);
    if (!text.empty()) {
      layout->prefix_text = StrDup(text.c_str());
    } else if (layout->feature_texts.count == 0 && layout->features.count == 0 && layout->lookups.count == 0) {
      // Only a layout with nothing left in it goes; the list and the editors
      // read it through the font, so nothing is left pointing at it.
      DeleteLayout();
    }
    // The font is marked modified even when the layout was just deleted.
    Changed();
    return;
  }
  const int32_t feature = FeatureOfItem(item);
  if (feature < 0) return;
  const std::string text = LineFeeds(code_.GetText());
  OT_FEATURE_INFO* info = Layout()->feature_texts.data[feature];
  // When the text names a tag, the stored tag, the list label and the remembered name all follow
  // it.
  if (std::string tag; FeatureTagOfText(text, &tag)) {
    std::memset(info->tag, 0, sizeof info->tag);
    std::memcpy(info->tag, tag.data(), tag.size());
    list_.SetItemText(item, 0, tag.c_str());
    SetFeatureName(tag);
  }
  info->SetText(text.c_str());
  Changed();
}

// After a row move, makes feature_texts follow the list order and resets each item's data to its
// position: items holding 2, 0, 1 reorder the texts to old 2, old 0, old 1 and then hold 0, 1, 2.
void COpenTypeDlg::SyncFeatureOrder() {
  OT_DATA* layout = Layout();
  if (layout == nullptr) return;
  const int32_t count = list_.GetItemCount();
  if (count != layout->feature_texts.count) return;
  std::vector<OT_FEATURE_INFO*> ordered;
  for (int32_t item = 0; item < count; ++item) {
    const int32_t feature = FeatureOfItem(item);
    if (feature < 0) return;
    ordered.push_back(layout->feature_texts.data[feature]);
  }
  // Every text once: a list that lost track of one leaves the order alone.
  std::vector<OT_FEATURE_INFO*> sorted = ordered;
  // Sorting the pointers puts duplicates next to each other so adjacent_find can find them.
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return;
  for (int32_t item = 0; item < count; ++item) {
    layout->feature_texts.data[item] = ordered[size_t(item)];
    list_.SetItemData(item, uintptr_t(item));
  }
  Changed();
}

// The new feature goes to the end of feature_texts but into the list at the current position: with
// three features and current_ 1 it becomes item 1 holding data 3.
void COpenTypeDlg::AddFeature() {
  OT_DATA* layout = MakeLayout();
  if (layout == nullptr) return;
  static constexpr char kTemplateText[] = "feature xxxx {\n  sub by ;\n} xxxx;";
  auto* info = new OT_FEATURE_INFO("xxxx", kTemplateText);
  layout->feature_texts.Append(&info, 1);
  const int32_t item = current_ <= 0 ? 0 : std::min(current_, list_.GetItemCount());
  suppress_ = true;
  list_.InsertItem(item, "xxxx");
  list_.SetItemData(item, uintptr_t(layout->feature_texts.count - 1));
  suppress_ = false;
  MakeCurrent(item);
  Changed();
  SetFeatureName("xxxx");
  PutEditorText(kTemplateText, code_);
}

// Frees the current feature and removes its slot; items holding a higher index drop by one, so
// with feature 1 removed an item holding 3 then holds 2.
void COpenTypeDlg::RemoveFeature() {
  OT_DATA* layout = Layout();
  const int32_t feature = FeatureOfItem(current_);
  if (layout == nullptr || feature < 0) return;
  delete layout->feature_texts.data[feature];
  layout->feature_texts.Delete(feature, 1);
  for (int32_t item = 0; item < list_.GetItemCount(); ++item) {
    const auto data = int32_t(list_.GetItemData(item));
    if (data > feature) list_.SetItemData(item, uintptr_t(data - 1));
  }
  suppress_ = true;
  list_.DeleteItem(current_);
  suppress_ = false;
  // Removing the last item moves to the one before; an empty list gives -1 and SelectFeature then
  // clears the code editor.
  if (current_ >= list_.GetItemCount()) current_ = list_.GetItemCount() - 1;
  MakeCurrent(current_);
  Changed();
  SelectFeature(current_);
}

void COpenTypeDlg::ResetFeatures() {
  if (Layout() == nullptr || !Ask(kTextAskReset)) return;
  DeleteLayout();
  Changed();
  // The forced SetFont empties the list and editors, as there is no layout left.
  SetFont(font_, 1);
}

// The file is read before asking, and the new layout is parsed before the old one is deleted, so a
// failed read or a No leaves the font as it was. The length passed to the parser is capped at
// INT32_MAX.
bool COpenTypeDlg::OpenFeatureFile(const std::string& path) {
  if (font_ == nullptr) return false;
  std::string bytes;
  READ_ERROR error;
  if (ReadMetricsFile(path.c_str(), bytes, &error) != 0 || bytes.empty()) return false;
  if (Layout() != nullptr && !Ask(kTextAskReplace)) return false;
  auto layout = std::make_unique<OT_DATA>();
  ParseFeatureText(layout.get(), bytes.data(), int32_t(std::min<size_t>(bytes.size(), INT32_MAX)));
  DeleteLayout();
  font_->layout = layout.release();
  Changed();
  SetFont(font_, 1);
  return true;
}

bool COpenTypeDlg::SaveFeatures(const std::string& path, bool addClasses) {
  OT_DATA* layout = Layout();
  if (layout == nullptr) return false;
  std::string out;
  // Class definitions, when asked for, are written ahead of the features.
  if (addClasses && font_ != nullptr) out = ClassesAsFeatureCode(*font_);
  layout->WriteFeaturesWithTag(out, "");
  // True only when the save reports kSaveFileOk.
  return SaveFileSafely(path.c_str(), out) == kSaveFileOk;
}

void COpenTypeDlg::ImportClasses() {
  if (font_ == nullptr || font_->classes.count == 0) return;
  // PutEditorText suppresses the change notice, so the prefix is stored explicitly next.
  PutEditorText(ClassesAsFeatureCode(*font_), prefix_);
  StoreEditorText(-1);
}

// Uses the start of the selection; *start receives the word's position in the whole editor text,
// not in its line.
std::string COpenTypeDlg::GetWordAtCursor(CMyRichEditCtrl& editor, int32_t* start) {
  int32_t from = 0, to = 0;
  editor.GetSel(&from, &to);
  const int32_t line = editor.LineFromChar(from);
  const int32_t lineStart = editor.LineIndex(line);
  int32_t inLine = 0;
  std::string word = WordAtPosition(editor.GetLine(line), from - lineStart, &inLine);
  if (start != nullptr) *start = lineStart + inLine;
  return word;
}

// A word starting with '@' is taken as a class: the main window is told to show it, then the panel
// jumps between its definition in the prefix and its first use in the code. Other words, unless
// reserved keywords, are looked up as glyph names and the glyph is shown.
void COpenTypeDlg::LocateGlyphOrClass(CMyRichEditCtrl& editor) {
  if (Layout() == nullptr) return;
  int32_t start = 0;
  const std::string word = GetWordAtCursor(editor, &start);
  if (word.empty()) return;
  const auto highlight = [](CMyRichEditCtrl& in, int32_t at, size_t length) {
    in.SetSel(at, at + int32_t(length));
    in.ScrollCaret();
  };
  HWND main = GetMainWindow();
  if (word[0] == '@') {
    const std::string name = word.substr(1);
    if (font_ != nullptr && main != nullptr)
      for (int32_t i = 0; i < font_->classes.count; ++i) {
        const char* text = font_->classes.data[i];
        const char* colon = text != nullptr ? std::strchr(text, ':') : nullptr;
        if (colon != nullptr && std::string(text, colon) == name) {
          ::SendMessage(main, QVFRAME_SETSTATE, kNotifyShowClass, LPARAM(i));
          break;
        }
      }
    // From the prefix editor the search goes to the code; from the code editor it goes to the
    // prefix.
    if (&editor == &prefix_) {
      const int32_t at = FindInCode(code_.GetText(), word, kFindMatchCase | kFindWholeWord);
      if (at >= 0) highlight(code_, at, word.size());
      return;
    }
    // The prefix editor is refilled from the layout before it is searched.
    ShowPrefix();
    const std::string prefix = prefix_.GetText();
    if (prefix.empty()) return;
    const int32_t at = FindInCode(prefix, word, kFindMatchCase | kFindWholeWord);
    if (at >= 0) highlight(prefix_, at, word.size());
    else highlight(editor, start, word.size());
    return;
  }
  if (IsReservedKeyword(word)) return;
  if (main != nullptr) {
    const auto glyph = int32_t(::SendMessage(main, QVFRAME_QUERY, kQueryGlyphIndex, reinterpret_cast<LPARAM>(word.c_str())));
    if (glyph >= 0) ::SendMessage(main, QVWINDOW_SETGLYPH, WPARAM(glyph), 0);
  }
  highlight(editor, start, word.size());
}

// Searches the other features in order, wrapping around, and opens the first that contains the
// text. With four features, current 1 and searching up, the order is 0, 3, 2; the current feature
// is never searched.
bool COpenTypeDlg::FindInOtherFeatures(const std::string& text, uint32_t flags, int32_t* found) {
  OT_DATA* layout = Layout();
  const int32_t current = FeatureOfItem(current_);
  if (layout == nullptr || current < 0) return false;
  const int32_t count = layout->feature_texts.count;
  const int32_t step = (flags & kFindUp) != 0 ? -1 : 1;
  for (int32_t k = 1; k < count; ++k) {
    const int32_t feature = ((current + step * k) % count + count) % count;
    std::string body;
    layout->WriteFeature(body, feature);
    if (FindInCode(body, text, flags) < 0) continue;
    const int32_t item = ItemOfFeature(feature);
    if (item < 0) continue;
    MakeCurrent(item);
    SelectFeature(item);
    // The direction flag is dropped for the search within the opened feature; only case and
    // whole-word matching are kept.
    const int32_t at = FindInCode(code_.GetText(), text, flags & (kFindMatchCase | kFindWholeWord));
    // A match in the written feature that is missing from the editor text still leaves the new
    // feature open.
    if (at < 0) return false;
    code_.SetSel(at, at + int32_t(text.size()));
    code_.ScrollCaret();
    if (found != nullptr) *found = at;
    return true;
  }
  return false;
}

// Messages ----------------------------------------------------------------------

void COpenTypeDlg::OnCodeChanged() {
  // Edits the panel makes itself are not stored back.
  if (!suppress_) StoreEditorText(current_);
}

void COpenTypeDlg::OnPrefixChanged() {
  if (!suppress_) StoreEditorText(-1);
}

void COpenTypeDlg::OnItemChanged(NMHDR* header, LRESULT* result) {
  *result = 0;
  const auto* change = reinterpret_cast<NMLISTVIEW*>(header);
  if (suppress_ || change == nullptr) return;
  // Only a newly gained selection loads a feature; losing one does nothing.
  if ((change->uNewState & LVIS_SELECTED) != 0 && (change->uOldState & LVIS_SELECTED) == 0)
    SelectFeature(change->iItem);
}

LRESULT COpenTypeDlg::OnNotify(WPARAM code, LPARAM argument) {
  if (code == kNotifyFilesDropped && argument != 0) {
    OpenFeatureFile(reinterpret_cast<const char*>(argument));
  } else if (code == kNotifyRowMoved) {
    // The layout is reordered first; the argument then names the item that becomes current.
    SyncFeatureOrder();
    current_ = int32_t(argument);
  }
  return 0;
}

void COpenTypeDlg::OnCommand(UINT id) {
  switch (id) {
    case kAddButton: AddFeature(); return;
    case kRemoveButton: RemoveFeature(); return;
    case ID_OT_RESET: ResetFeatures(); return;
    case ID_OT_IMPORT_CLASSES: ImportClasses(); return;
    case ID_OT_FIND:
      if (lastFocus_ != nullptr) LocateGlyphOrClass(*lastFocus_);
      return;
    // Asks the main window to compile and store, only while a font is open.
    case ID_OT_COMPILE_STORE:
      if (font_ != nullptr)
        if (HWND main = GetMainWindow()) ::SendMessage(main, QVOUTPUT_WRITE, 1, 0);
      return;
    case ID_OT_GENERATE_KERN:
      if (HWND main = GetMainWindow()) ::SendMessage(main, WM_COMMAND, ID_OT_GENERATE_KERN, 0);
      return;
    case ID_OT_MENU: {
      CMenu menu;
      if (!menu.LoadMenu(kMenuOpenType)) return;
      CMenu* popup = menu.GetSubMenu(0);
      if (popup == nullptr) return;
      RECT r{0, 0, 0, 0};
      // The menu opens below the button that sent the command, or at the screen's top left when it
      // is not found.
      if (CWnd* b = GetDlgItem(int32_t(id))) b->GetWindowRect(&r);
      popup->TrackPopupMenu(0, r.left, r.bottom, this);
      return;
    }
    default: return;
  }
}

void COpenTypeDlg::OnUpdateCommand(CCmdUI* ui) {
  const OT_DATA* layout = Layout();
  // Reset, save and compile need a layout holding either a feature or prefix text.
  const bool hasCode = layout != nullptr && (layout->feature_texts.count > 0 || layout->prefix_text != nullptr);
  bool enable = true;
  switch (ui->m_nID) {
    case ID_OT_RESET:
    case ID_OT_SAVE:
    case ID_OT_COMPILE:
    case ID_OT_COMPILE_STORE: enable = hasCode; break;
    case ID_OT_OPEN: enable = font_ != nullptr; break;
    case ID_OT_IMPORT_CLASSES: enable = font_ != nullptr && font_->classes.count > 0; break;
    case ID_OT_GENERATE_KERN: enable = font_ != nullptr && font_->HasKerning() != 0; break;
    case ID_OT_RENAME: enable = layout != nullptr; break;
    case ID_OT_FIND: enable = lastFocus_ != nullptr && !lastFocus_->GetText().empty(); break;
    default: break;
  }
  ui->Enable(enable ? TRUE : FALSE);
}
