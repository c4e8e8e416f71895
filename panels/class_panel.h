// The glyph classes panel: the classes of the current font in a docking
// pane. On the left the class list (kind picture, name, the kerning and
// metrics flag boxes), the filter and the add and remove buttons; on the
// right the glyphs of the current class (CCollectListCtrl), the text field
// with the whole definition "name: members", the count line and Accept.
// Class texts are FONT::classes; the flag records beside them go through
// FONT::Get/SetClassFlags and Get/SetClassMetricsFlags in the same order.
//
// Class names are kept unique (flags are matched by name): a new or renamed
// class whose name another class has gets the next free number. Reordering
// moves the texts (nothing is freed) and is refused while a filter hides
// classes. Files are read whole before the font changes: a bad file leaves
// the classes as they were and the user is told the file and the line.
// The class list and the glyph column share the panel's width, the glyph
// list and the text field their column's height, through bars the user
// drags.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/containers/exarray.h"
#include "model/font/class_flags.h"
#include "panels/collect_list.h"
#include "platform/host/controls.h"
#include "platform/host/docking.h"
#include "ui/panel_dialog.h"
#include "views/font/rearrange_list.h"

class FONT;
class CClassDlg;

// The class kinds by the first character of the name.
enum ClassKind : int32_t { kClassKerning = 0, kClassMetrics = 1, kClassOpenType = 2 };
ClassKind KindOfClassName(const std::string& name);
// The name part of a definition (before the first colon; empty without one).
std::string ClassNamePart(const char* text);
// The name as stored: spaces, control and non-ASCII bytes, quotes and the
// punctuation of feature syntax become "_".
std::string CleanClassName(const std::string& name);

// The panel's commands and controls.
constexpr UINT ID_CLASS_ADD = 33328;
constexpr UINT ID_CLASS_REMOVE = 33329;
constexpr UINT ID_CLASS_ACCEPT = 33333;
constexpr UINT ID_CLASS_DELETE = 33487;
constexpr UINT ID_CLASS_ADD_COMPONENT = 33645;
constexpr UINT ID_CLASS_VIEW_ICON = 33273;
constexpr UINT ID_CLASS_VIEW_BIG = 33524;
constexpr UINT ID_CLASS_VIEW_LIST = 33274;
constexpr UINT ID_CLASSES_MENU = 33559;
constexpr UINT ID_CLASS_VIEWS_MENU = 33525;
constexpr UINT ID_CLASS_CLOSE = 33490;
constexpr UINT ID_CLASS_SELECT = 33536;
constexpr UINT ID_CLASS_MARK = 33537;
constexpr UINT ID_CLASSES_SELECT_LISTED = 34047;
constexpr UINT ID_CLASSES_SELECT_ALL = 34049;
constexpr UINT ID_CLASSES_RESET = 33556;
constexpr UINT ID_CLASSES_OPEN = 33557;
constexpr UINT ID_CLASSES_SAVE = 33558;
constexpr UINT ID_CLASSES_CLEAN_UP = 34051;
constexpr UINT ID_CLASSES_COPY = 33823;
constexpr UINT ID_CLASSES_GENERATE = 33966;
constexpr UINT ID_NEW_KERNING_CLASS = 34014;
constexpr UINT ID_NEW_METRICS_CLASS = 34012;
constexpr UINT ID_NEW_OPENTYPE_CLASS = 34013;

// The class list: rows dragged to reorder (offered to other windows as a
// class), Delete removes the class, and the flag boxes of the "Control"
// column toggle on a press.
class CRearrangeDelListCtrl : public CRearrangeListCtrl {
 public:
  CClassDlg* panel = nullptr;
  bool OnDeleteKey() override;
  // The flag a press at x of a row's second column toggles: 0 left, 1
  // width, 2 right; -1 none. `right` is that column's right edge.
  static int32_t FlagAt(ClassKind kind, int32_t x, int32_t right);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  // Draws the flag boxes of the "Control" column.
  bool OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;

 private:
  void DrawFlagBoxes(HDC dc, const RECT& cell, int32_t cls);
};

class CClassDlg : public CPanelDlg {
 public:
  static constexpr UINT kTemplate = 391;
  static constexpr int32_t kClassList = 2106;
  static constexpr int32_t kGlyphList = 1879;
  static constexpr int32_t kText = 1880;
  static constexpr int32_t kCount = 1911;
  static constexpr int32_t kAddButton = 2107;
  static constexpr int32_t kRemoveButton = 2108;
  static constexpr int32_t kAcceptButton = 2109;
  static constexpr int32_t kFilter = 2279;

  explicit CClassDlg(CWnd* parent = nullptr);
  ~CClassDlg() override;

  // Shows the classes of a font (null: none). Without force the font shown
  // is not shown again; a hidden panel only records the font.
  void SetFont(FONT* font, int32_t force, int32_t evenWhenHidden);
  void OnFontClosed(const FONT* font);
  FONT* GetFont() const { return font_; }
  // Makes the row of a class current (selected, visible, loaded).
  void ShowClass(int32_t classIndex);
  void OnGlyphChanged(int32_t glyph);

  void FillClassList(int32_t evenWhenHidden);
  void SelectClassRow(int32_t row);
  void FillGlyphList();
  void UpdateCountLabel();
  void RebuildClassText();
  void ApplyClassText(bool refresh);
  // A new class: kind '_', '.' or another character; with Shift and a
  // named glyph, "_" and that glyph's name.
  void AddClass(int32_t glyph, char kind);
  void RemoveClass();
  void ApplyListOrder();
  // Toggles a flag of a row's class (0 left, 1 width, 2 right).
  void ToggleFlag(int32_t row, int32_t flag);
  void RemoveSelectedGlyphs();

  // The class set commands.
  void ResetClasses();
  // Reads a class file (asking first when the font has classes); false
  // when the file could not be taken, and the classes are as they were.
  bool OpenClassFile(const std::string& path);
  bool SaveClasses(const std::string& path);
  void CleanUpClasses();
  void SelectClassGlyphs(const std::vector<int32_t>& classIndexes);
  void MarkClass();

  // What the panel shows, for the frame and the tests.
  CRearrangeDelListCtrl& ClassList() { return classList_; }
  CCollectListCtrl& GlyphList() { return glyphList_; }
  int32_t CurrentRow() const { return currentRow_; }
  std::string ClassText() const;
  void SetClassText(const std::string& text);
  std::string CountText() const;
  int32_t Filter() const;
  void SetFilter(int32_t filter);
  int32_t FontIndex() const { return fontIndex_; }
  const EXARRAY<CLASS_KERNING_FLAGS>& KerningFlags() const { return kflags_; }
  const EXARRAY<CLASS_METRICS_FLAGS>& MetricsFlags() const { return mflags_; }
  // The kinds Copy Classes from a Font copied last (OpenType, kerning,
  // metrics), for the whole run of the program.
  static int32_t copy_kinds[3];
  // The kind chosen last from the add menu (0 none yet).
  char add_kind = 0;
  // The class list's width (its pane beside the glyphs), as a workspace
  // keeps it; setting it moves the right-hand column along.
  int32_t ListWidth();
  void SetListWidth(int32_t width);
  // The width kept between runs: "ClassListWidth" in the profile section
  // "General" (missing: the list keeps its present width). A panel not
  // laid out yet takes it when its list first gets a size.
  void RestoreListWidth();
  void SaveListWidth();
  void ApplyPendingListWidth();
  // The class list's columns: "Control" as wide as the boxes the filter
  // shows (none for OpenType classes), "Name" the rest.
  void SetColumnWidths();
  // The glyph list's view command in force (list, large icons, details).
  UINT view_command = ID_CLASS_VIEW_LIST;

  BOOL PreTranslateMessage(MSG* message) override;

 protected:
  BOOL OnInitDialog() override;
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  void OnAddButton();
  void OnRemoveButton();
  void OnAcceptButton();
  LRESULT OnNotify(WPARAM code, LPARAM argument);
  void OnClassRowChanged(NMHDR* header, LRESULT* result);
  void OnGlyphRowChanged(NMHDR* header, LRESULT* result);
  void OnGlyphDoubleClick(NMHDR* header, LRESULT* result);
  void OnGlyphBeginDrag(NMHDR* header, LRESULT* result);
  void OnGlyphColumnClick(NMHDR* header, LRESULT* result);
  void OnFilterChanged();
  void OnCommand(UINT id);
  void OnUpdateCommand(CCmdUI* ui);
  void OnNewClassKind(UINT id);

  bool Visible() const;
  // The class index of a row, checked against the font; -1 otherwise.
  int32_t RowClass(int32_t row) const;
  // A name no class but `except` has: the name itself or with 1, 2 ... added.
  std::string UniqueName(const std::string& name, int32_t except) const;
  // After the class texts changed: flags written back, the font marked,
  // the key glyphs found again and the windows told.
  void ClassesChanged();
  void AppendClass(const std::string& text);
  void SelectRow(int32_t row);
  void SelectOnly(int32_t row);
  void SetCount(const std::string& text);
  void MoveGlyphsFromSource(const CCollectListCtrl* source);
  // Reads class text into the font in place of (or beside) its classes;
  // on failure the classes come back as they were and the user is told.
  bool ReadClassText(const std::string& text, bool append, const std::string& path);
  // The end of the commands that replace class texts: the font marked and
  // the windows told (flags 2 when glyphs were made, else 32), the panel
  // filled again.
  void RefreshEnding();
  // Puts the classes in the order of their names, flags with them.
  void SortClassesByName();
  // Replaces the classes of the chosen kinds by those of another open font
  // chosen in CFontClassSelectDlg.
  void CopyClassesFromFont();
  void PopupMenu(UINT button, int32_t position);

  FONT* font_ = nullptr;
  int32_t fontIndex_ = -1;
  int32_t currentRow_ = -1;
  std::string currentName_;
  std::string dragName_;
  std::string dragText_;
  EXARRAY<CLASS_KERNING_FLAGS> kflags_;
  EXARRAY<CLASS_METRICS_FLAGS> mflags_;
  CRearrangeDelListCtrl classList_;
  CCollectListCtrl glyphList_;
  bool filling_ = false;
  int32_t pendingListWidth_ = 0;
  bool listWidthKept_ = false;
};

// The docking pane of the panel (command and pane id 33272).
class CCollectFrame : public CDockablePane {
 public:
  CCollectFrame();
  ~CCollectFrame() override;
  CClassDlg* Panel() { return panel_.get(); }
  void ShowClass(FONT* font, int32_t classIndex);
  void OnGlyphChanged(const FONT* font, int32_t glyph);

 protected:
  int32_t OnCreate(CREATESTRUCT* create);
  void OnSize(UINT type, int32_t cx, int32_t cy);
  LRESULT OnLockUi(WPARAM wparam, LPARAM lparam);
  DECLARE_MESSAGE_MAP()

 private:
  std::unique_ptr<CClassDlg> panel_;
};

// The program-wide values of the panel for the run.
int32_t& ClassFilterSetting();
int32_t& RemoveClassAnswer();
