// The toolbar customise dialog: the frame's toolbars, each shown or
// hidden, reset to the buttons it was loaded with, or (for the toolbars a
// person made here) renamed and deleted; new toolbars; and the customise
// list of commands, whose buttons are added to or removed from the chosen
// toolbar. Changes apply at once, as the person makes them.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/dialog.h"
#include "platform/host/toolbar.h"

class CContextMenuManager;
class Profile;

// The dialog's template and controls.
constexpr UINT IDD_TOOLBAR_CUSTOMIZE = 28690;
constexpr int32_t IDC_CUSTOMIZE_TOOLBARS = 101;
constexpr int32_t IDC_CUSTOMIZE_NAME = 102;
constexpr int32_t IDC_CUSTOMIZE_SHOW = 103;
constexpr int32_t IDC_CUSTOMIZE_NEW = 104;
constexpr int32_t IDC_CUSTOMIZE_RENAME = 105;
constexpr int32_t IDC_CUSTOMIZE_DELETE = 106;
constexpr int32_t IDC_CUSTOMIZE_RESET = 107;
constexpr int32_t IDC_CUSTOMIZE_COMMANDS = 108;
constexpr int32_t IDC_CUSTOMIZE_ADD = 109;
constexpr int32_t IDC_CUSTOMIZE_REMOVE = 110;
// Text labels on the chosen bar (shown when the dialog's flags hold
// AFX_CUSTOMIZE_TEXT_LABELS, enabled when the bar allows the change).
constexpr int32_t IDC_CUSTOMIZE_TEXT_LABELS = 114;

// The control ids of the toolbars a person makes (one each, lowest free
// first): ten, 59432 to 59441, as the main frame gives them.
constexpr UINT ID_FIRST_USER_TOOLBAR = 0xE828;
constexpr UINT ID_LAST_USER_TOOLBAR = 0xE831;

// The class of the toolbars a person makes (a program's own toolbar class);
// null: CToolBar.
void SetUserToolBarClass(std::function<std::unique_ptr<CToolBar>()> make);

// A new empty toolbar of the frame (owned by it), docked at the top, with
// the lowest free user toolbar id; null when all are taken.
CToolBar* CreateUserToolBar(CFrameWnd& frame, const char* name);
// The person's toolbars of the frame (the ones the customise dialog made)
// and their buttons, into the profile under `section`, and back: each bar
// as a value "UserToolbar-<id>" of its name, dock side, visibility and
// buttons. Restoring reads the profile as outside data: a damaged value is
// skipped and its bar not made.
void SaveUserToolBars(const CFrameWnd& frame, Profile& profile, const char* section = "Settings");
int32_t LoadUserToolBars(CFrameWnd& frame, const Profile& profile, const char* section = "Settings");

// The frame's toolbars in the order they were added.
std::vector<CToolBar*> GetFrameToolBars(const CFrameWnd& frame);
// A command's name in the customise list: its menu text (without the
// access-key mark and the shortcut), else the tooltip of its string, else
// its number.
std::string GetCommandDisplayName(const CFrameWnd& frame, UINT id);

// Whether the customise dialog is open: a press on a toolbar button then
// drags the button instead of pressing it (as a press with Alt held does at
// any time), and commands are dragged from the dialog's list to a toolbar.
bool IsToolBarCustomizing();
// The toolbar under a screen point (null: none) and the index its buttons
// give the point: before the first button whose middle lies past it.
CToolBar* ToolBarDropTarget(POINT screen, int32_t* index);
// A dragged button of `bar` dropped at a screen point: moved on the bar,
// moved to another toolbar (with its picture when that bar draws from the
// same strip), or off every toolbar, removed.
void DropToolBarButton(CToolBar* bar, int32_t index, POINT screen);

class CToolBarCustomizeDialog : public CDialog {
 public:
  // `flags`: what the Menu page offers (AFX_CUSTOMIZE_...,
  // customize_pages.h).
  explicit CToolBarCustomizeDialog(CFrameWnd* frame, uint32_t flags = 0);
  ~CToolBarCustomizeDialog() override;
  // The context menus the Menu page lists and puts back (null: none).
  void SetContextMenuManager(CContextMenuManager* menus) { contextMenus_ = menus; }

 protected:
  BOOL OnInitDialog() override;
  // Close: a modeless dialog is hidden, and toolbar presses press again.
  void OnCancel() override;
  void OnDestroy();
  // A command dragged from the list: the pointer's moves and release while
  // the dialog holds the capture; released over a toolbar, the command's
  // button goes there.
  void OnLButtonUp(UINT flags, POINT point);
  void OnCaptureChanged(CWnd* window);
  void OnToolbarChosen();
  void OnShow();
  void OnTextLabels();
  void OnNew();
  void OnRename();
  void OnDelete();
  void OnReset();
  void OnAdd();
  void OnRemove();
  // The keyboard dialog for the frame's keys, and the Menu and Options
  // pages.
  void OnKeyboard();
  void OnMenuPage();
  void OnOptionsPage();
  DECLARE_MESSAGE_MAP()

 private:
  void FillToolbars(CToolBar* select);
  CToolBar* ChosenBar() const;
  UINT ChosenCommand() const;
  CFrameWnd* frame_;
  uint32_t flags_;
  CContextMenuManager* contextMenus_ = nullptr;
  std::vector<CToolBar*> bars_;   // the list's rows
  std::vector<UINT> commands_;    // the command list's rows
  UINT dragged_ = 0;              // the command being dragged
  bool open_ = false;
};
