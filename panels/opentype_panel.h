// The OpenType features panel: a font's layout written as feature-file
// code. On the left the features by tag; on the right two code editors,
// the selected feature's code above and the prefix (the code ahead of every
// feature: classes, language systems, stand-alone lookups) below. Every
// edit is stored into the font's layout data at once.
//
// The panel keeps only view state: the texts live in the font's OT_DATA,
// which the font owns and which the panel reads through the font each time
// (so that deleting or replacing the layout data leaves nothing dangling).
// List items carry the index of their feature text; the two orders may
// differ until SyncFeatureOrder makes them equal.
#pragma once
#include <cstdint>
#include <string>

#include "platform/host/rich_edit.h"
#include "ui/panel_dialog.h"
#include "views/font/rearrange_list.h"

class FONT;
class OT_DATA;
class COpenTypeDlg;

// The panel's commands and controls.
constexpr UINT ID_OT_RESET = 33222;
constexpr UINT ID_OT_OPEN = 33210;
constexpr UINT ID_OT_INTERPRET = 33664;
constexpr UINT ID_OT_COMPILE_STORE = 34060;
constexpr UINT ID_OT_COPY_FROM_FONT = 33936;
constexpr UINT ID_OT_IMPORT_CLASSES = 33823;
constexpr UINT ID_OT_GENERATE_KERN = 33934;
constexpr UINT ID_OT_SAVE = 33211;
constexpr UINT ID_OT_CLOSE = 33490;
constexpr UINT ID_OT_COMPILE = 33203;
constexpr UINT ID_OT_COMPILE_KEY = 33179;
constexpr UINT ID_OT_FIND = 33199;
constexpr UINT ID_OT_RENAME = 33521;
constexpr UINT ID_OT_SAMPLE = 33206;
constexpr UINT ID_OT_MENU = 33491;
constexpr UINT ID_OT_MACRO = 33874;

// One of the panel's two code editors: feature-file colouring, Ctrl+R
// compiles, Ctrl+right click finds the glyph or class under the pointer.
class CMyRichEditCtrl : public CRichEditCtrl {
 public:
  COpenTypeDlg* panel = nullptr;
  // The code editor searches the other features when its own text has no
  // further match; the prefix editor never does.
  bool FindNextElsewhere(const std::string& text, uint32_t flags, int32_t* found);

 // A drop of the program's own drag protocol at the cursor: glyphs (kind
  // 2 cells, 3 a list of glyph indexes) as their names, a class (5, the
  // class index in `param`) as "@name " or with Ctrl or Alt its bracketed
  // glyph list, kind 4 a fixed text. The selection is replaced.
  void OnDrop(int32_t kind, LPARAM param, bool ctrlOrAlt);

 protected:
  bool OnFaceControlChar(UINT ch) override;
  bool OnFaceRightButton(UINT flags, POINT point) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  LPARAM dropSource_ = 0;  // the source of the drop in progress
};

class COpenTypeDlg : public CPanelDlg {
 public:
  static constexpr UINT kTemplate = 730;
  static constexpr int32_t kFeatureList = 1971;
  static constexpr int32_t kCodeEditor = 1734;
  static constexpr int32_t kPrefixEditor = 1735;
  static constexpr int32_t kAddButton = 1738;
  static constexpr int32_t kRemoveButton = 1739;

  explicit COpenTypeDlg(CWnd* parent = nullptr);
  ~COpenTypeDlg() override;

  // Binds the panel to a font (null: none) and rebuilds the list and the
  // editors; nothing when the font is the bound one and force is 0.
  void SetFont(FONT* font, int32_t force);
  void OnFontClosed(const FONT* font);
  FONT* GetFont() const { return font_; }

  void SelectFeature(int32_t item);
  // Stores the code editor's text into the item's feature (-1: the prefix
  // editor's text into the prefix).
  void StoreEditorText(int32_t item);
  void ShowPrefix();
  // Replaces an editor's text without storing it back; the cursor goes to
  // the start.
  void PutEditorText(const std::string& text, CMyRichEditCtrl& editor);
  void SyncFeatureOrder();
  void AddFeature();
  void RemoveFeature();
  // Asks, then deletes the font's layout data.
  void ResetFeatures();
  // Replaces the layout data by a feature file's (asking first when the
  // font has some); false when nothing changed.
  bool OpenFeatureFile(const std::string& path);
  // Writes the font's feature code (the classes first with addClasses);
  // the file is replaced safely. False with nothing written on failure.
  bool SaveFeatures(const std::string& path, bool addClasses);
  void ImportClasses();

  // The word around the start of an editor's selection.
  std::string GetWordAtCursor(CMyRichEditCtrl& editor, int32_t* start = nullptr);
  void LocateGlyphOrClass(CMyRichEditCtrl& editor);
  // Searches the other feature texts from the current one on (backwards
  // upwards), makes the first that holds the text current and selects the
  // match in the code editor.
  bool FindInOtherFeatures(const std::string& text, uint32_t flags, int32_t* found);

  CRearrangeListCtrl& FeatureList() { return list_; }
  CMyRichEditCtrl& CodeEditor() { return code_; }
  CMyRichEditCtrl& PrefixEditor() { return prefix_; }
  CMyRichEditCtrl* LastFocus() const { return lastFocus_; }
  void SetLastFocus(CMyRichEditCtrl* editor) { lastFocus_ = editor; }
  int32_t CurrentItem() const { return current_; }
  const std::string& FeatureName() const { return featureName_; }

 protected:
  BOOL OnInitDialog() override;
  DECLARE_MESSAGE_MAP()

 private:
  OT_DATA* Layout() const;
  OT_DATA* MakeLayout();
  // The list item whose data is that feature text, -1 when none.
  int32_t ItemOfFeature(int32_t feature) const;
  // The feature text an item stands for, -1 when it has none.
  int32_t FeatureOfItem(int32_t item) const;
  void MakeCurrent(int32_t item);
  void SetFeatureName(const std::string& name);
  void Changed();
  void DeleteLayout();

  void OnCodeChanged();
  void OnPrefixChanged();
  void OnItemChanged(NMHDR* header, LRESULT* result);
  LRESULT OnNotify(WPARAM code, LPARAM argument);
  void OnCommand(UINT id);
  void OnUpdateCommand(CCmdUI* ui);
  void OnEditorFocus(UINT id);

  CRearrangeListCtrl list_;
  CMyRichEditCtrl code_;
  CMyRichEditCtrl prefix_;
  FONT* font_ = nullptr;
  int32_t current_ = -2;
  bool suppress_ = false;
  CMyRichEditCtrl* lastFocus_ = nullptr;
  std::string featureName_;
};
