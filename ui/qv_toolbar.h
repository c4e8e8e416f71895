// The program's toolbar and its toolbar buttons. Every bar of the program
// is a CQVToolBar: its buttons take their states from the window that owns
// the bar (a dialog or an MDI child, not only the main frame), a bar in an
// MDI child re-lays that child out when it moves, and a reset tells the
// top-level window through QVTOOLBAR_RESETTOOLBAR so that it can put back
// the buttons the program adds at run time.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/toolbar.h"

// The number of the registered message "QVTOOLBAR_RESETTOOLBAR" (wparam the
// bar's control id, lparam 0).
UINT GetResetToolBarMessage();

// The re-layout timer of a bar whose frame is to be laid out again after a
// move (a plain number: one bar at a time is pending).
constexpr UINT_PTR kToolBarRelayoutTimer = 0x5151;
constexpr UINT kToolBarRelayoutDelay = 100;

class CQVToolBar : public CToolBar {
 public:
  CQVToolBar();
  // A bar that goes while pending leaves nothing pending behind.
  ~CQVToolBar() override;

  // The three switches: listed in the customise dialog (when its pane style
  // lets it float), may be reset to its resource's buttons, re-lays out its
  // MDI child after every move.
  int32_t m_showInList = 1;
  int32_t m_canBeRestored = 1;
  int32_t m_relayoutAfterMove = 0;

  // Creates the bar in its frame with borders of 1 on every side.
  BOOL Create(CFrameWnd* frame, UINT id, uint32_t side = CBRS_ALIGN_TOP);
  // Creates the bar inside a dialog or pane: the control style, the flat
  // style and the docked-toolbar window style, the borders around the
  // buttons, the control id.
  BOOL CreateIn(uint32_t controlStyle, const RECT& borders, CWnd* parent, UINT id);
  // The buttons and images of a toolbar resource; false when it is missing.
  BOOL LoadById(UINT resourceId);
  // Lays the buttons out again (after LoadById, and when the dialog is resized).
  void AdjustLayout();
  // The first button (lowest position) with the command: its rectangle in
  // the bar's client coordinates. False (the rectangle untouched) when none.
  BOOL GetButtonRectById(UINT id, RECT* rect) const;
  const Button* GetButtonAt(int32_t position) const { return GetButton(position); }
  // Asks the state handlers for every button again, in position order;
  // answers the button count.
  int32_t UpdateAllButtons();
  void SetCanBeRestored(int32_t flag) { m_canBeRestored = flag; }

  // The window whose handlers give the buttons their states and take
  // their commands: the owner when one is set, else the parent.
  void SetOwner(CWnd* owner) { ownerWindow_ = owner ? owner->GetSafeHwnd() : nullptr; }
  CWnd* GetOwnerWindow() const;

  // Host overrides.
  void OnUpdateCmdUI(CCmdTarget* target, bool disableIfNoHandler) override;
  CWnd* GetCommandWindow() const override;
  void OnAfterChangeParent() override;
  // When a drag ends, an MDI child that holds the bar lays itself out.
  void SetDragMode(BOOL dragging) override;
  bool CanBeRestored() const override;
  // Sends QVTOOLBAR_RESETTOOLBAR to the top-level window (the parent when
  // there is none) even when the base's reset fails.
  BOOL RestoreOriginalState() override;
  bool AllowShowOnList() const override;
  void OnComboChosen(int32_t index) override;

  // The bar whose frame re-layout is scheduled, or null.
  static CQVToolBar* GetPendingBar();

 protected:
  void OnMove(int32_t x, int32_t y);
  void OnSize(UINT type, int32_t cx, int32_t cy);
  DECLARE_MESSAGE_MAP()

 private:
  void MovedOrSized();
  void StartRelayoutTimer();
  static void RelayoutTimer(HWND window, UINT message, UINT_PTR id, DWORD time);
  HWND ownerWindow_ = nullptr;
};

// A bar's frame, when it is an MDI child window; else null.
class CMDIChildWnd;
CMDIChildWnd* GetToolBarMDIChild(const CQVToolBar& bar);

// The program's toolbars in the order they were created.
std::vector<CToolBar*> GetAllToolBars();
// The bar at that position of the list, or null.
CToolBar* GetToolBarByIndex(int32_t position);
// The first bar of the list holding a button with the command, with the
// button's position written out; null (nothing written) when none does.
CToolBar* FindToolBarOfCommand(UINT id, int32_t* position);

// The combo box style of a toolbar combo (the windows use the drop-down list).
constexpr uint32_t CBS_DROPDOWN = 0x0002;
constexpr uint32_t CBS_DROPDOWNLIST = 0x0003;

// A combo box on a toolbar. Linked: a chosen item is copied to every other
// combo button of the same command. Unique: a text already listed is not
// added again. Items, selection and text are not stored: the window that
// owns the button fills it again.
class CQVToolbarComboBoxButton : public CToolBarButtonObject {
 public:
  CQVToolbarComboBoxButton() = default;
  CQVToolbarComboBoxButton(UINT id, int32_t image, uint32_t style = CBS_DROPDOWNLIST, int32_t width = 0,
                           int32_t linked = 0, int32_t unique = 0);

  // The toolbar button that shows this one (its object a copy of it).
  CToolBar::Button MakeButton() const;

  // Adds an item (see the class comment for unique) and makes it the
  // bar's current one; answers the item count less 1.
  int32_t AddItem(const char* text, uintptr_t data = 0);
  int32_t GetCount() const { return int32_t(items_.size()); }
  const std::string& GetItem(int32_t index) const { return items_[size_t(index)]; }
  uintptr_t GetItemData(int32_t index) const { return data_[size_t(index)]; }
  // The text the bar shows for it (its own until it is on a bar).
  std::string GetText() const;

  // The generic part comes with the toolbar button; this copies width,
  // style, linked and unique (not the items, selection or text).
  void CopyFrom(const CQVToolbarComboBoxButton& other);

  const char* GetClassName() const override { return "CQVToolbarComboBoxButton"; }
  std::unique_ptr<CToolBarButtonObject> Clone() const override;
  // linked, width, style, unique: 32-bit little-endian each.
  void Serialize(std::string& out) const override;
  bool Load(const std::string& in, size_t& at) override;

  UINT m_id = 0;
  int32_t m_image = -1;
  int32_t m_linked = 0;
  int32_t m_width = 150;
  uint32_t m_style = CBS_DROPDOWNLIST;
  int32_t m_unique = 0;

 private:
  friend class CQVToolBar;
  friend int32_t PlaceComboButton(CToolBar& bar, const CQVToolbarComboBoxButton& button);
  friend CQVToolbarComboBoxButton* GetComboButton(CToolBar& bar, int32_t index);
  // The button on a bar that shows this object, and its index there.
  CToolBar::Button* FindOnBar(CToolBar** bar, int32_t* index);
  HWND bar_ = nullptr;  // the bar it was put on (handles are never reused)
  std::vector<std::string> items_;
  std::vector<uintptr_t> data_;
  std::string text_;
};

// Puts a combo button on the bar in place of every button of its command
// (the bar keeps it); answers how many were replaced. Its AddItem then
// fills the bar's list.
int32_t PlaceComboButton(CToolBar& bar, const CQVToolbarComboBoxButton& button);
// The combo object of a bar's button, or null.
CQVToolbarComboBoxButton* GetComboButton(CToolBar& bar, int32_t index);

// A button that shows an icon and never reacts to the mouse. With icon
// -1 it is drawn as an ordinary button. The icon is loaded at the stored
// size on first drawing, turned by 270 degrees when the bar stands
// vertical then, and kept.
class CQVToolBarPictureControl : public CToolBarButtonObject {
 public:
  CQVToolBarPictureControl() = default;
  CQVToolBarPictureControl(const CQVToolBarPictureControl& other);
  CQVToolBarPictureControl& operator=(const CQVToolBarPictureControl&) = delete;
  ~CQVToolBarPictureControl() override;

  // The four forms of construction: none (command and image as a new
  // button has them); a command and image; an icon; an icon and its size.
  static CToolBar::Button Make();
  static CToolBar::Button Make(UINT id, int32_t image);
  static CToolBar::Button MakeIcon(int32_t iconId, int32_t width = -1, int32_t height = -1);

  void CopyFrom(const CQVToolBarPictureControl& other);
  // The kept picture (null before the first drawing) and whether it was turned.
  HBITMAP GetPicture() const { return picture_; }
  bool IsPictureTurned() const { return turned_; }
  // Draws the kept picture at the rectangle's top-left corner, no offset;
  // answers the width given.
  int32_t OnDrawOnCustomizeList(HDC dc, const RECT& rect);

  const char* GetClassName() const override { return "CQVToolBarPictureControl"; }
  std::unique_ptr<CToolBarButtonObject> Clone() const override;
  // icon id, icon width, icon height: 32-bit little-endian each.
  void Serialize(std::string& out) const override;
  bool Load(const std::string& in, size_t& at) override;
  bool OnDraw(CToolBar& bar, HDC dc, const RECT& rect, bool vertical) override;

  int32_t m_iconId = -1;
  int32_t m_iconWidth = -1;
  int32_t m_iconHeight = -1;

 private:
  bool MakePicture(bool vertical);
  HBITMAP picture_ = nullptr;  // 32-bit, premultiplied alpha
  bool turned_ = false;
};

// Registers the program's button classes by name, so that stored bars
// make them again.
void RegisterProgramToolBarButtons();
