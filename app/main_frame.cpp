/*
 * Implements the application's main MDI frame. It dispatches menu and toolbar commands, answers
 * the program's own QV* query messages, and relays font and glyph notifications to the child
 * windows. The frame owns the status bar, the Output, Fonts and Classes docking panes, the
 * customise dialog and the instance server. Three timers drive its background work: periodic state
 * saves, autosave passes, deferred close requests, and opening files handed over by another
 * instance. Bar layout, keys and window placement come from the profile store in Create and
 * OnCreate, and go back to it at idle time and in OnClose, followed by one Flush.
 */
#include "app/main_frame.h"
#include "model/text/nametable.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "app/app_globals.h"
#include "app/app_profile.h"
#include "app/font_dialogs.h"
#include "app/frame_messages.h"
#include "app/instance_request.h"
#include "app/recent_file_list.h"
#include "dialogs/fontinfo/font_info_dlg.h"
#include "dialogs/options/options_dlg.h"
#include "files/font_list.h"
#include "files/project_file.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/glyph/glyph.h"
#include "model/font/undo_buffer.h"
#include "model/options/options.h"
#include "platform/core/file_helpers.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/core/text.h"
#include "platform/core/window_queue.h"
#include "platform/host/dragdrop.h"
#include "ui/font_file_preview.h"
#include "platform/host/customize_pages.h"
#include "platform/host/host_app.h"
#include "platform/host/keyboard_customize.h"
#include "platform/host/virtual_keys.h"
#include "platform/core/keyboard.h"
#include "platform/core/profile.h"
#include "ui/startup_dialogs.h"
#include "platform/host/message_box.h"
#include "platform/host/resources.h"
#include "platform/host/toolbar_customize.h"
#include "panels/class_panel.h"
#include "panels/mini_frames.h"
#include "panels/fonts_panel.h"
#include "panels/layers_dialog.h"
#include "panels/mm_panels.h"
#include "panels/output_pane.h"
#include "panels/property_panel.h"
#include "render/view_resources.h"
#include "ui/qv_toolbar.h"
#include "views/glyph/edit_frame.h"
#include "views/glyph/note_window.h"

namespace {

// These ids are set in OnCreate and killed in OnDestroy; OnTimer first offers every id to
// OnFocusRestoreTimer, and only kTimerFrame and kTimerHandover get further handling here.
constexpr UINT_PTR kTimerIdle = 22;       // 13,541 ms, no work of its own
constexpr UINT_PTR kTimerFrame = 37;      // 500 ms: autosave pass every 5th tick
constexpr UINT_PTR kTimerHandover = 39;   // 50 ms: handover requests, termination
// String-table ids for GetStringText and FormatString; kStringProjectLineRefused takes three
// arguments (path, record number, refused line), and kStringProjectUnreadable takes the path
// alone.
constexpr uint32_t kStringIdle = 57345;
constexpr uint32_t kStringTitle = 128;
constexpr uint32_t kStringProjectLineRefused = 65155;
constexpr uint32_t kStringProjectUnreadable = 65156;
constexpr uint32_t kStringSettingsNotWritten = 63511;

// Create sets this before LoadFrame, so GetMainFrame already answers while the window is being
// made; it is cleared when LoadFrame fails, and by the destructor only if it still points at that
// frame.
FMAIN* mainFrame = nullptr;
// RequestClose sets the flag and the 50 ms handover tick swaps it back to false; because it is
// atomic, it can be set from another thread without a data race.
std::atomic<bool> closeRequested{false};

}  // namespace

// Returns null before Create, after a failed LoadFrame and after the frame is destroyed.
FMAIN* GetMainFrame() { return mainFrame; }

// Nothing closes here: the next kTimerHandover tick posts WM_CLOSE, so the close runs through
// OnClose with its save prompts.
void FMAIN::RequestClose() { closeRequested = true; }

// Several commands share one update handler (OnUpdateFontCommand, OnUpdateMetricsCommand,
// OnUpdateMMFontCommand). All the rebroadcast notifications land in OnRebroadcast, which finds out
// which message it is forwarding from currentMessage_, set in WindowProc.
BEGIN_MESSAGE_MAP(FMAIN, CMDIFrameWnd)
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_WM_DESTROY()
  ON_WM_TIMER()
  ON_WM_SIZE()
  ON_MESSAGE(WM_DROPFILES, OnDropFiles)
  ON_COMMAND(ID_FILE_NEW, OnFileNew)
  ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
  ON_COMMAND(ID_FILE_OPEN_INSTALLED, OnFileOpenInstalled)
  ON_COMMAND(ID_FILE_SEARCH, OnFileSearch)
  ON_COMMAND(ID_FILE_SAVE, OnFileSave)
  ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
  ON_COMMAND(ID_FILE_SAVE_ALL, OnFileSaveAll)
  ON_COMMAND(ID_FILE_REVERT, OnFileRevert)
  ON_COMMAND(ID_FILE_CLOSE_ALL, OnFileCloseAll)
  ON_COMMAND(ID_FILE_EXIT, OnFileExit)
  ON_COMMAND(ID_TOOLS_CUSTOMIZE, OnToolsCustomize)
  ON_COMMAND(ID_METRICS_OPEN, OnMetricsOpen)
  ON_COMMAND(ID_WINDOW_NEW_METRICS, OnWindowNewMetrics)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_NEW_METRICS, OnUpdateWindowNewMetrics)
  ON_COMMAND(ID_METRICS_SAVE, OnMetricsSave)
  ON_UPDATE_COMMAND_UI(ID_METRICS_OPEN, OnUpdateMetricsCommand)
  ON_UPDATE_COMMAND_UI(ID_METRICS_SAVE, OnUpdateMetricsCommand)
  ON_COMMAND(ID_METRICS_AUTO, OnMetricsAuto)
  ON_UPDATE_COMMAND_UI(ID_METRICS_AUTO, OnUpdateMetricsCommand)
  ON_COMMAND(ID_METRICS_KERNING_DIALOG, OnMetricsKerningDialog)
  ON_UPDATE_COMMAND_UI(ID_METRICS_KERNING_DIALOG, OnUpdateMetricsCommand)
  ON_COMMAND(ID_METRICS_METRICS_ASSISTANCE, OnMetricsMetricsAssistance)
  ON_UPDATE_COMMAND_UI(ID_METRICS_METRICS_ASSISTANCE, OnUpdateMetricsCommand)
  ON_COMMAND(ID_METRICS_SET_METRICS, OnMetricsSetMetrics)
  ON_UPDATE_COMMAND_UI(ID_METRICS_SET_METRICS, OnUpdateMetricsCommand)
  ON_COMMAND(ID_METRICS_SET_WIDTH, OnMetricsSetWidth)
  ON_UPDATE_COMMAND_UI(ID_METRICS_SET_WIDTH, OnUpdateMetricsCommand)
  ON_COMMAND(ID_METRICS_KERNING_ASSISTANCE, OnMetricsKerningAssistance)
  ON_UPDATE_COMMAND_UI(ID_METRICS_KERNING_ASSISTANCE, OnUpdateMetricsCommand)
  ON_COMMAND(ID_METRICS_UPDATE_KERN_FEATURE, OnMetricsUpdateKernFeature)
  ON_UPDATE_COMMAND_UI(ID_METRICS_UPDATE_KERN_FEATURE, OnUpdateKernFeature)
  ON_COMMAND(ID_METRICS_GENERATE_CLASSES, OnMetricsGenerateClasses)
  ON_UPDATE_COMMAND_UI(ID_METRICS_GENERATE_CLASSES, OnUpdateFontCommand)
  ON_COMMAND(ID_SYMBOL_GENERATE_GLYPHS, OnSymbolGenerateGlyphs)
  ON_UPDATE_COMMAND_UI(ID_SYMBOL_GENERATE_GLYPHS, OnUpdateCurrentFontCommand)
  ON_COMMAND(ID_SYMBOL_RENAME, RenameGlyph)
  ON_COMMAND(ID_SYMBOL_GENERATE_NAMES, OnGenerateNames)
  ON_COMMAND(ID_EDIT_FIND, OnEditFind)
  ON_UPDATE_COMMAND_UI(ID_EDIT_FIND, OnUpdateEditFind)
  ON_COMMAND(ID_SYMBOL_GENERATE_UNICODE, OnGenerateUnicode)
  ON_COMMAND(ID_SYMBOL_CLEAR_UNICODE, OnClearUnicode)
  ON_UPDATE_COMMAND_UI(ID_SYMBOL_GENERATE_NAMES, OnUpdateFontCommand)
  ON_UPDATE_COMMAND_UI(ID_SYMBOL_GENERATE_UNICODE, OnUpdateFontCommand)
  ON_UPDATE_COMMAND_UI(ID_SYMBOL_CLEAR_UNICODE, OnUpdateFontCommand)
  ON_UPDATE_COMMAND_UI(ID_SYMBOL_RENAME, OnUpdateRenameGlyph)
  ON_COMMAND(ID_TOOLS_REPEAT_ACTION, OnToolsRepeatAction)
  ON_UPDATE_COMMAND_UI(ID_TOOLS_REPEAT_ACTION, OnUpdateRepeatAction)
  ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateFontCommand)
  ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, OnUpdateFontCommand)
  ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_ALL, OnUpdateFontCommand)
  ON_UPDATE_COMMAND_UI(ID_FILE_CLOSE_ALL, OnUpdateFontCommand)
  ON_UPDATE_COMMAND_UI(ID_FILE_REVERT, OnUpdateFileRevert)
  ON_COMMAND(ID_FILE_GENERATE_FONT, OnFileGenerateFont)
  ON_COMMAND(ID_FILE_GENERATE_ALL, OnFileGenerateAll)
  ON_UPDATE_COMMAND_UI(ID_FILE_GENERATE_FONT, OnUpdateFontCommand)
  ON_UPDATE_COMMAND_UI(ID_FILE_GENERATE_ALL, OnUpdateFontCommand)
  ON_COMMAND(ID_FILE_FONT_INFO, OnFileFontInfo)
  ON_UPDATE_COMMAND_UI(ID_FILE_FONT_INFO, OnUpdateFontCommand)
  ON_COMMAND(ID_TOOLS_OPTIONS, OnToolsOptions)
  ON_COMMAND(ID_TOOLS_DEFINE_NEW_AXIS, OnToolsDefineNewAxis)
  ON_UPDATE_COMMAND_UI(ID_TOOLS_DEFINE_NEW_AXIS, OnUpdateDefineNewAxis)
  ON_COMMAND(ID_TOOLS_REMOVE_AXIS, OnToolsRemoveAxis)
  ON_UPDATE_COMMAND_UI(ID_TOOLS_REMOVE_AXIS, OnUpdateMMFontCommand)
  ON_COMMAND(ID_TOOLS_EDIT_AXIS_GRAPH, OnToolsEditAxisGraph)
  ON_UPDATE_COMMAND_UI(ID_TOOLS_EDIT_AXIS_GRAPH, OnUpdateMMFontCommand)
  ON_COMMAND(ID_TOOLS_MODIFY_AXIS_NAMES, OnToolsModifyAxisNames)
  ON_UPDATE_COMMAND_UI(ID_TOOLS_MODIFY_AXIS_NAMES, OnUpdateMMFontCommand)
  ON_COMMAND(ID_TOOLS_REARRANGE_MASTERS, OnToolsRearrangeMasters)
  ON_UPDATE_COMMAND_UI(ID_TOOLS_REARRANGE_MASTERS, OnUpdateMMFontCommand)
  ON_COMMAND(ID_ACTION_GENERATE_INSTANCE, OnActionGenerateInstance)
  ON_UPDATE_COMMAND_UI(ID_ACTION_GENERATE_INSTANCE, OnUpdateMMFontCommand)
  ON_COMMAND(ID_VIEW_NEXT_MASTER, OnViewNextMaster)
  ON_COMMAND(ID_VIEW_PREVIOUS_MASTER, OnViewPreviousMaster)
  ON_UPDATE_COMMAND_UI(ID_VIEW_NEXT_MASTER, OnUpdateStepMaster)
  ON_UPDATE_COMMAND_UI(ID_VIEW_PREVIOUS_MASTER, OnUpdateStepMaster)
  ON_MESSAGE(QVWINDOW_SETMASTER, OnWindowSetMaster)
  ON_MESSAGE(QVWINDOW_SETDESIGNVECTOR, OnWindowSetDesignVector)
  ON_MESSAGE(QVWINDOW_SETMASTERMASK, OnWindowSetMasterMask)
  ON_COMMAND(ID_TOOLS_ASSIGN_MASK, OnToolsAssignMask)
  ON_UPDATE_COMMAND_UI(ID_TOOLS_ASSIGN_MASK, OnUpdateAssignMask)
  ON_COMMAND(ID_TOOLS_ASSIGN_MASTER, OnToolsAssignMaster)
  ON_UPDATE_COMMAND_UI(ID_TOOLS_ASSIGN_MASTER, OnUpdateAssignMaster)
  ON_COMMAND(ID_ACTION_BLEND_FONTS, OnActionBlendFonts)
  ON_UPDATE_COMMAND_UI(ID_ACTION_BLEND_FONTS, OnUpdateBlendFonts)
  ON_COMMAND(ID_TOOLS_MERGE_FONTS, OnToolsMergeFonts)
  ON_UPDATE_COMMAND_UI(ID_TOOLS_MERGE_FONTS, OnUpdateMergeFonts)
  ON_UPDATE_COMMAND_UI(ID_TOOLS_ACTION_SET, OnUpdateNotYet)
  ON_COMMAND(ID_FILE_QUICK_TEST_TT, OnFileQuickTestTT)
  ON_COMMAND(ID_FILE_QUICK_TEST_PS, OnFileQuickTestPS)
  ON_UPDATE_COMMAND_UI(ID_FILE_QUICK_TEST_TT, OnUpdateQuickTest)
  ON_UPDATE_COMMAND_UI(ID_FILE_QUICK_TEST_PS, OnUpdateQuickTest)
  ON_COMMAND_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE1 + 7, OnOpenRecentFile)
  ON_UPDATE_COMMAND_UI_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE1 + 7, OnUpdateRecentFile)
  ON_MESSAGE(WM_ACTIVATEAPP, OnActivateApp)
  ON_MESSAGE(QVFONT_GETCURRENT, OnFontGetCurrent)
  ON_MESSAGE(QVFONT_GET, OnFontGet)
  ON_MESSAGE(QVFONT_GETCURRENTINDEX, OnFontGetCurrentIndex)
  ON_MESSAGE(QVGLYPH_GETCURRENT, OnGlyphGetCurrent)
  ON_MESSAGE(QVFONT_CLOSE, OnFontClose)
  ON_MESSAGE(QVFONT_CHANGED, OnFontChanged)
  ON_MESSAGE(QVFILE_OPEN, OnFileOpenMessage)
  ON_MESSAGE(QVFONT_OPENED, OnFontOpenedMessage)
  ON_MESSAGE(QVMACRO_RUNFILE, OnMacroRunFile)
  ON_MESSAGE(QVSTATUS_SETTEXT, OnStatusSetText)
  ON_MESSAGE(QVFRAME_QUERY, OnFrameQuery)
  ON_MESSAGE(QVFRAME_ACTIVATE, OnFrameActivate)
  ON_MESSAGE(QVWINDOW_SETFONT, OnActivateFontWindow)
  ON_MESSAGE(QVFRAME_NOTIFY, OnFrameNotify)
  ON_MESSAGE(QVFRAME_SETSTATE, OnFrameSetState)
  ON_MESSAGE(QVPROPERTIES_SHOW, OnPropertiesShow)
  ON_MESSAGE(QVPROPERTIES_SYNC, OnPropertiesSync)
  ON_MESSAGE(QVGLYPH_SAVEUNDO, OnGlyphSaveUndo)
  ON_MESSAGE(QVGLYPH_EDIT, OnGlyphEdit)
  ON_MESSAGE(QVGLYPH_EDITNEW, OnGlyphEditNew)
  ON_MESSAGE(QVGLYPH_UNDO, OnGlyphUndo)
  ON_MESSAGE(QVGLYPH_REDO, OnGlyphRedo)
  ON_MESSAGE(QVWINDOW_SETGLYPH, OnWindowSetGlyph)
  ON_MESSAGE(QVPLACEEDIT_DONE, OnNoteWindowDone)
  ON_MESSAGE(QVOPTIONS_CHANGED, OnOptionsChanged)
  // Notifications passed on to the document windows.
  ON_MESSAGE(QVGLYPH_CHANGED, OnRebroadcast)
  ON_MESSAGE(QVGLYPH_SELCHANGED, OnRebroadcast)
  ON_MESSAGE(QVGLYPHS_SELCHANGED, OnRebroadcast)
  ON_MESSAGE(QVGLYPH_UPDATE, OnRebroadcast)
  ON_MESSAGE(QVFONT_REPLACED, OnRebroadcast)
  ON_MESSAGE(QVGLYPH_NAMECHANGED, OnRebroadcast)
  ON_MESSAGE(QVGLYPH_DELETED, OnRebroadcast)
  ON_MESSAGE(QVGLYPH_REMAP, OnRebroadcast)
  ON_MESSAGE(QVGLYPH_MOVED, OnRebroadcast)
  ON_MESSAGE(QVGLYPH_MARKCHANGED, OnRebroadcast)
  ON_MESSAGE(QVGLYPH_BATCHBEGIN, OnRebroadcast)
  ON_MESSAGE(QVGLYPH_BATCHEND, OnRebroadcast)
  ON_MESSAGE(QVGLYPH_BATCHITEM, OnRebroadcast)
  ON_MESSAGE(QVGLYPH_UPDATEDATA, OnRebroadcast)
  ON_MESSAGE(QVGLYPH_BATCHITEMDATA, OnRebroadcast)
  ON_MESSAGE(QVKEYBOARD_CHANGED, OnRebroadcast)
  ON_MESSAGE(QVSTATUS_IDLEHINT, OnZero)
  ON_MESSAGE(2026, OnZero)
  // Panels, bars and help (app/panel_commands.cpp).
  ON_COMMAND_RANGE(ID_WINDOW_SHOW_PRIMITIVES, ID_WINDOW_SHOW_PRIMITIVES, OnToggleFloatingPanel)
  ON_COMMAND_RANGE(ID_SHOW_EDIT_LAYERS, ID_SHOW_EDIT_LAYERS, OnToggleFloatingPanel)
  ON_COMMAND_RANGE(ID_WINDOW_SHOW_FONT_MAP, ID_WINDOW_SHOW_FONT_MAP, OnToggleFloatingPanel)
  ON_COMMAND_RANGE(ID_WINDOW_SHOW_TRANSFORMATIONS, ID_WINDOW_SHOW_TRANSFORMATIONS, OnToggleFloatingPanel)
  ON_UPDATE_COMMAND_UI(ID_SHOW_EDIT_LAYERS, OnUpdateFloatingPanel)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_SHOW_TRANSFORMATIONS, OnUpdateFloatingPanel)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_SHOW_FONT_MAP, OnUpdateFloatingPanel)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_SHOW_PRIMITIVES, OnUpdateFloatingPanel)
  ON_COMMAND_RANGE(ID_WINDOW_SHOW_MASTERS, ID_WINDOW_SHOW_MASTERS, OnToggleFloatingPanel)
  ON_COMMAND_RANGE(ID_WINDOW_SHOW_AXIS, ID_WINDOW_SHOW_AXIS, OnToggleFloatingPanel)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_SHOW_MASTERS, OnUpdateFloatingPanel)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_SHOW_AXIS, OnUpdateFloatingPanel)
  ON_COMMAND_RANGE(ID_WINDOW_SHOW_OUTPUT, ID_WINDOW_SHOW_OUTPUT, OnTogglePane)
  ON_COMMAND_RANGE(ID_WINDOW_SHOW_OPENTYPE, ID_WINDOW_SHOW_OPENTYPE, OnTogglePane)
  ON_COMMAND_RANGE(ID_WINDOW_SHOW_OPENTYPE_SAMPLE, ID_WINDOW_SHOW_OPENTYPE_SAMPLE, OnTogglePane)
  ON_COMMAND_RANGE(ID_WINDOW_SHOW_COLLECTION, ID_WINDOW_SHOW_COLLECTION, OnTogglePane)
  ON_COMMAND_RANGE(ID_WINDOW_SHOW_FONTS, ID_WINDOW_SHOW_FONTS, OnTogglePane)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_SHOW_OUTPUT, OnUpdatePane)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_SHOW_OPENTYPE, OnUpdatePane)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_SHOW_OPENTYPE_SAMPLE, OnUpdatePane)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_SHOW_COLLECTION, OnUpdatePane)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_SHOW_FONTS, OnUpdatePane)
  ON_COMMAND(ID_TOOLS_MACRO, OnToolsMacro)
  ON_UPDATE_COMMAND_UI(ID_TOOLS_MACRO, OnUpdateMacroBar)
  ON_UPDATE_COMMAND_UI(ID_TOOLBARS_MACROCALL, OnUpdateMacroBar)
  ON_COMMAND(ID_TOOLBARS_STATUS_BAR, OnToolbarsStatusBar)
  ON_UPDATE_COMMAND_UI(ID_TOOLBARS_STATUS_BAR, OnUpdateStatusBarCommand)
  {WM_COMMAND, CN_COMMAND, ID_USER_TOOLBAR_FIRST, ID_USER_TOOLBAR_LAST, nullptr,
   QV_THUNK(return self->OnUserToolbar(qvCall.id);), true},
  ON_UPDATE_COMMAND_UI_RANGE(ID_USER_TOOLBAR_FIRST, ID_USER_TOOLBAR_LAST, OnUpdateUserToolbar)
  ON_COMMAND(ID_TOOLBARS_AUTO_HIDE, OnToolbarsAutoHide)
  ON_UPDATE_COMMAND_UI(ID_TOOLBARS_AUTO_HIDE, OnUpdateToolbarsAutoHide)
  ON_COMMAND(ID_WINDOW_TABS, OnWindowTabs)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_TABS, OnUpdateWindowTabs)
  ON_COMMAND(ID_WINDOW_NEW_GLYPH, OnWindowNewGlyph)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_NEW_GLYPH, OnUpdateWindowNewGlyph)
  ON_COMMAND(ID_SHIFT_TAB_KEY, OnShiftTabKey)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_MANAGER, OnUpdateNotYet)
  ON_UPDATE_COMMAND_UI(ID_HELP_KEYBOARD_SHORTCUTS, OnUpdateNotYet)
  ON_UPDATE_COMMAND_UI(ID_HELP_ABOUT, OnUpdateNotYet)
  ON_COMMAND(ID_HELP_ABOUT_PRODUCTS, OnHelpAboutProducts)
  ON_UPDATE_COMMAND_UI(ID_HELP_ABOUT_PRODUCTS, OnUpdateAlways)
  ON_COMMAND(ID_HELP_ABOUT_QUORVIN, OnHelpNothing)
  ON_COMMAND(ID_HELP_USING, OnHelpNothing)
  ON_COMMAND(ID_HELP_INDEX, OnHelpNothing)
  ON_UPDATE_COMMAND_UI(ID_HELP_ABOUT_QUORVIN, OnUpdateAlways)
  ON_UPDATE_COMMAND_UI(ID_HELP_USING, OnUpdateAlways)
  ON_UPDATE_COMMAND_UI(ID_HELP_INDEX, OnUpdateAlways)
  ON_UPDATE_COMMAND_UI(ID_FILE_EXIT, OnUpdateAlways)
  ON_UPDATE_COMMAND_UI_RANGE(ID_PANE_XPOS, ID_PANE_READOUT, OnUpdateXYPane)
  ON_UPDATE_COMMAND_UI(ID_PANE_UNICODE, OnUpdateUnicodePane)
  ON_UPDATE_COMMAND_UI(ID_PANE_NAME, OnUpdateNamePane)
  ON_UPDATE_COMMAND_UI(ID_PANE_HINTS, OnUpdateHintsPane)
  ON_UPDATE_COMMAND_UI(ID_PANE_NTTE, OnUpdateHintsPane)
  ON_MESSAGE(QVOUTPUT_WRITE, OnOutputWrite)
  ON_MESSAGE(WM_INITMENUPOPUP, OnInitMenuPopup)
  ON_MESSAGE(WM_SHOWWINDOW, OnShowWindowMessage)
  ON_MESSAGE(kShowPanelsMessage, OnShowPanels)
  ON_REGISTERED_MESSAGE(QVPOPUPMENU_STATUS, OnPopupMenuStatus)
  ON_REGISTERED_MESSAGE(QVTOOLBAR_RESETMENU, OnToolbarResetMenu)
  ON_REGISTERED_MESSAGE(QVTOOLBAR_RESETTOOLBAR, OnToolbarReset)
  ON_REGISTERED_MESSAGE(QVTOOLBAR_CUSTOMIZE, OnToolbarCustomize)
END_MESSAGE_MAP()

FMAIN::FMAIN(AppProfile& profile, FONT_LIST& fonts)
    : profile_(profile),
      fonts_(fonts),
      recent_(std::make_unique<CRecentFileList>(profile)),
      viewResources_(std::make_unique<VIEW_RESOURCES>(&LoadBitmap)) {
  // The views look up their bitmaps through this global; the destructor clears it only if it still
  // holds this frame's copy.
  SetViewResources(viewResources_.get());
  // Paired with DonePreviewFreeType in the destructor.
  InitPreviewFreeType();
  // The windows hold the fonts they show: the list may not park those.
  fonts_.SetShownTest([this](const FONT* font) {
    // Asks each MDI child, with wparam 1, for the font it shows, and compares that with the font
    // by pointer.
    for (CMDIChildWnd* child : GetChildren()) {
      const HWND h = child != nullptr ? child->GetSafeHwnd() : nullptr;
      if (h != nullptr && ::SendMessage(h, QVWINDOW_GETFONT, 1, 0) == reinterpret_cast<LRESULT>(font)) return true;
    }
    // A font that no child window answers with counts as not shown.
    return false;
  });
}

// Undoes the constructor's global registrations. The shown test is removed so the font list cannot
// call back into a destroyed frame. Each global pointer is reset only while it still refers to
// this frame's object, so a value set by another owner is left alone.
FMAIN::~FMAIN() {
  DonePreviewFreeType();
  fonts_.SetShownTest(nullptr);
  if (mainFrame == this) mainFrame = nullptr;
  if (ViewResources() == viewResources_.get()) SetViewResources(nullptr);
  // chosenNames_ may be null, so it is checked before its pointer is compared with the current
  // name table.
  if (chosenNames_ != nullptr && CurrentNameTable() == chosenNames_.get()) SetCurrentNameTable(nullptr);
}

// Makes the window and restores the saved layout; returns FALSE, with mainFrame cleared again, if
// LoadFrame fails.
BOOL FMAIN::Create() {
  mainFrame = this;
  const std::string title(GetStringText(kStringTitle));
  // The title comes from the string table; the rectangle is only the size used before
  // RestoreWindowPlacement applies the saved one.
  if (!LoadFrame(128, WS_OVERLAPPEDWINDOW, nullptr, title.c_str(), RECT{0, 0, 1000, 720})) {
    mainFrame = nullptr;
    return FALSE;
  }
  // From here on, GetMainWindow reports this frame's handle; OnDestroy clears it again.
  SetMainWindow(GetSafeHwnd());
  UpdateRecentFileMenu();
  // Ctrl held while the program starts offers to reset the workspace.
  if (GetKeyState(VK_CONTROL) & 0x8000) OfferWorkspaceReset();
  // Every bar exists now: the person's toolbars come back, then where each
  // bar and pane was.
  MakeFontMap();
  // All three panel sets must exist before the saved toolbars and docking state are loaded, since
  // that state names them.
  MakeEditLayers();
  MakeMasterPanels();
  LoadUserToolBars(*this, profile_.Store());
  LoadDockingState(profile_.Store());
  // The class list width is restored after the docking state, once its pane is in place.
  if (classes_ && classes_->Panel() != nullptr) classes_->Panel()->RestoreListWidth();
  // The window placement comes last, over the finished bar layout.
  RestoreWindowPlacement(profile_.Store(), "General", "MainWnd");
  // The current value is the default, so a missing key keeps it; any non-zero stored value becomes
  // 1.
  CFontFileDialog::previewEnabled =
      profile_.GetProfileInt("General", "FilePreviewEnabled", CFontFileDialog::previewEnabled) != 0 ? 1 : 0;
  return TRUE;
}

// Create calls this before LoadDockingState, so whatever the reset removes is already gone when
// the bar state is read.
void FMAIN::OfferWorkspaceReset() {
  // No predefined workspaces exist yet: the dialog offers the layout and the
  // customisation's defaults.
  const std::vector<std::string> workspaces;
  // The dialog holds a pointer to the local, empty vector, which stays valid only for the DoModal
  // call below.
  CResetUIDlg dialog(this);
  dialog.m_workspaces = &workspaces;
  // Cancel changes nothing; only IDOK passes the dialog's result on.
  if (dialog.DoModal() == IDOK) ResetWorkspace(dialog.m_result);
}

// The docking state is always forgotten. A result of 1 or more also deletes the whole "Settings"
// key; for example, 0 resets only the layout, while 1 resets the layout and the customisation.
void FMAIN::ResetWorkspace(int32_t result) {
  ::Profile& store = profile_.Store();
  ForgetDockingState(store);
  if (result >= 1) store.DeleteKey("Settings");
}

// wparam 0 only marks the state for saving; the save itself waits for OnIdleUpdateCmdUI.
LRESULT FMAIN::OnToolbarCustomize(WPARAM wparam, LPARAM) {
  // Any non-zero wparam is ignored.
  if (wparam == 0) stateSaveDue_ = true;
  return 0;
}

// Saves the bar state at idle, but not while minimized or while a window holds the mouse capture,
// so a drag in progress is never written half-done.
void FMAIN::OnIdleUpdateCmdUI() {
  if (stateSaveDue_ && !IsIconic(GetSafeHwnd()) && ::GetCapture() == nullptr) {
    // The flag is cleared before the save, so a later request made during the save is not lost.
    stateSaveDue_ = false;
    SaveUserToolBars(*this, profile_.Store());
    SaveDockingState(profile_.Store());
    // The recent files are in the profile already; the file gets both. A
    // failure is told at the close, which writes again.
    profile_.Flush();
  }
  // Runs on every idle pass, so the panels follow the active font without explicit notifications.
  BindPanelsToActiveFont();
  // The base update runs last, after the panels are bound.
  CMDIFrameWnd::OnIdleUpdateCmdUI();
}

// Returns null when the dialog was never made, its window is gone, or it is hidden, so a hidden
// dialog counts as closed.
CToolBarCustomizeDialog* FMAIN::GetCustomizeDialog() const {
  if (customize_ == nullptr || !IsWindow(customize_->GetSafeHwnd()) || !IsWindowVisible(customize_->GetSafeHwnd()))
    return nullptr;
  return customize_.get();
}

void FMAIN::OnToolsCustomize() {
  // A visible dialog is brought forward instead of being made twice.
  if (CToolBarCustomizeDialog* open = GetCustomizeDialog()) {
    open->ShowWindow(SW_SHOW);
    return;
  }
  // A closed dialog is made anew: a dialog window is made once.
  customize_ = std::make_unique<CToolBarCustomizeDialog>(
      this, AFX_CUSTOMIZE_MENU_SHADOWS | AFX_CUSTOMIZE_TEXT_LABELS | AFX_CUSTOMIZE_MENU_ANIMATIONS |
                AFX_CUSTOMIZE_NOHELP | AFX_CUSTOMIZE_NO_LARGE_ICONS);
  // On failure the pointer is released, so the next command tries again.
  if (!customize_->Create(IDD_TOOLBAR_CUSTOMIZE, this)) customize_.reset();
}

// Returning -1 aborts the window creation, so LoadFrame in Create fails.
int32_t FMAIN::OnCreate(CREATESTRUCT* create) {
  // The base frame must exist before bars and panes are attached to it.
  if (CMDIFrameWnd::OnCreate(create) == -1) return -1;
  // The toolbars a person makes are the program's own kind.
  SetUserToolBarClass([] { return std::make_unique<CQVToolBar>(); });
  // Without a status bar, creation fails.
  if (!status_.Create(this)) return -1;
  SetUpStatusPanes();
  // statusId_ records the idle text, so a repeated OnStatusSetText with that id does nothing.
  status_.SetPaneText(0, std::string(GetStringText(kStringIdle)).c_str());
  statusId_ = kStringIdle;
  SetStatusBar(&status_);
  // The docking panes: the Output pane, hidden until asked for.
  EnableDocking(CBRS_ALIGN_ANY);
  output_ = std::make_unique<CMacroOutputBar>();
  // Pane titles come from the string table; a pane that cannot be made fails the whole window
  // creation.
  if (!CreateDockingPane(output_.get(), std::string(GetStringText(65152)).c_str(), ID_WINDOW_SHOW_OUTPUT)) return -1;
  // Hidden until asked for.
  output_->ShowPane(false, false, false);
  // The Fonts pane, hidden until asked for (or put back by the kept layout).
  fontsPane_ = std::make_unique<CFontsFrame>();
  if (!CreateDockingPane(fontsPane_.get(), std::string(GetStringText(59325)).c_str(), kFontsPaneId)) return -1;
  fontsPane_->ShowPane(false, false, false);
  // The Fonts panel reads the same font list the frame uses.
  if (CFontsDlg* panel = fontsPane_->Panel()) panel->SetFontList(&fonts_);
  MakeClassesPane();
  // Panel settings load after every pane exists, so each setting can reach its pane.
  LoadPanelSettings();
  // Dropped files now arrive as WM_DROPFILES, which OnDropFiles handles.
  DragAcceptFiles(GetSafeHwnd(), TRUE);
  // The person's keys and customise choices, kept with the bars' state.
  LoadFrameAccelerators(*this, profile_.Store());
  LoadCustomizeOptions(profile_.Store());
  // Timer periods in milliseconds; see the constants above.
  SetTimer(kTimerIdle, 13541);
  SetTimer(kTimerFrame, 500);
  SetTimer(kTimerHandover, 50);
  return 0;
}

// Takes ownership of the server; OnTimer polls it only while it is set, and OnDestroy releases it.
void FMAIN::ServeInstanceRequests(std::unique_ptr<INSTANCE_SERVER> server) { server_ = std::move(server); }

// Handles the frame timers. The focus-restore handler sees every tick first and may consume it.
void FMAIN::OnTimer(UINT_PTR id) {
  if (OnFocusRestoreTimer(id)) return;
  if (id == kTimerFrame) {
    // One tick every 500 ms: 600 ticks request a state save every 300 s, and every 5th tick gives
    // an autosave pass every 2.5 s.
    ++FrameTickCount;
    if (FrameTickCount % 600 == 0) stateSaveDue_ = true;
    if (FrameTickCount % 5 == 0) fonts_.AutosaveTick();
    return;
  }
  // kTimerIdle and any other id stop here.
  if (id != kTimerHandover) return;
  // A close request takes priority over handovers; exchange resets the flag, so the close is
  // posted once.
  if (closeRequested.exchange(false)) {
    PostMessage(WM_CLOSE);
    return;
  }
  if (server_ == nullptr) return;
  // Requests are answered at once, even while a dialog runs: the answer
  // says only what can be told without reading or asking (open already,
  // or no readable file there), and the opening, with any message about
  // it, comes afterwards.
  server_->Poll([this](const std::string& path) {
    // Every path is queued before it is checked, so even one answered as already open (-64) or
    // unreadable (-10) still reaches OpenFontFile below, which reports the problem.
    handedOver_.push_back(path);
    if (fonts_.FindOpenPath(path.c_str()) >= 0) return int32_t(-64);
    // The file is opened read-only only to test that it can be read, then closed at once.
    const int fd = OpenRegularFile(path.c_str(), O_RDONLY, 0);
    if (fd < 0) return int32_t(-10);
    ::close(fd);
    return int32_t(0);
  });
  // The files open one at a time, never inside a dialog.
  if (serving_ || ModalLoopDepth() > 0) return;
  // serving_ keeps a tick that fires while OpenFontFile runs (inside its own message loop) from
  // draining the same queue again.
  serving_ = true;
  // server_ is checked on each pass, so the loop stops once the server has been released.
  while (!handedOver_.empty() && server_ != nullptr) {
    const std::string path = std::move(handedOver_.front());
    handedOver_.pop_front();
    // The frame comes back from minimized before each file opens, so its windows and any messages
    // can be seen.
    ShowRestored();
    OpenFontFile(path.c_str(), kOpenRemember | kOpenRunMacro);
  }
  serving_ = false;
}

// Remembers the last non-minimized state for ShowRestored; minimizing leaves it unchanged.
void FMAIN::OnSize(UINT type, int32_t cx, int32_t cy) {
  CMDIFrameWnd::OnSize(type, cx, cy);
  if (type == SIZE_MAXIMIZED) restoreShowCommand_ = SW_MAXIMIZE;
  else if (type == SIZE_RESTORED) restoreShowCommand_ = SW_RESTORE;
}

// A window that is neither minimized nor remembered as maximized is left as it is. For example, a
// window maximized and then minimized is shown again with SW_MAXIMIZE.
void FMAIN::ShowRestored() {
  if (IsIconic(GetSafeHwnd()) || restoreShowCommand_ != SW_RESTORE) ShowWindow(restoreShowCommand_);
}

// Sends the message synchronously to every MDI child.
void FMAIN::BroadcastToChildren(UINT message, WPARAM wparam, LPARAM lparam) {
  // Active child first, then the others front to back.
  const std::vector<CMDIChildWnd*> children = GetChildren();
  // With no active child, nothing is sent, even to inactive children.
  if (MDIGetActive() == nullptr) return;
  // Each handle is checked as it is reached, since the list was taken before any message was sent.
  for (CMDIChildWnd* child : children)
    if (child != nullptr && IsWindow(child->GetSafeHwnd())) ::SendMessage(child->GetSafeHwnd(), message, wparam, lparam);
}

// Depth-first over every level: each child gets the message, then its own descendants do, before
// its next sibling.
void FMAIN::SendToDescendants(CWnd* window, UINT message, WPARAM wparam, LPARAM lparam) {
  for (HWND child = GetWindow(window->GetSafeHwnd(), GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    ::SendMessage(child, message, wparam, lparam);
    // CWnd::FromHandle gives a wrapper for any window, so the recursion reaches every descendant.
    if (CWnd* w = CWnd::FromHandle(child)) SendToDescendants(w, message, wparam, lparam);
  }
}

// Saves and restores currentMessage_ around dispatch, so a message sent while another is handled
// does not leave the wrong id for OnRebroadcast.
LRESULT FMAIN::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  const UINT outer = currentMessage_;
  currentMessage_ = message;
  LRESULT result = CMDIFrameWnd::WindowProc(message, wparam, lparam);
  currentMessage_ = outer;
  return result;
}

// Builds "<title> - <name>" for the current font, with " *" added while it is modified; with no
// current font, only the title is shown.
void FMAIN::UpdateCaption() {
  std::string caption(GetStringText(kStringTitle));
  // An out-of-range current index (such as -1 with an empty list) shows the title alone.
  if (fonts_.current >= 0 && fonts_.current < fonts_.Count()) {
    const FONT_LIST_ENTRY& entry = *fonts_.entries[size_t(fonts_.current)];
    std::string name = entry.display_name;
    FONT* font = entry.font.get();
    if (font != nullptr && font->modified) name += " *";
    caption += " - " + name;
  }
  SetWindowText(caption.c_str());
}

void FMAIN::OnClose() {
  if (CloseAllFonts() == 0) return;  // refused: nothing closed
  // From here on, the fonts count as closed for the rest of the shutdown.
  fontsClosable_ = 0;
  SendToDescendants(this, QVFRAME_NOTIFY, kNotifyFontsClosed, 0);
  // What Shift+Tab hid comes back before the places are kept.
  if (hiddenBarsState_ != 0) OnShiftTabKey();
  // Every setting goes into the profile store first; one Flush then writes it all.
  SavePanelSettings();
  SaveWindowPlacement(profile_.Store(), "General", "MainWnd");
  GlobalOptions().Save();
  SaveFrameAccelerators(*this, profile_.Store());
  SaveCustomizeOptions(profile_.Store());
  SaveUserToolBars(*this, profile_.Store());
  SaveDockingState(profile_.Store());
  if (classes_ && classes_->Panel() != nullptr) classes_->Panel()->SaveListWidth();
  // A failed write is reported, but the close still goes on.
  if (!profile_.Flush()) ShowFrameMessage(std::string(GetStringText(kStringSettingsNotWritten)), "", this);
  // closed_ records that the close was accepted, before the base class destroys the window.
  closed_ = true;
  CMDIFrameWnd::OnClose();
}

// Tears down in order: the timers first, so no tick reaches a half-destroyed frame, then the
// instance server, the customise dialog and the note window.
void FMAIN::OnDestroy() {
  KillTimer(kTimerIdle);
  KillTimer(kTimerFrame);
  KillTimer(kTimerHandover);
  OnFocusRestoreTimer(0);
  // Releasing the server also stops handover polling, since OnTimer checks server_.
  server_.reset();
  // The customise dialog works on the frame's bars: it goes first.
  if (customize_ != nullptr && IsWindow(customize_->GetSafeHwnd())) customize_->DestroyWindow();
  customize_.reset();
  DestroyNoteWindow();
  // The global main-window handle is cleared only if it is still this frame's.
  if (GetMainWindow() == GetSafeHwnd()) SetMainWindow(nullptr);
  // Default handling of WM_DESTROY runs before any quit message is posted.
  Default();
  // Only a frame flagged with quitOnDestroy_ ends the message loop.
  if (quitOnDestroy_) PostQuitMessage(0);
}

LRESULT FMAIN::OnDropFiles(WPARAM wparam, LPARAM) {
  HDROP drop = reinterpret_cast<HDROP>(wparam);
  // An index of 0xFFFFFFFF asks for the number of dropped files.
  const UINT count = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    // The length excludes the terminator, so the buffer gets one extra char, and the resize then
    // drops it.
    const UINT length = DragQueryFile(drop, i, nullptr, 0);
    std::string path(length + 1, '\0');
    DragQueryFile(drop, i, path.data(), length + 1);
    path.resize(length);
    // A dropped file of a type the open table lacks is passed over
    // silently; the Open command and the command line report it.
    OpenFontFile(path.c_str(), kOpenRemember | kOpenRunMacro, nullptr, true);
  }
  // Frees the drop handle once every file has been handled.
  DragFinish(drop);
  return 0;
}

// Enabled while any font is open; every command but Close All also has its check cleared.
void FMAIN::OnUpdateFontCommand(CCmdUI* ui) {
  ui->Enable(fonts_.Count() > 0);
  if (ui->m_nID != ID_FILE_CLOSE_ALL) ui->SetCheck(0);
}

// With no open font, the dialog is skipped, but the caption is still refreshed.
void FMAIN::OnFileFontInfo() {
  if (fonts_.Count() > 0) ShowFontInfo(this, -1);
  UpdateCaption();
}

void FMAIN::OnUpdateNotYet(CCmdUI* ui) { ui->Enable(FALSE); }

void FMAIN::OnToolsOptions() { ShowOptionsDialog(this, -1); }

// Revert needs a current font that has a non-empty file name; a font never saved has nothing to
// revert to.
void FMAIN::OnUpdateFileRevert(CCmdUI* ui) {
  FONT* font = fonts_.Count() > 0 ? fonts_.GetCurrentFont() : nullptr;
  ui->Enable(font != nullptr && font->file_name != nullptr && font->file_name[0] != 0);
  ui->SetCheck(0);
}

// Posting WM_CLOSE sends Exit through OnClose's prompts and saves.
void FMAIN::OnFileExit() { PostMessage(WM_CLOSE); }

// ---- Internal messages ----

LRESULT FMAIN::OnFontGetCurrent(WPARAM, LPARAM) {
  // Returns the current FONT pointer, or 0 when the list is empty.
  return reinterpret_cast<LRESULT>(fonts_.Count() > 0 ? fonts_.GetCurrentFont() : nullptr);
}

// Out-of-range indices, including negatives, answer 0.
LRESULT FMAIN::OnFontGet(WPARAM wparam, LPARAM) {
  const int32_t index = int32_t(wparam);
  if (index < 0 || index >= fonts_.Count()) return 0;
  return reinterpret_cast<LRESULT>(fonts_.GetFont(index));
}

// Returns -1 when no font is open.
LRESULT FMAIN::OnFontGetCurrentIndex(WPARAM, LPARAM) { return fonts_.Count() > 0 ? fonts_.current : -1; }

// Returns -1 with no active child; otherwise the active child's own answer is passed through.
LRESULT FMAIN::OnGlyphGetCurrent(WPARAM wparam, LPARAM lparam) {
  CMDIChildWnd* child = MDIGetActive();
  if (child == nullptr) return -1;
  return ::SendMessage(child->GetSafeHwnd(), QVWINDOW_GETGLYPH, wparam, lparam);
}

// wparam is the font index and a non-zero lparam becomes the flag; the third argument is always
// false here.
LRESULT FMAIN::OnFontClose(WPARAM wparam, LPARAM lparam) { return CloseFont(int32_t(wparam), lparam != 0, false); }

// The low 16 bits of lparam carry the change code. For example, lparam 0x10008 gives code 8, so
// the children are told but the Fonts panel is not.
LRESULT FMAIN::OnFontChanged(WPARAM wparam, LPARAM lparam) {
  BroadcastToChildren(QVFONT_CHANGED, wparam, lparam);
  // Selections, metrics and hints changes leave the Fonts panel's labels alone.
  const LPARAM code = lparam & 0xFFFF;
  if (CFontsDlg* panel = FontsPanel(); panel != nullptr && code != 8 && code != 32 && code != 64)
    panel->OnFontOpened(int32_t(wparam));
  // The classes pane gets the full lparam, high bits included.
  ClassesPaneFontChanged(int32_t(wparam), uint32_t(lparam));
  // The caption is refreshed so that the modified star follows the change.
  UpdateCaption();
  return 0;
}

LRESULT FMAIN::OnFileOpenMessage(WPARAM wparam, LPARAM lparam) {
  const char* path = reinterpret_cast<const char*>(lparam);
  // Only the low 16 bits of wparam are used, as the open flags; a null path is ignored.
  if (path != nullptr) OpenFontFile(path, int32_t(wparam & 0xFFFF));
  return 0;
}

LRESULT FMAIN::OnFontOpenedMessage(WPARAM, LPARAM) {
  // The Open macros run once scripting exists.
  OnFontOpened(nullptr);
  // The answer is -1 whatever happened.
  return -1;
}

LRESULT FMAIN::OnMacroRunFile(WPARAM, LPARAM lparam) {
  const char* path = reinterpret_cast<const char*>(lparam);
  // The file is read as a project list, through OpenProject.
  if (path != nullptr) OpenProject(path);
  return 0;
}

// Returns the number of fonts opened; 0 both when the file is refused and when no entry opens.
int32_t FMAIN::OpenProject(const char* path) {
  // Read as data: only its font and window lines mean anything, and a
  // file with any other line opens nothing.
  std::vector<PROJECT_ENTRY> entries;
  READ_ERROR error;
  std::string bad;
  if (!ReadProjectFile(path, &entries, &error, &bad)) {
    const std::string shown = PathToScreenText(path);
    // A refused line reports the path, the record number and the line itself; any other failure
    // reports the path only.
    if (error.part == kReadPartLine)
      ShowFrameMessage(FormatString(kStringProjectLineRefused, {shown, std::to_string(error.record), bad}), "", this);
    else
      ShowFrameMessage(FormatString(kStringProjectUnreadable, {shown}), "", this);
    return 0;
  }
  int32_t opened = 0;
  for (const PROJECT_ENTRY& entry : entries) {
    // A path that is another project file is not followed.
    const std::string& p = entry.path;
    // The ".qvw" suffix is compared without case, and only on paths of four or more characters.
    if (p.size() >= 4 && strcasecmp(p.c_str() + p.size() - 4, ".qvw") == 0) continue;
    // Only a result of 1 counts as opened; any other result skips the entry and its window line.
    if (OpenFontFile(p.c_str(), kOpenRemember) != 1) continue;
    ++opened;
    const int32_t index = fonts_.FindOpenPath(p.c_str());
    // OnFrameQuery is called directly, not sent, and finds the font window whose QVWINDOW_GETFONT
    // answer equals the index.
    const HWND window = index >= 0 ? reinterpret_cast<HWND>(OnFrameQuery(kQueryFontWindow, index)) : nullptr;
    if (!entry.hasWindow || window == nullptr) continue;
    // The window's outer rectangle was kept in screen coordinates.
    POINT corners[2] = {{entry.left, entry.top}, {entry.right, entry.bottom}};
    // Screen coordinates become coordinates in the window's parent, the MDI client.
    MapWindowPoints(nullptr, ::GetParent(window), corners, 2);
    // Sizes are at least 1 pixel; for example, a kept rectangle with right equal to left gives cx
    // 1.
    const int32_t cx = std::max<int32_t>(1, corners[1].x - corners[0].x);
    const int32_t cy = std::max<int32_t>(1, corners[1].y - corners[0].y);
    ::ShowWindow(window, SW_SHOWNORMAL);
    ::MoveWindow(window, corners[0].x, corners[0].y, cx, cy, TRUE);
    // The window is shown normal and moved first, so the saved rectangle becomes its restored
    // position; state 1 then minimizes it and state 2 maximizes it.
    if (entry.state == 1) ::ShowWindow(window, SW_MINIMIZE);
    if (entry.state == 2) ::ShowWindow(window, SW_SHOWMAXIMIZED);
  }
  return opened;
}

// wparam is a string id, or 0 for literal text passed in lparam. The previous id is returned so a
// caller can put it back, but repeating the current id returns 0 and changes nothing.
LRESULT FMAIN::OnStatusSetText(WPARAM wparam, LPARAM lparam) {
  if (wparam != 0 && UINT(wparam) == statusId_) return 0;
  const UINT before = statusId_;
  statusId_ = UINT(wparam);
  // Literal text always replaces the pane text; a null pointer clears the pane.
  if (wparam == 0) {
    const char* text = reinterpret_cast<const char*>(lparam);
    status_.SetPaneText(0, text != nullptr ? text : "");
  } else {
    status_.SetPaneText(0, std::string(GetStringText(UINT(wparam))).c_str());
  }
  return before;
}

LRESULT FMAIN::OnFrameQuery(WPARAM wparam, LPARAM lparam) {
  CMDIChildWnd* child = MDIGetActive();
  // The active child's kind is asked once, up front, for the cases that need it; with no active
  // child it is 0.
  const LRESULT kind = child != nullptr ? ::SendMessage(child->GetSafeHwnd(), QVWINDOW_GETKIND, 0, 0) : 0;
  switch (wparam) {
    case kQueryFontCount:
      return fonts_.Count();
    case kQueryIsOpenFont:
    case kQueryIsOpenFontToo:
      // An lparam of 0 never matches, even if an entry holds a null font.
      for (const auto& entry : fonts_.entries)
        if (lparam != 0 && entry->font.get() == reinterpret_cast<FONT*>(lparam)) return 1;
      return 0;
    case kQueryActiveChild:
      return reinterpret_cast<LRESULT>(child);
    case kQueryActiveChildSelection:
      // A glyph window: 1; font windows (their selected cells) do not exist yet.
      return kind == kKindGlyphWindow ? 1 : 0;
    case kQueryActiveGlyphFrame:
      return kind == kKindGlyphWindow ? reinterpret_cast<LRESULT>(child) : 0;
    case kQuerySelectedFont:
      // Returns -1 when the Fonts panel is absent.
      return FontsPanel() != nullptr ? FontsPanel()->GetSelectedFont() : -1;
    case kQueryMastersShown:
    case kQueryAxisShown: {
      // A panel counts as shown only when it exists, is created and is visible.
      const CTTFrame* frame = GetFloatingPanel(wparam == kQueryMastersShown ? kPanelMasters : kPanelAxis);
      return frame != nullptr && frame->IsCreated() && IsWindowVisible(frame->GetSafeHwnd()) ? 1 : 0;
    }
    case kQueryMastersSelected:
      // Only while the panel shows more than one master.
      return masters_ != nullptr && masters_->MasterCount() > 1 ? masters_->GetActiveMaster() : -1;
    case kQueryAxisAutoAlign:
      // Returns 0 when the axis panel is absent.
      return axis_ != nullptr ? axis_->AutoAlign() : 0;
    case kQuerySelectedClass:
      return -1;  // its panel does not exist yet
    case kQueryWindowView:
      // Forwarded to the font window showing the font.
      for (CMDIChildWnd* window : GetChildren()) {
        const HWND h = window != nullptr ? window->GetSafeHwnd() : nullptr;
        // The query goes to the first font window showing the given font; -1 if none does.
        if (h != nullptr && ::SendMessage(h, QVWINDOW_GETKIND, 0, 0) == QVKIND_FONTWINDOW &&
            ::SendMessage(h, QVWINDOW_GETFONT, 0, 0) == lparam)
          return ::SendMessage(h, QVFRAME_QUERY, wparam, lparam);
      }
      return -1;
    // Returns the handle of the first font window whose font equals lparam, or 0.
    case kQueryFontWindow:
      for (CMDIChildWnd* window : GetChildren()) {
        const HWND h = window != nullptr ? window->GetSafeHwnd() : nullptr;
        if (h != nullptr && ::SendMessage(h, QVWINDOW_GETKIND, 0, 0) == QVKIND_FONTWINDOW &&
            ::SendMessage(h, QVWINDOW_GETFONT, 0, 0) == lparam)
          return reinterpret_cast<LRESULT>(h);
      }
      return 0;
    case kQueryFloatingFrameCount:
      return FloatingFrameCount();
    case kQueryFloatingFrame:
      // FloatingFrame is called twice; null when there is no frame at that index.
      return reinterpret_cast<LRESULT>(FloatingFrame(int32_t(lparam)) ? FloatingFrame(int32_t(lparam))->GetSafeHwnd()
                                                                       : nullptr);
    case kQueryGlyphByName: {
      FONT* font = fonts_.Count() > 0 ? fonts_.GetCurrentFont() : nullptr;
      int32_t index = -1;
      // Returns -1 with no current font, a null name, or a name the font lacks; otherwise the
      // glyph index.
      if (font == nullptr || lparam == 0 || !font->FindGlyph(reinterpret_cast<const char*>(lparam), &index)) return -1;
      return index;
    }
    default:
      return 0;
  }
}

// Dispatches on the notification code in wparam; the meaning of lparam depends on the code, and
// the answer is always 0.
LRESULT FMAIN::OnFrameNotify(WPARAM wparam, LPARAM lparam) {
  switch (wparam) {
    case kNotifyFocusView:
      if (CMDIChildWnd* child = MDIGetActive()) ::SendMessage(child->GetSafeHwnd(), QVFRAME_NOTIFY, kNotifyFocusView, 0);
      break;
    case kNotifyOptions:
      // The page the sender names (-1: the page shown last).
      ShowOptionsDialog(this, int32_t(lparam));
      break;
    case kNotifyFontInfo:
      // The font the sender names, whether or not it is the current one.
      if (int32_t(lparam) >= 0 && int32_t(lparam) < fonts_.Count()) ShowFontInfo(this, int32_t(lparam));
      UpdateCaption();
      break;
    case kNotifyAddFont:
      // The new font is added last and becomes current; QVFONT_OPENED is sent synchronously,
      // before the caption changes.
      if (lparam != 0) {
        fonts_.Add(reinterpret_cast<FONT*>(lparam), nullptr);
        fonts_.current = fonts_.Count() - 1;
        SendMessage(QVFONT_OPENED, 0, 0);
        UpdateCaption();
      }
      break;
    // These codes go unchanged to every MDI child.
    case 2035:
    case 2036:
    case 2056:
      BroadcastToChildren(QVFRAME_NOTIFY, wparam, lparam);
      break;
    case kNotifyKerningDialog:
      ShowKerningDialog(int32_t(lparam));
      break;
    case kNotifyImportMetrics:
      ImportMetrics(int32_t(lparam));
      break;
    case kNotifyActionDialog:
      RunActionDialog(int32_t(lparam));
      break;
    case kNotifySaveMetrics:
      SaveMetrics(int32_t(lparam));
      break;
    case kNotifyGenerateClasses:
      GenerateClasses(-1);
      break;
    case kNotifyGlyphWindowClosing:
    case kNotifyMetricsWindowClosing:
      if (CFontsDlg* panel = FontsPanel()) panel->RemoveWindowItem(ChildOfMessage(lparam), -1);
      break;
    case kNotifyMetricsFontSwitched:
      // Old index in the low 16 bits, new in the high 16.
      if (CFontsDlg* panel = FontsPanel())
        panel->MoveWindowItem(MDIGetActive(), int32_t(int16_t(lparam & 0xFFFF)), int32_t(int16_t((lparam >> 16) & 0xFFFF)));
      break;
    case kNotifyLayerWordsChanged:
      if (layers_ != nullptr) {
        // The order of the words (paint, snap, lock) is the order of SetFlags' three arguments.
        const uint32_t words[3] = {uint32_t(GlobalOptions().PaintStyleEx), uint32_t(GlobalOptions().SnapStyleEx),
                                   uint32_t(GlobalOptions().LockStyleEx)};
        layers_->SetFlags(&words[0], &words[1], &words[2]);
      }
      break;
    case kNotifyToolLayer:
      // Drawing tools ask for the outline, which is the mask while the
      // glyph shows its mask.
      if (layers_ != nullptr) {
        const GLYPH* glyph = CurrentGlyph();
        // A non-zero lparam names the layer directly.
        layers_->SelectLayer(lparam == 0 && glyph != nullptr && glyph->maskEditing ? kLayerMask : int32_t(lparam));
      }
      break;
    case kNotifyGlyphWindowChanged:
      if (CFontsDlg* panel = FontsPanel()) panel->UpdateWindowItem(ChildOfMessage(lparam));
      break;
    case kNotifyRenameGlyph:
      RenameGlyph();
      break;
    case kNotifyGenerateGlyphs:
      GenerateGlyphs(lparam != 0 ? std::string(reinterpret_cast<const char*>(lparam)) : std::string());
      break;
    default:
      break;
  }
  return 0;
}

// The checks below are not exclusive, so one wparam may trigger more than one of them.
LRESULT FMAIN::OnFrameSetState(WPARAM wparam, LPARAM lparam) {
  if (wparam == kStatePaintWord || wparam == kStateSnapWord || wparam == kStateLockWord)
    ApplyLayerWord(wparam, uint32_t(lparam));
  // A floating panel's frame closed (or was shown) by itself.
  for (int32_t k = 0; k < kFloatingPanelCount; ++k)
    if (panels_[k] && panels_[k]->close_state_code != 0 && WPARAM(panels_[k]->close_state_code) == wparam)
      panelStates_[k] = lparam != 0;
  // An index out of range is ignored, leaving the current font as it was.
  if (wparam == kStateCurrentFont && int32_t(lparam) >= 0 && int32_t(lparam) < fonts_.Count()) {
    fonts_.current = int32_t(lparam);
    UpdateCaption();
  }
  if (wparam == kStateShowClass) ShowClassInPane(int32_t(lparam));
  return 0;
}

// currentMessage_ holds the id that WindowProc is dispatching, so one handler forwards every
// message mapped to it under its own id.
LRESULT FMAIN::OnRebroadcast(WPARAM wparam, LPARAM lparam) {
  BroadcastToChildren(currentMessage_, wparam, lparam);
  return 0;
}

// wparam is the glyph index and lparam goes unchanged to SaveState. The font is marked modified
// even when it has no undo buffer.
LRESULT FMAIN::OnGlyphSaveUndo(WPARAM wparam, LPARAM lparam) {
  FONT* font = fonts_.Count() > 0 ? fonts_.GetCurrentFont() : nullptr;
  if (font == nullptr) return 0;
  font->SetModified(1);
  GLYPH* glyph = font->GetGlyph(int32_t(wparam));
  if (font->undo != nullptr) font->undo->SaveState(font, glyph, int32_t(wparam), int32_t(lparam));
  UpdateCaption();
  return 0;
}

// ---- Glyph windows ----

void FMAIN::EditGlyph(int32_t glyph, int32_t font, bool alwaysNew) {
  // When reuse is allowed, the first glyph window of the same font index is brought forward and
  // switched to the glyph, instead of a new one being made.
  if (!alwaysNew) {
    for (CMDIChildWnd* child : GetChildren()) {
      const HWND h = child != nullptr ? child->GetSafeHwnd() : nullptr;
      if (h == nullptr || ::SendMessage(h, QVWINDOW_GETKIND, 0, 0) != kKindGlyphWindow ||
          ::SendMessage(h, QVWINDOW_GETFONT, 0, 0) != font)
        continue;
      // A minimized window is restored; any other is shown normal.
      if (IsIconic(h)) child->MDIRestore();
      else child->ShowWindow(SW_SHOWNORMAL);
      MDIActivate(child);
      ::SendMessage(h, QVWINDOW_SETGLYPH, WPARAM(glyph), 0);
      if (CFontsDlg* panel = FontsPanel()) panel->UpdateWindowItem(child);
      ::SendMessage(h, QVFRAME_NOTIFY, kNotifyFocusView, 0);
      return;
    }
  }
  // A new glyph window is made for the given font.
  FGEDIT* frame = new FGEDIT;
  frame->m_fontIndex = font;
  const std::string title(GetStringText(59289));
  if (!frame->Create(title.c_str(), this)) {
    // A window that was never made is the caller's to free.
    if (frame->GetSafeHwnd() == nullptr) delete frame;
    return;
  }
  // The font is set before the glyph, so the glyph index is read against that font.
  const HWND h = frame->GetSafeHwnd();
  ::SendMessage(h, QVWINDOW_SETFONT, WPARAM(font), 0);
  ::SendMessage(h, QVWINDOW_SETGLYPH, WPARAM(glyph), 0);
  // The panels learn of the window before it takes the focus.
  AddWindowToPanels(frame, font);
  ::SendMessage(h, QVFRAME_NOTIFY, kNotifyFocusView, 0);
}

LRESULT FMAIN::OnGlyphEdit(WPARAM wparam, LPARAM lparam) {
  // Passes false: an existing glyph window of that font may be reused.
  EditGlyph(int32_t(wparam), int32_t(lparam), false);
  return 0;
}

LRESULT FMAIN::OnGlyphEditNew(WPARAM wparam, LPARAM lparam) {
  // Passes true: a new window is always made.
  EditGlyph(int32_t(wparam), int32_t(lparam), true);
  return 0;
}

LRESULT FMAIN::OnGlyphUndo(WPARAM, LPARAM) {
  CMDIChildWnd* child = MDIGetActive();
  // The static_cast relies on the window answering kKindGlyphWindow, which only glyph windows are
  // taken to do.
  if (child != nullptr && ::SendMessage(child->GetSafeHwnd(), QVWINDOW_GETKIND, 0, 0) == kKindGlyphWindow)
    static_cast<FGEDIT*>(child)->Undo();
  return 0;
}

LRESULT FMAIN::OnGlyphRedo(WPARAM, LPARAM) {
  CMDIChildWnd* child = MDIGetActive();
  // Same kind check as OnGlyphUndo, before the cast.
  if (child != nullptr && ::SendMessage(child->GetSafeHwnd(), QVWINDOW_GETKIND, 0, 0) == kKindGlyphWindow)
    static_cast<FGEDIT*>(child)->Redo();
  return 0;
}

LRESULT FMAIN::OnWindowSetGlyph(WPARAM wparam, LPARAM lparam) {
  // The glyph goes to the active child, whatever its kind, and the Fonts panel then refreshes that
  // window's entry.
  if (CMDIChildWnd* child = MDIGetActive()) {
    ::SendMessage(child->GetSafeHwnd(), QVWINDOW_SETGLYPH, wparam, lparam);
    if (CFontsDlg* panel = FontsPanel()) panel->UpdateWindowItem(child);
  }
  return 0;
}

// The shared note window was closed: its text goes to its note.
LRESULT FMAIN::OnNoteWindowDone(WPARAM, LPARAM) {
  // The note's text is applied once the window reports that it is done.
  ApplyNoteWindow();
  return 0;
}

LRESULT FMAIN::OnOptionsChanged(WPARAM, LPARAM) {
  // Reaches every window below the frame, not just the MDI children.
  SendToDescendants(this, QVOPTIONS_CHANGED, 0, 0);
  return 0;
}

// Answers 0 to the messages mapped here, so they get no further handling.
LRESULT FMAIN::OnZero(WPARAM, LPARAM) { return 0; }

LRESULT FMAIN::OnPopupMenuStatus(WPARAM wparam, LPARAM lparam) {
  // Goes only to the MDI children, and only while one is active.
  BroadcastToChildren(QVPOPUPMENU_STATUS, wparam, lparam);
  return 0;
}

// The request is taken and answered with 0.
LRESULT FMAIN::OnToolbarResetMenu(WPARAM, LPARAM) { return 0; }

// Answers 0.
LRESULT FMAIN::OnToolbarReset(WPARAM, LPARAM) { return 0; }
