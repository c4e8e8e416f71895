// The main window: a multiple-document frame with the menu bar and status
// bar, the frame's timers, the internal messages it answers, and the File
// commands that open, save, revert and close fonts through the open-font
// list. Windows that show a font (glyph, metrics, font windows) and the
// panels are not part of the program yet: meanwhile the caption names the
// current font.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/mdi.h"
#include "platform/host/status_bar.h"

class CFontsDlg;
class COneAction;
class CDesignVector;
class CLayersList;
class EditLayers;
class CFontsFrame;
class CMacroOutputBar;
class CMapDlg;
class CCollectFrame;
class CTTFrame;
class PROPERTY_ROUTER;
class CEditFrame;
class GLYPH;
class NAMETABLE;

class WEIGHTVECTOR;

class AppProfile;
class CFontFileDialog;
class CToolBarCustomizeDialog;
class CRecentFileList;
class FONT;
class FONT_LIST;
class INSTANCE_SERVER;
class VIEW_RESOURCES;
struct READ_ERROR;

// Open flags of OpenFontFile.
constexpr int32_t kOpenRemember = 1;   // into the recent-file list
constexpr int32_t kOpenRunMacro = 2;   // run the Open macro afterwards
constexpr int32_t kOpenForgetPath = 4; // the font keeps no file path

// Command ids of the File menu.
constexpr UINT ID_FILE_NEW = 57600;
constexpr UINT ID_FILE_OPEN = 57601;
constexpr UINT ID_FILE_OPEN_INSTALLED = 34026;
constexpr UINT ID_FILE_SEARCH = 33928;
constexpr UINT ID_FILE_SAVE = 57603;
constexpr UINT ID_FILE_SAVE_AS = 57604;
constexpr UINT ID_FILE_SAVE_ALL = 33003;
constexpr UINT ID_FILE_REVERT = 33233;
constexpr UINT ID_FILE_CLOSE_ALL = 33243;
constexpr UINT ID_FILE_GENERATE_FONT = 33531;
constexpr UINT ID_FILE_GENERATE_ALL = 33952;
constexpr UINT ID_FILE_FONT_INFO = 33001;
// Tools > Quick Test As.
constexpr UINT ID_FILE_QUICK_TEST_TT = 34019;
constexpr UINT ID_FILE_QUICK_TEST_PS = 34022;
constexpr UINT ID_FILE_EXIT = 32865;
// The toolbar customise dialog (ToolsCustomize).
constexpr UINT ID_TOOLS_CUSTOMIZE = 33344;
// Tools > Options and Action Set: shown, disabled until their dialogs exist.
constexpr UINT ID_TOOLS_OPTIONS = 32894;
constexpr UINT ID_TOOLS_ACTION_SET = 32976;
// The multiple-master commands (app/mm_commands.cpp).
constexpr UINT ID_TOOLS_DEFINE_NEW_AXIS = 32967;
constexpr UINT ID_TOOLS_REMOVE_AXIS = 32966;
constexpr UINT ID_TOOLS_EDIT_AXIS_GRAPH = 32969;
constexpr UINT ID_TOOLS_MODIFY_AXIS_NAMES = 32970;
constexpr UINT ID_TOOLS_REARRANGE_MASTERS = 33912;
constexpr UINT ID_ACTION_GENERATE_INSTANCE = 33279;
constexpr UINT ID_VIEW_NEXT_MASTER = 33661;
constexpr UINT ID_VIEW_PREVIOUS_MASTER = 33786;
constexpr UINT ID_TOOLS_ASSIGN_MASK = 32973;
constexpr UINT ID_TOOLS_ASSIGN_MASTER = 33641;
constexpr UINT ID_ACTION_BLEND_FONTS = 33610;
constexpr UINT ID_TOOLS_MERGE_FONTS = 33672;
// The Metrics menu and Repeat Action.
constexpr UINT ID_METRICS_OPEN = 33100;
// Window > New Metrics Window.
constexpr UINT ID_WINDOW_NEW_METRICS = 32991;
constexpr UINT ID_METRICS_SAVE = 33101;
constexpr UINT ID_METRICS_AUTO = 33586;
constexpr UINT ID_METRICS_KERNING_DIALOG = 33588;
constexpr UINT ID_METRICS_METRICS_ASSISTANCE = 33589;
constexpr UINT ID_METRICS_SET_METRICS = 33590;
constexpr UINT ID_METRICS_SET_WIDTH = 33591;
constexpr UINT ID_METRICS_KERNING_ASSISTANCE = 33607;
constexpr UINT ID_METRICS_UPDATE_KERN_FEATURE = 33934;
constexpr UINT ID_METRICS_GENERATE_CLASSES = 33966;
constexpr UINT ID_SYMBOL_GENERATE_GLYPHS = 33212;   // Glyph > Generate Glyphs
constexpr UINT ID_SYMBOL_RENAME = 32930;             // Glyph > Rename Glyph
constexpr UINT ID_SYMBOL_GENERATE_UNICODE = 32931;   // Glyph > Glyph Names > Generate Unicode
constexpr UINT ID_SYMBOL_CLEAR_UNICODE = 32932;      // Glyph > Glyph Names > Clear Unicode
constexpr UINT ID_SYMBOL_GENERATE_NAMES = 33053;     // Glyph > Glyph Names > Generate Names
constexpr UINT ID_EDIT_FIND = 57636;                 // Edit > Find
constexpr UINT ID_TOOLS_REPEAT_ACTION = 33647;
// Window > Panels, the Toolbars menu, the Window and Help menus.
constexpr UINT ID_SHOW_EDIT_LAYERS = 33242;
constexpr UINT ID_WINDOW_SHOW_TRANSFORMATIONS = 33639;
constexpr UINT ID_WINDOW_SHOW_FONT_MAP = 33376;
constexpr UINT ID_WINDOW_SHOW_PRIMITIVES = 32977;
constexpr UINT ID_WINDOW_SHOW_MASTERS = 32945;
constexpr UINT ID_WINDOW_SHOW_AXIS = 32955;
constexpr UINT ID_WINDOW_SHOW_OUTPUT = 163;
constexpr UINT ID_WINDOW_SHOW_OPENTYPE = 33202;
constexpr UINT ID_WINDOW_SHOW_OPENTYPE_SAMPLE = 33263;
constexpr UINT ID_WINDOW_SHOW_COLLECTION = 33272;
constexpr UINT ID_WINDOW_SHOW_FONTS = 32946;
constexpr UINT ID_TOOLS_MACRO = 33221;
constexpr UINT ID_TOOLBARS_MACROCALL = 33220;
constexpr UINT ID_TOOLBARS_STATUS_BAR = 33719;
constexpr UINT ID_USER_TOOLBAR_FIRST = 32771;  // ... 32781: the toolbars by position
constexpr UINT ID_USER_TOOLBAR_LAST = 32781;
constexpr UINT ID_TOOLBARS_AUTO_HIDE = 33177;
constexpr UINT ID_WINDOW_TABS = 33347;
constexpr UINT ID_WINDOW_MANAGER = 33346;
constexpr UINT ID_WINDOW_NEW_GLYPH = 32990;
constexpr UINT ID_SHIFT_TAB_KEY = 33794;
constexpr UINT ID_HELP_KEYBOARD_SHORTCUTS = 33348;
constexpr UINT ID_HELP_ABOUT = 33043;
constexpr UINT ID_HELP_ABOUT_PRODUCTS = 33638;
constexpr UINT ID_HELP_ABOUT_QUORVIN = 33160;
constexpr UINT ID_HELP_USING = 57668;
constexpr UINT ID_HELP_INDEX = 57666;
// The status bar's panes beside the message pane.
constexpr UINT ID_PANE_XPOS = 35002;
constexpr UINT ID_PANE_YPOS = 35003;
constexpr UINT ID_PANE_NODE = 35004;
constexpr UINT ID_PANE_READOUT = 35005;
constexpr UINT ID_PANE_UNICODE = 22022;
constexpr UINT ID_PANE_NAME = 22023;
constexpr UINT ID_PANE_HINTS = 22024;
constexpr UINT ID_PANE_NTTE = 22025;
constexpr UINT ID_PANE_MACRO_FILE = 33219;
// The Toolbars menu's resource (its first pop-up).
constexpr UINT kToolbarsMenu = 215;

// Posted to the frame after its first showing: the floating panels follow.
constexpr UINT kShowPanelsMessage = WM_APP + 0x155;

// The floating panel frames the main frame keeps, in this order.
enum FloatingPanel : int32_t {
  kPanelEditLayers = 0,
  kPanelTransformation,
  kPanelFontMap,
  kPanelPrimitives,
  kPanelAxis,     // the design vector panel
  kPanelMasters,  // the masters panel
  kFloatingPanelCount
};

// Sub-codes of the multiplexed frame messages the frame answers.
constexpr WPARAM kQueryMastersShown = 1;          // QVFRAME_QUERY ...
constexpr WPARAM kQueryAxisShown = 2;
constexpr WPARAM kQueryMastersSelected = 5;
constexpr WPARAM kQueryAxisAutoAlign = 6;
constexpr WPARAM kQueryFontCount = 7;
constexpr WPARAM kQueryIsOpenFont = 10;
constexpr WPARAM kQueryActiveChild = 12;
constexpr WPARAM kQueryFontWindow = 14;           // the font window of a list index, or null
constexpr WPARAM kQuerySelectedFont = 15;
constexpr WPARAM kQueryActiveChildSelection = 16;
constexpr WPARAM kQuerySelectedClass = 17;
constexpr WPARAM kQueryActiveGlyphFrame = 19;
constexpr WPARAM kQueryWindowView = 1003;   // the font window's value for a font
constexpr WPARAM kQueryGlyphByName = 1004;
constexpr WPARAM kQueryIsOpenFontToo = 1012;
constexpr WPARAM kNotifyAddFont = 2017;     // QVFRAME_NOTIFY: a new font for the list
constexpr WPARAM kNotifyFontInfo = 2002;    // QVFRAME_NOTIFY: Font Info on the font of lparam
constexpr WPARAM kNotifyOptions = 2004;     // QVFRAME_NOTIFY: the Options dialog on the page id of lparam
constexpr WPARAM kNotifyFocusView = 2006;   // QVFRAME_NOTIFY: focus back to the active view
constexpr WPARAM kNotifyFontsClosed = 2016; // QVFRAME_NOTIFY: the frame closes
constexpr WPARAM kNotifyFontAdded = 2041;   // QVFRAME_NOTIFY to the children: a font was appended
constexpr WPARAM kNotifyActionDialog = 2027;   // QVFRAME_NOTIFY: the single-action dialog, lparam the action to preselect
constexpr WPARAM kNotifyImportMetrics = 2018;  // QVFRAME_NOTIFY: import a metrics file (lparam the master, -1 the active one)
constexpr WPARAM kNotifySaveMetrics = 2032;    // QVFRAME_NOTIFY: save metrics (lparam as above)
constexpr WPARAM kNotifyGenerateClasses = 2042;  // QVFRAME_NOTIFY: Generate Classes for the current font
constexpr WPARAM kNotifyRenameGlyph = 2005;     // QVFRAME_NOTIFY: Rename Glyph on the current glyph
constexpr WPARAM kNotifyGenerateGlyphs = 2034;   // QVFRAME_NOTIFY: Generate Glyphs, lparam the first text
constexpr WPARAM kNotifyFeaturesChanged = 2033;  // QVFRAME_NOTIFY: the current font's feature texts changed
constexpr WPARAM kNotifyLayerWordsChanged = 2013;     // QVFRAME_NOTIFY: the options' layer words changed
constexpr WPARAM kNotifyToolLayer = 2038;             // QVFRAME_NOTIFY: a tool starts on the layer of lparam
constexpr WPARAM kNotifyGlyphWindowChanged = 2015;    // QVFRAME_NOTIFY: a glyph window shows another glyph (lparam the window)
constexpr WPARAM kNotifyGlyphWindowClosing = 2028;    // QVFRAME_NOTIFY: a glyph window closes (lparam the window)
constexpr WPARAM kNotifyMetricsWindowClosing = 2030;  // QVFRAME_NOTIFY: a metrics window closes (lparam the window)
constexpr WPARAM kNotifyMetricsFontSwitched = 2040;   // QVFRAME_NOTIFY: the active metrics window shows another font
constexpr WPARAM kNotifyKerningDialog = 2010;         // QVFRAME_NOTIFY: Kerning Information on the current font, lparam the master
constexpr LRESULT kKindGlyphWindow = 1971;  // QVWINDOW_GETKIND
constexpr WPARAM kStateCurrentFont = 104;   // QVFRAME_SETSTATE: make a font current
constexpr WPARAM kStateShowClass = 22;      // QVFRAME_SETSTATE: show a class of the current font in the classes pane

class FMAIN : public CMDIFrameWnd {
 public:
  FMAIN(AppProfile& profile, FONT_LIST& fonts);
  ~FMAIN() override;

  // Makes the window (menu 128, accelerators 128, the title string 128),
  // then puts the person's toolbars and every bar and pane back where the
  // profile's "Settings" keep them (a value that does not read leaves its
  // bar as it was made).
  BOOL Create();
  // Reset Workspace: the layout forgotten (result 0), and the customisation
  // too (1 and more); the profile file is written at the next save.
  void ResetWorkspace(int32_t result);
  // The customise dialog while it is open (null: none).
  CToolBarCustomizeDialog* GetCustomizeDialog() const;

  FONT_LIST& Fonts() { return fonts_; }
  AppProfile& Profile() { return profile_; }

  // Sends the message to every MDI child, the active one first.
  void BroadcastToChildren(UINT message, WPARAM wparam, LPARAM lparam);

  // ---- File commands ----
  // 1 when the file was opened or handed on, 0 when not (a message was
  // shown, or the extension is unknown and allowUnknown keeps it quiet so
  // that a caller may try the file another way). *code, when given,
  // receives the open path's code.
  int32_t OpenFontFile(const char* path, int32_t flags, int32_t* code = nullptr, bool quietUnknown = false);
  void ShowOpenError(int32_t code, const char* path, const READ_ERROR* reason, int32_t systemError);
  // justRead: the current font was read from its file this moment.
  void OnFontOpened(const char* path, bool justRead = false);
  // A font window for the font of that index.
  void OpenFontWindow(int32_t index, bool justRead = false);
  void SaveFont(int32_t index);
  void SaveFontAs(int32_t index);
  // New: the template font of the options when it reads, else an empty
  // font of one master; untitled, current and in a font window of its own.
  void NewFont();
  // Save All: every open font saved in list order; the font current before
  // is current again afterwards.
  void SaveAllFonts();
  void RevertFont();
  // Generate Font: the file dialog (template 27377), then the dispatcher;
  // the written file is installed when the dialog's box asked for it and
  // the dispatcher answered 0. index -1: the current font.
  void GenerateFont(int32_t index);
  // Metrics files: the open dialog, the file read with the report and the
  // choices of "Import Metrics File", applied to the master (-1: the active
  // child's); Save Metrics with the extension choosing the format.
  void ImportMetrics(int32_t master);
  void SaveMetrics(int32_t master, const WEIGHTVECTOR* design = nullptr);
  // The format code the last confirmed Generate dialog chose (-1 before
  // any): its filter entry is listed first the next time.
  int32_t LastGenerateFormat() const { return lastGenerateFormat_; }
  // The quick test: the current font generated under a throw-away face name
  // into a temporary file of the user folder ("qvsXXXX" and the extension),
  // added to this process's fonts, shown in the Test Font dialog, then
  // removed and deleted; the font's names are as before afterwards.
  // Answers the generation's result (-1 without a current font).
  int32_t QuickTestFont(const char* extension);
  // The Test Font dialog on the face, modal.
  void ShowFontSample(const std::string& faceName, const std::string& title);
  int32_t CanCloseFont(int32_t index);
  int32_t CloseFont(int32_t index, bool destroyWindow, bool force);
  // Close All: asks about every modified font first; Cancel (or a failed
  // save) closes nothing. 1 when every font was closed.
  int32_t CloseAllFonts();

  // The recent-file list ("Recent File List", File1 ... File8) and its
  // numbered items in the File menu.
  void AddToRecentFileList(const char* path);
  CRecentFileList& RecentFiles() { return *recent_; }
  void UpdateRecentFileMenu();
  // The menu put back as its resource holds it gets the recent files again.
  void OnMenuReset() override { UpdateRecentFileMenu(); }

  // The holder's side of the handover socket, served on a short timer once
  // set (the frame owns it). Requests are answered on every tick, also
  // while a dialog runs; their files open when none does.
  void ServeInstanceRequests(std::unique_ptr<INSTANCE_SERVER> server);
  // Shows the frame as it was before it was minimised (a handed-over file
  // brings it back, as the desktop's open request does).
  void ShowRestored();
  // A termination request (SIGTERM) noticed on the timer closes the frame
  // as its close box does.
  static void RequestClose();

  // Whether the frame's close went through (every font closed, settings
  // saved) rather than being refused.
  bool Closed() const { return closed_; }

  // Whether destroying the frame ends the message loop (the program's run).
  void SetQuitOnDestroy(bool quit) { quitOnDestroy_ = quit; }

  // The caption: the program's title, then the current font's name.
  void UpdateCaption();
  // Open Project: the project file read as data (a font line opens the
  // font, a window line puts its font window where it was); a file with
  // any other line is refused whole with a message naming the line.
  // Answers how many fonts were opened.
  int32_t OpenProject(const char* path);

  // ---- Panels and bars (app/panel_commands.cpp) ----
  // A docking pane of the frame: a gripper, floats, closes, docks on
  // every side (made docked at the bottom).
  BOOL CreateDockingPane(CDockablePane* pane, const char* title, UINT id);
  // The Output pane (always made with the frame).
  CMacroOutputBar* OutputPane() const { return output_.get(); }
  // A floating panel frame, or null while it does not exist; the frame
  // takes over one (its close sub-code then records its visibility).
  CTTFrame* GetFloatingPanel(FloatingPanel which) const;
  void SetFloatingPanel(FloatingPanel which, std::unique_ptr<CTTFrame> frame);
  // The user's last choice for the floating panel (its visibility flag).
  bool FloatingPanelState(FloatingPanel which) const { return panelStates_[which]; }
  // The floating panel frames other frames stack under (QVFRAME_QUERY 1008, 1009).
  int32_t FloatingFrameCount() const { return int32_t(floatingFrames_.size()); }
  CWnd* FloatingFrame(int32_t index) const;
  // Appends text to the Output pane: each line ended by a carriage return
  // or a line feed becomes a line; the rest waits for more text. Shows the
  // pane first when it is hidden and the option "OpenOutput" is set.
  void WriteOutputText(const std::string& text);
  // The text waiting for its line's end.
  const std::string& PendingOutput() const { return pendingOutput_; }
  // Writes the floating panels' places and states to "General".
  void SavePanelSettings();
  // Whether the window is a panel frame hidden by ShiftTabKey.
  int32_t IsHiddenPanel(CWnd* window) const;
  // The current glyph (the current font's, as the active child shows it),
  // or null.
  GLYPH* CurrentGlyph();
  // The Font Map panel (made with the frame; null when it could not be).
  CMapDlg* FontMapPanel() const { return fontMap_; }
  // The Editing Layers panel (made with the frame; null when it could not be).
  EditLayers* LayersPanel() const { return layers_; }
  // The multiple-master panels (made with the frame; null when they could not be).
  CDesignVector* AxisPanel() const { return axis_; }
  CLayersList* MastersPanel() const { return masters_; }
  // The masters panel bound to the font's design space (null: emptied);
  // with a window, its frame shown or hidden for it and the window's
  // master, mask and enabled states taken.
  void UpdateMastersPanel(FONT* font, CWnd* window);
  // The design vector panel bound to the font; with a window, its frame
  // shown or hidden and the window's design vector shown.
  void UpdateAxisPanel(FONT* font, CWnd* window);
  // Both panels emptied while no font is current.
  void ClearMasterPanels();
  // Around a change of the current font's design space: the axis values
  // and the active master before it, and their restoring after it.
  struct MASTER_PANELS_KEPT {
    double values[4] = {0, 0, 0, 0};
    int32_t master = 0;
  };
  MASTER_PANELS_KEPT KeepMasterPanels();
  void RestoreMasterPanels(const MASTER_PANELS_KEPT& kept);
  PROPERTY_ROUTER* PropertyPanel() const { return properties_.get(); }
  // The panels showing `font` show `replacement` (null: none) instead:
  // called before a font is freed or replaced.
  void ForgetFontInPanels(const FONT* font, FONT* replacement);
  // The panels follow the active window's font (the idle pass).
  void BindPanelsToActiveFont();
  // The Fonts pane's panel (made with the frame; null when it could not be).
  CFontsDlg* FontsPanel() const;
  // The MDI child a message names by its object or its handle; null when it
  // names none (the senders differ in which they pass).
  CWnd* ChildOfMessage(LPARAM lparam) const;
  // The Fonts panel hears of a glyph or metrics window made on a font.
  void AddWindowToPanels(CWnd* window, int32_t fontIndex);
  // The glyph classes pane (app/classes_pane.cpp; made with the frame,
  // hidden; null when it could not be).
  CCollectFrame* ClassesPane() const { return classes_.get(); }
  void MakeClassesPane();
  // Before the Classes command shows the pane: the panel fills with the
  // current font.
  void PrepareClassesPane();
  // A font's change reaches the panel unless it came from the panel.
  void ClassesPaneFontChanged(int32_t fontIndex, uint32_t flags);
  void ForgetFontInClassesPane(const FONT* font, FONT* replacement);
  void BindClassesPaneToActiveFont();
  // QVFRAME_SETSTATE kStateShowClass: the pane shown with that class of
  // the current font current.
  void ShowClassInPane(int32_t classIndex);

 protected:
  int32_t OnCreate(CREATESTRUCT* create);
  void OnClose();
  void OnDestroy();
  void OnTimer(UINT_PTR id);
  // Remembers how to show the frame again: maximised or restored.
  void OnSize(UINT type, int32_t cx, int32_t cy);
  LRESULT OnDropFiles(WPARAM wparam, LPARAM lparam);

  void OnFileOpen();
  void OnFileNew();
  // The installed font chosen in the Open Installed Font dialog, opened and
  // remembered.
  void OnFileOpenInstalled();
  void OnFileSearch();
  void OnFileSave();
  void OnFileSaveAs();
  void OnFileSaveAll();
  void OnFileRevert();
  void OnFileCloseAll();
  void OnFileExit();
  void OnFileGenerateFont();
  // Generate All: the batch dialog, modal.
  void OnFileGenerateAll();
  // Font Info on the current font (dialogs/fontinfo).
  void OnFileFontInfo();
  void OnUpdateNotYet(CCmdUI* ui);
  void OnToolsOptions();
  // ---- Multiple-master commands (app/mm_commands.cpp) ----
  FONT* CurrentMMFont();
  // After the design space changed: the windows are told and the panels
  // get back what was kept (the master within the new count); with
  // hidePanels, a font left with one master hides them.
  void AfterDesignSpaceChange(const MASTER_PANELS_KEPT& kept, bool hidePanels);
  void OnUpdateDefineNewAxis(CCmdUI* ui);
  void OnUpdateMMFontCommand(CCmdUI* ui);
  void OnToolsDefineNewAxis();
  void OnToolsRemoveAxis();
  void OnToolsEditAxisGraph();
  void OnToolsModifyAxisNames();
  void OnToolsRearrangeMasters();
  void OnActionGenerateInstance();
  // Merge Fonts: another open font's glyphs into the current font.
  void OnUpdateMergeFonts(CCmdUI* ui);
  void OnToolsMergeFonts();
  // Blend Fonts: two open fonts blended into a third or a two-master font.
  void OnUpdateBlendFonts(CCmdUI* ui);
  void OnActionBlendFonts();
  void OnUpdateAssignMask(CCmdUI* ui);
  void OnUpdateAssignMaster(CCmdUI* ui);
  void OnToolsAssignMask();
  void OnToolsAssignMaster();
  void OnUpdateStepMaster(CCmdUI* ui);
  void OnViewNextMaster();
  void OnViewPreviousMaster();
  void StepMaster(int32_t by);
  // QVWINDOW_SETMASTER (0, master) from a command: the active document
  // window (not a font window) shows that master.
  LRESULT OnWindowSetMaster(WPARAM from, LPARAM master);
  // QVWINDOW_SETDESIGNVECTOR: 0 from the design vector panel (the active
  // window), 2 (the active window unless a font window), 1 (the design
  // vector panel).
  LRESULT OnWindowSetDesignVector(WPARAM to, LPARAM weights);
  // QVWINDOW_SETMASTERMASK: lparam 1 for the active glyph window, 0 for
  // the masters panel.
  LRESULT OnWindowSetMasterMask(WPARAM mask, LPARAM to);
  void MakeMasterPanels();
  // Both panels follow the window made active (null: none).
  void FollowActiveWindowInMasterPanels(CWnd* window);
  void OnFileQuickTestTT();
  void OnFileQuickTestPS();
  // Enabled with a current font.
  void OnUpdateQuickTest(CCmdUI* ui);
  // Opens the toolbar customise dialog (modeless), or brings it forward.
  void OnToolsCustomize();
  void OnUpdateFontCommand(CCmdUI* ui);
  void OnUpdateFileRevert(CCmdUI* ui);
  // The Metrics menu (app/metrics_commands.cpp): Open and Save Metrics
  // send QVFRAME_NOTIFY 2018 and 2032, whose handlers run ImportMetrics and
  // SaveMetrics; enabled with an active child and a current font.
  void OnMetricsOpen();
  // Window > New Metrics Window (app/window_commands.cpp): a metrics window
  // on the current font with the active window's glyphs as its text;
  // enabled with a font open.
  void OnWindowNewMetrics();
  void OnUpdateWindowNewMetrics(CCmdUI* ui);
  void OnMetricsSave();
  void OnUpdateMetricsCommand(CCmdUI* ui);
  // The single-action dialog and Repeat Action (app/action_commands.cpp).
  // RunActionDialog opens the dialog, preselecting a non-negative action
  // type id (Auto Space, Set Metrics, Set Width, QVFRAME_NOTIFY 2027);
  // PrepareAction gives it the active window's glyphs and master. Repeat
  // Action applies the last applied action again to the active window's
  // glyphs without the dialog.
  void RunActionDialog(int32_t action);
  void PrepareAction(COneAction& dialog);
  bool HasActionTarget();
  bool CanRepeatAction();
  void OnMetricsAuto();
  void OnMetricsSetMetrics();
  void OnMetricsSetWidth();
  void OnToolsRepeatAction();
  void OnUpdateRepeatAction(CCmdUI* ui);
  void OnMetricsUpdateKernFeature();
  void OnUpdateKernFeature(CCmdUI* ui);
  // Kerning Assistance on the current font, preselecting the classes
  // panel's class; the windows hear of the font's change unless it was
  // cancelled, and the active view gets the focus back.
  void OnMetricsKerningAssistance();
  void OnMetricsKerningDialog();
  void ShowKerningDialog(int32_t master);
  // Metrics Assistance on the current font; the windows hear of the font's
  // change after any ending but a zero result, Cancel included.
  void OnMetricsMetricsAssistance();
  // Generate Classes for the font at the index (negative: the current one):
  // the options dialog, the question before replacing classes, the
  // generator, and compressing flat kerning when asked, the glyphs whose
  // pairs that changes kept for undo as one step.
  void GenerateClasses(int32_t index);
  // The glyph commands of the Glyph menu (app/glyph_naming_commands.cpp).
  // Generate Glyphs: the dialog on the current font, starting with the
  // text; after OK its entries are built into the font, a shift or scale
  // cut to its limit reported naming the entry.
  void GenerateGlyphs(const std::string& text);
  void OnSymbolGenerateGlyphs();
  void OnUpdateCurrentFontCommand(CCmdUI* ui);
  // Rename Glyph on the current font's current glyph; the view gets the
  // focus back afterwards.
  void RenameGlyph();
  void OnUpdateRenameGlyph(CCmdUI* ui);
  // Generate Names and Generate Unicode: the table chosen in the dialog
  // serves this run (or becomes the default), every glyph or the selected
  // ones of the font window get names from values or values from names.
  void GenerateNamesOrUnicode(bool names);
  void OnGenerateNames() { GenerateNamesOrUnicode(true); }
  void OnGenerateUnicode() { GenerateNamesOrUnicode(false); }
  // Find: the glyph chooser on the current font; the chosen glyph is shown
  // in the active window, or, with none chosen and the create box on, the
  // sought glyph is made and added (the font marked modified only then).
  void OnEditFind();
  void OnUpdateEditFind(CCmdUI* ui);
  // Clear Unicode, after the question.
  void OnClearUnicode();
  // The glyphs of the selected cells of the font's window, one bit each
  // (bit i % 32 of word i / 32); empty when the font has no window.
  std::vector<uint32_t> FontWindowSelection(int32_t index);
  void OnMetricsGenerateClasses();
  // The active child's master (QVWINDOW_GETMASTER), 0 without one.
  int32_t ActiveMaster();
  // Panels, bars and help (app/panel_commands.cpp).
  void OnToggleFloatingPanel(UINT id);
  void OnUpdateFloatingPanel(CCmdUI* ui);
  void OnTogglePane(UINT id);
  void OnUpdatePane(CCmdUI* ui);
  void OnToolsMacro();
  void OnUpdateMacroBar(CCmdUI* ui);
  void OnToolbarsStatusBar();
  void OnUpdateStatusBarCommand(CCmdUI* ui);
  BOOL OnUserToolbar(UINT id);
  void OnUpdateUserToolbar(CCmdUI* ui);
  void OnToolbarsAutoHide();
  void OnUpdateToolbarsAutoHide(CCmdUI* ui);
  void OnWindowTabs();
  void OnUpdateWindowTabs(CCmdUI* ui);
  void OnWindowNewGlyph();
  void OnUpdateWindowNewGlyph(CCmdUI* ui);
  void OnShiftTabKey();
  void OnHelpAboutProducts();
  void OnHelpNothing();
  void OnUpdateAlways(CCmdUI* ui);
  void OnUpdateXYPane(CCmdUI* ui);
  void OnUpdateUnicodePane(CCmdUI* ui);
  void OnUpdateNamePane(CCmdUI* ui);
  void OnUpdateHintsPane(CCmdUI* ui);
  LRESULT OnOutputWrite(WPARAM, LPARAM);
  // The Toolbars menu built afresh from its resource as it opens.
  LRESULT OnInitMenuPopup(WPARAM, LPARAM);
  // The floating panels whose flag is set show after the frame's first showing.
  LRESULT OnShowWindowMessage(WPARAM, LPARAM);
  LRESULT OnShowPanels(WPARAM, LPARAM);
  // A numbered recent file: opened as File Open opens; an entry that does
  // not open leaves the list.
  void OnOpenRecentFile(UINT id);
  void OnUpdateRecentFile(CCmdUI* ui);
  // Reactivation gives the focus back to the window that had it
  // (OnActivateApp), for eleven ticks of the focus-restore timer (38).
  // OnFocusRestoreTimer answers whether the timer was that one; id 0 stops
  // the restoring.
  LRESULT OnActivateApp(WPARAM active, LPARAM);
  bool OnFocusRestoreTimer(UINT_PTR id);

  // Internal messages.
  LRESULT OnFontGetCurrent(WPARAM, LPARAM);
  LRESULT OnFontGet(WPARAM, LPARAM);
  LRESULT OnFontGetCurrentIndex(WPARAM, LPARAM);
  LRESULT OnGlyphGetCurrent(WPARAM, LPARAM);
  LRESULT OnFontClose(WPARAM, LPARAM);
  LRESULT OnFontChanged(WPARAM, LPARAM);
  LRESULT OnFileOpenMessage(WPARAM, LPARAM);
  LRESULT OnFontOpenedMessage(WPARAM, LPARAM);
  LRESULT OnMacroRunFile(WPARAM, LPARAM);
  LRESULT OnStatusSetText(WPARAM, LPARAM);
  LRESULT OnFrameQuery(WPARAM, LPARAM);
  LRESULT OnFrameNotify(WPARAM, LPARAM);
  LRESULT OnFrameSetState(WPARAM, LPARAM);
  // The property panel (panel_commands.cpp): QVPROPERTIES_SHOW chooses and
  // fills its page, QVPROPERTIES_SYNC applies the page of the active glyph
  // window's current element.
  LRESULT OnPropertiesShow(WPARAM, LPARAM);
  LRESULT OnPropertiesSync(WPARAM, LPARAM);
  CEditFrame* ActiveGlyphFrame();
  // A glyph, metrics or font window was activated (wparam 0, lparam the
  // window) or the last one deactivated (1): the Fonts panel selects it.
  LRESULT OnFrameActivate(WPARAM, LPARAM);
  // QVWINDOW_SETFONT to the frame (the Fonts panel's Activate): the font
  // of that index becomes current and its font window comes forward (one
  // is made when it has none).
  LRESULT OnActivateFontWindow(WPARAM, LPARAM);
  LRESULT OnRebroadcast(WPARAM, LPARAM);
  LRESULT OnGlyphSaveUndo(WPARAM, LPARAM);
  LRESULT OnGlyphEdit(WPARAM, LPARAM);
  LRESULT OnGlyphEditNew(WPARAM, LPARAM);
  LRESULT OnGlyphUndo(WPARAM, LPARAM);
  LRESULT OnGlyphRedo(WPARAM, LPARAM);
  LRESULT OnWindowSetGlyph(WPARAM, LPARAM);
  LRESULT OnNoteWindowDone(WPARAM, LPARAM);
  LRESULT OnOptionsChanged(WPARAM, LPARAM);
  LRESULT OnZero(WPARAM, LPARAM);
  LRESULT OnPopupMenuStatus(WPARAM, LPARAM);
  LRESULT OnToolbarResetMenu(WPARAM, LPARAM);
  LRESULT OnToolbarReset(WPARAM, LPARAM);
  // wparam 0 (customising ended): the next idle pass keeps the bars.
  LRESULT OnToolbarCustomize(WPARAM, LPARAM);
  // The idle pass keeps where the bars are when that is due (every 600th
  // tick of timer 37, or after customising), unless the frame is
  // minimised or a window holds the mouse; then the menus' update.
  void OnIdleUpdateCmdUI() override;
  DECLARE_MESSAGE_MAP()

 private:
  void OfferWorkspaceReset();
  // The message being handled (re-broadcasts need its number).
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  // Sends the message to the window and all its descendants.
  void SendToDescendants(CWnd* window, UINT message, WPARAM wparam, LPARAM lparam);
  // Opens a glyph window for the glyph of the font, a new one or (unless
  // asked for a new one) the one that shows that font already.
  void EditGlyph(int32_t glyph, int32_t font, bool alwaysNew);
  // The titles of the font's windows, after its path or its modified flag
  // changed outside their notices (a save).
  void UpdateFontWindowTitles(int32_t index);
  // Writes the font to the target in the native format (saveFlags as
  // SaveFileSafely takes them); 0 on success, else an errno-like code, with
  // the message shown.
  int32_t WriteNativeFile(int32_t index, const std::string& target, uint32_t saveFlags = 0);

  // The status bar's panes, the Output pane, the floating panels' flags
  // from the profile (app/panel_commands.cpp).
  void SetUpStatusPanes();
  void LoadPanelSettings();
  // Rebuilds the Toolbars menu from its resource; user toolbar places
  // name their toolbars or go.
  void RebuildToolbarsMenu(CMenu& menu);
  bool IsToolbarsMenu(CMenu& menu);

  AppProfile& profile_;
  // A name table chosen as the default in Generate Names or Unicode.
  std::unique_ptr<NAMETABLE> chosenNames_;
  FONT_LIST& fonts_;
  CStatusBar status_;
  std::unique_ptr<CMacroOutputBar> output_;
  std::unique_ptr<CFontsFrame> fontsPane_;
  std::unique_ptr<CCollectFrame> classes_;
  std::unique_ptr<CTTFrame> panels_[kFloatingPanelCount];
  CMapDlg* fontMap_ = nullptr;  // the Font Map frame's dialog
  EditLayers* layers_ = nullptr;  // the Editing Layers frame's dialog
  CDesignVector* axis_ = nullptr;   // the Axis frame's dialog
  CLayersList* masters_ = nullptr;  // the Masters frame's dialog
  std::unique_ptr<PROPERTY_ROUTER> properties_;  // the property panel, its frame made on first use
  void MakeEditLayers();
  // A floating frame's place kept under "General" keyX/keyY (byDefault when
  // none), brought back onto a monitor's work area.
  POINT SavedFramePlace(const char* keyX, const char* keyY, POINT byDefault);
  // The Editing Layers panel shows while a glyph window is active and its
  // flag is set, and takes that window's words.
  void FollowActiveWindowInLayers(CWnd* active);
  // QVFRAME_SETSTATE 16, 17, 18: the panel's word for the active glyph window.
  void ApplyLayerWord(WPARAM code, uint32_t word);
  bool panelsShown_ = false;
  void MakeFontMap();
  bool panelStates_[kFloatingPanelCount] = {};
  // The floating panel frames (kind 1) in the order they joined.
  std::vector<CWnd*> floatingFrames_;
  // ShiftTabKey: 1 while it holds bars hidden, and what it hid (kind 0 a
  // toolbar, 1 a panel frame; windows by handle, which are never reused).
  int32_t hiddenBarsState_ = 0;
  struct HiddenBar {
    HWND window;
    int32_t kind;
  };
  std::vector<HiddenBar> hiddenBars_;
  std::string pendingOutput_;
  bool windowTabs_ = false;
  std::unique_ptr<INSTANCE_SERVER> server_;
  std::unique_ptr<CRecentFileList> recent_;
  std::unique_ptr<CToolBarCustomizeDialog> customize_;
  std::unique_ptr<CFontFileDialog> openDialog_;  // File > Open's, made on the first Open
  // The pens, brushes, sprites and fonts every view shares: made with the
  // frame, before any view, and freed with it, after every view is gone.
  std::unique_ptr<VIEW_RESOURCES> viewResources_;
  HWND focusBeforeDeactivation_ = nullptr;
  int32_t focusTicks_ = 0;
  bool focusRestoring_ = false;
  UINT currentMessage_ = 0;
  int32_t fontsClosable_ = 1;
  bool stateSaveDue_ = false;
  int32_t restoreShowCommand_ = 1;
  bool serving_ = false;  // handed-over files are being opened
  std::deque<std::string> handedOver_;  // answered, waiting to be opened
  bool closed_ = false;
  bool quitOnDestroy_ = false;
  UINT statusId_ = 0;
  int32_t lastGenerateFormat_ = -1;
  // Save Metrics: the format saved last (1 PFM, 2 AFM, 3 MMM, 4 AMM, -1
  // none yet), and whether an AFM takes its INF file along (for the run).
  int32_t lastMetricsFormat_ = -1;
  bool saveInfWithAfm_ = true;
};

// The program's one main frame while it exists.
FMAIN* GetMainFrame();
