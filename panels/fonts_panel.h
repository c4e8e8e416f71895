// The Fonts panel: a docking pane listing every open font under its family
// with the glyph and metrics windows open on it. The main frame keeps the
// tree current by calling the panel's operations when fonts and windows
// open, close, change or become active; the panel watches nothing itself.
// Fonts are named by their index in the open-font list, windows by their
// handle (a handle is never reused, so an item of a window that went away
// is never mistaken for another window).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/tree_view.h"
#include "ui/panel_dialog.h"
#include "ui/qv_frames.h"

class FONT;
class FONT_LIST;

// The panel's template, controls and commands.
constexpr UINT kFontsPanelTemplate = 255;
constexpr UINT kFontsToolbar = 407;
constexpr UINT kFontsGroupMenu = 684;
constexpr int32_t kFontsTree = 1169;
constexpr int32_t kFontsStatus = 1959;
constexpr int32_t kFontsToolbarPlace = 1170;
constexpr UINT ID_FONTS_ACTIVATE = 33301;
constexpr UINT ID_FONTS_DELETE = 33302;
constexpr UINT ID_FONTS_FONTINFO = 33303;
constexpr UINT ID_FONTS_OPEN = 33304;
constexpr UINT ID_FONTS_SAVE = 33305;
constexpr UINT ID_FONTS_MACRO = 33309;
constexpr UINT ID_FONTS_APPEND = 33362;
constexpr UINT ID_FONTS_GROUP_BY = 33753;
constexpr UINT ID_FONTS_GROUP_FAMILY = 33754;
constexpr UINT ID_FONTS_GROUP_OT_FAMILY = 33755;
// The pane's control id (also the Window > Panels command that toggles it).
constexpr UINT kFontsPaneId = 32946;
// QVFRAME_SETSTATE's code when the pane is hidden by its close box.
constexpr WPARAM kFontsPaneCloseCode = 20;

// The grouping of the panel: 0 by family name, 1 by OpenType (preferred)
// family name. One for the program, 0 at start, not kept between runs.
int32_t FontsGroupingMode();
void SetFontsGroupingMode(int32_t mode);

// The group a font falls into: mode 0 its family name, else its font name;
// mode 1 its preferred family name first. "---" when all are empty.
std::string FontGroupKey(const FONT& font, int32_t mode);
// The font's label: its full name, else font name, else family name ("---"
// for none), then " [file.ext]" when it has a file.
std::string FontItemLabel(const FONT& font);
// A window's label by its kind: a glyph window's glyph name ("[empty]" for
// none: glyphName null), a metrics window's escaped text in brackets (cut
// to 17 characters and "..." when longer than 20). False for other kinds,
// which get no item.
bool FontsWindowLabel(LRESULT kind, const char* glyphName, const std::string& metricsText, std::string* label);
// A metrics window's text as one 8-bit line: units 0x20-0x7E and 0xA0-0xFF
// as themselves, every other unit as "\uXXXX".
std::string EscapedMetricsText(const char16_t* text);
// The order of two fonts of a group as a single open sorts them: width
// class, then weight class, then name (a font without a name first).
int32_t CompareFontsForPanel(const FONT* a, const FONT* b);

// The tree of the panel: Enter reaches its panel (which activates), and a
// double click activates instead of expanding or collapsing.
class CEnterTreeCtrl : public CTreeCtrl {
 public:
  bool OnRowsPress(POINT point, bool doubleClick) override;
};

class CFontsDlg : public CPanelDlg {
 public:
  explicit CFontsDlg(CWnd* parent = nullptr);
  ~CFontsDlg() override;

  // The open-font list the panel shows (the main frame's).
  void SetFontList(FONT_LIST* fonts) { fonts_ = fonts; }

  // ---- What the main frame calls ----
  void AddFontItem(int32_t index);
  // A font changed (not for negative indexes): the tree built again, the
  // current font selected.
  void OnFontOpened(int32_t index);
  // A font was closed through the main frame: the tree built again (not
  // while the panel closes a group itself).
  void OnFontClosed(int32_t index);
  void AddWindowItem(CWnd* window, int32_t fontIndex);
  // fontIndex -1: searched under every font.
  void RemoveWindowItem(CWnd* window, int32_t fontIndex);
  void MoveWindowItem(CWnd* window, int32_t oldIndex, int32_t newIndex);
  void UpdateWindowItem(CWnd* window);
  void SelectWindow(CWnd* window);
  void SelectFont(int32_t index);
  // The selected font item's index, or its parent's for a window item; -1
  // for a group or nothing.
  int32_t GetSelectedFont() const;
  void RebuildTree();

  // ---- Commands ----
  void OnActivate();
  // Closes the selected window, font or group. A group's fonts are found
  // again by identity before each close, and the first refused close
  // (a save question answered Cancel) ends the run.
  void OnClose();
  void OnFontInfo();
  // Open Project: the file dialog, then every open font closed; when a
  // close is refused the project is not opened. Then QVMACRO_RUNFILE.
  void OnOpenProject();
  // Opens a project of that path as the command does after its dialog.
  // Answers false when a font stayed open (its close refused).
  bool OpenProjectFile(const std::string& path);
  void OnSaveProject();
  void OnGroupBy();
  // Whether the command is enabled now, as the toolbar shows it.
  bool IsCommandEnabled(UINT id) const;

  CTreeCtrl& Tree() { return tree_; }
  std::string StatusText() const { return status_; }
  // The label of each item, indented two spaces per level (for tests and
  // pictures of the tree).
  std::string DumpTree() const;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  // Enter in the tree: Activate.
  void OnOK() override;
  void OnUpdateCommand(CCmdUI* ui);
  LRESULT OnIdleUpdate(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  FONT* FontAt(int32_t index) const;
  int32_t FontCount() const;
  HTREEITEM FindGroupItem(const std::string& key) const;
  HTREEITEM FindFontItem(int32_t index) const;
  HTREEITEM FindWindowItem(HWND window, int32_t fontIndex) const;
  HWND GetSelectedWindow() const;
  int32_t Level(HTREEITEM item) const;
  void AddWindowItemsOfFont(HTREEITEM fontItem, int32_t index);
  bool WindowLabel(HWND window, std::string* label) const;
  // Orders the group's font items (by the single-open rule, or by label).
  void SortGroup(HTREEITEM group, bool byLabel);
  void UpdateStatusText();
  LRESULT ToMain(UINT message, WPARAM wparam, LPARAM lparam) const;

  int32_t closing_ = 0;
  CEnterTreeCtrl tree_;
  std::string status_;
  FONT_LIST* fonts_ = nullptr;
};

// The pane that holds the panel ("Fonts", made by the main frame).
class CFontsFrame : public CQVSizingControlBar {
 public:
  CFontsFrame();
  ~CFontsFrame() override;
  CFontsDlg* Panel() const { return panel_.get(); }
  // Closing the floating pane hides it and tells the main frame
  // (QVFRAME_SETSTATE 20, 0).
  void OnFloatingClose() override;

 protected:
  int32_t OnCreate(CREATESTRUCT* create);
  void OnSize(UINT type, int32_t cx, int32_t cy);
  // QVFRAME_LOCKUI: 1 disables the panel, 0 enables it again.
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  DECLARE_MESSAGE_MAP()

 private:
  std::unique_ptr<CFontsDlg> panel_;
};
