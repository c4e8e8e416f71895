// Dialogs made from templates (dialog_template.h): modal (DoModal, ended by
// EndDialog with any code), modeless, and borderless child pages laid over
// a placeholder of their parent. The host creates the template's controls
// in order and lays them out; OnInitDialog, OnOK and OnCancel may be
// overridden (an OnOK that does not call EndDialog keeps the dialog open).
// Inside a dialog, Enter presses the default button (IDOK unless the
// template names another), Escape sends IDCANCEL, Tab moves the focus; a
// child page may turn Ctrl+Tab and Ctrl+Shift+Tab into commands posted to
// its parent.
//
// Headless runs and tests answer a modal dialog in advance (modal_script.h):
// the dialog is created and initialised, what it shows is recorded, the
// answer's values go into its controls as a user's input would, and the
// answer's button is pressed. A refused button takes the next answer for the
// dialog; with no answer left a headless dialog ends as if closed
// (IDCANCEL).
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/controls.h"
#include "platform/host/dialog_template.h"
#include "platform/host/message_box.h"
#include "platform/host/wnd.h"

class CDataExchange;

constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT DM_GETDEFID = 0x0400;

class CDialog : public CWnd {
 public:
  explicit CDialog(UINT templateId = 0, CWnd* parent = nullptr);
  ~CDialog() override;

  // Runs the dialog modally and answers the code EndDialog gave, or -1 when
  // the template is missing or the window could not be made. A window
  // handle lives once, so a dialog object runs (or is created) once.
  intptr_t DoModal();
  // Makes a modeless dialog (shown), or, for a template marked CHILD, a
  // borderless child of `parent` (shown; see PlaceOver).
  BOOL Create(UINT templateId, CWnd* parent = nullptr);
  // Ends a modal dialog with `result`; hides a modeless one.
  void EndDialog(int32_t result);

  // Exchanges data between the controls and the members (DoDataExchange):
  // save = true reads the controls, checks them and stops at the first
  // failure, which shows its message and puts the focus on the field.
  BOOL UpdateData(BOOL saveAndValidate = 1);

  // The size the dialog's layout asks for (a child page made outside a
  // placeholder, such as a panel's content, takes it as its size).
  SIZE GetLayoutSize() const;

  // A child page: its place becomes the placeholder control `placeholderId`
  // of its parent (it covers it, and follows it when the parent resizes).
  BOOL PlaceOver(int32_t placeholderId);
  // A window of the program's own (a preview, a sample) made as a child of
  // this dialog takes the place of the placeholder control `placeholderId`
  // and follows it, at least minWidth x minHeight pixels.
  BOOL PlaceWindowOver(int32_t placeholderId, CWnd& window, int32_t minWidth, int32_t minHeight);
  // The commands a child page posts to its parent for Ctrl+Tab and
  // Ctrl+Shift+Tab (0: none, the keys go on).
  void SetCtrlTabCommands(UINT next, UINT previous);

  // Before creation: the control of that id is made through `control` (a
  // class of the program's own, derived from the kind's class), which the
  // caller keeps alive for as long as the dialog lives.
  void UseControl(int32_t id, CHostControl& control);

  // Placement of a top-level dialog: centred over its owner (or the screen)
  // by default; at the mouse, clamped to the screen's work area, on request.
  void SetPlaceAtCursor(bool atCursor) { placeAtCursor_ = atCursor; }

  // The dialog answers TTN_NEEDTEXT for its controls' tooltips (WM_NOTIFY,
  // routed by the control's id: ON_NOTIFY(TTN_NEEDTEXT, id, fn)).
  void EnableToolTips(bool enable = true) { tooltips_ = enable; }
  bool ToolTipsEnabled() const { return tooltips_; }

  UINT GetTemplateId() const { return templateId_; }
  bool IsModal() const { return modal_; }
  int32_t GetDefID() const;
  // The control of that id as its class (null when none or another kind).
  template <typename T>
  T* Control(int32_t id) const {
    return dynamic_cast<T*>(GetDlgItem(id));
  }

  BOOL PreTranslateMessage(MSG* message) override;

 protected:
  // After the controls exist: the base loads the members into them
  // (UpdateData(FALSE)) and answers TRUE to put the focus on the first
  // control that takes it.
  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  virtual void DoDataExchange(CDataExchange* exchange);

  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  LRESULT DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  UINT templateId_ = 0;
  CWnd* parent_ = nullptr;
  // A floating tool window (a dialog bar): no close box, placed by its
  // owner.
  bool toolWindow_ = false;
  // Makes the window and its controls (hidden) and initialises it.
  BOOL CreateFromTemplate(bool modal);

 private:
  friend class DialogRunner;
  void MoveFocus(bool backwards);
  void PlaceTopLevel();
  bool RunAnswers(int32_t* result);

  std::vector<std::unique_ptr<CHostControl>> owned_;
  std::map<int32_t, CHostControl*> useControls_;
  bool modal_ = false;
  bool ended_ = false;
  int32_t result_ = 0;
  bool placeAtCursor_ = false;
  UINT ctrlTabNext_ = 0;
  UINT ctrlTabPrevious_ = 0;
  int32_t placeholder_ = 0;
  bool tooltips_ = false;
};

// Panes of a template's splitter (SPLITROW, SPLITCOLUMN): the size along
// the splitter of the pane that holds a control (-1 when no splitter holds
// it), and setting it; the next pane (the one before, for the last) takes
// or gives the difference, and no pane gets less than its minimum.
int32_t GetSplitPaneSize(CWnd* control);
bool SetSplitPaneSize(CWnd* control, int32_t size);
