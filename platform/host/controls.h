// The dialog controls. Each control is a child window (a CWnd with an id)
// whose face is a Qt widget inside it; the control keeps its state there and
// tells its parent what the user did through WM_COMMAND notifications
// (wparam: id and code, lparam: the control's handle), WM_NOTIFY, and
// WM_HSCROLL / WM_VSCROLL with the SB_ codes. An owner-drawn button has no
// face of its own: it asks its parent to draw it (WM_DRAWITEM) into its
// back buffer through platform/gdi. Texts are Windows-1252.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/dialog_template.h"
#include "platform/host/wnd.h"

class QWidget;
class QAbstractItemDelegate;

// Notification codes ------------------------------------------------------------
constexpr int32_t BN_CLICKED = 0;
constexpr int32_t BN_DOUBLECLICKED = 5;
constexpr int32_t STN_CLICKED = 0;
constexpr int32_t EN_SETFOCUS = 0x0100;
constexpr int32_t EN_KILLFOCUS = 0x0200;
constexpr int32_t EN_CHANGE = 0x0300;
constexpr int32_t CBN_SELCHANGE = 1;
constexpr int32_t CBN_DBLCLK = 2;
constexpr int32_t CBN_EDITCHANGE = 5;
constexpr int32_t CBN_DROPDOWN = 7;
constexpr int32_t CBN_CLOSEUP = 8;
constexpr int32_t CBN_SELENDOK = 9;
constexpr int32_t LBN_SELCHANGE = 1;
constexpr int32_t LBN_DBLCLK = 2;
constexpr int32_t LBN_SETFOCUS = 4;
constexpr int32_t LBN_KILLFOCUS = 5;
constexpr int32_t CLBN_CHKCHANGE = 40;
// WM_NOTIFY codes.
constexpr int32_t UDN_DELTAPOS = -722;
constexpr int32_t TTN_NEEDTEXT = -520;
constexpr int32_t TCN_SELCHANGE = -551;
constexpr int32_t TCN_SELCHANGING = -552;

// Scroll codes of WM_HSCROLL and WM_VSCROLL (sliders use the same numbers).
constexpr UINT SB_LINEUP = 0;
constexpr UINT SB_LINELEFT = 0;
constexpr UINT SB_LINEDOWN = 1;
constexpr UINT SB_LINERIGHT = 1;
constexpr UINT SB_PAGEUP = 2;
constexpr UINT SB_PAGELEFT = 2;
constexpr UINT SB_PAGEDOWN = 3;
constexpr UINT SB_PAGERIGHT = 3;
constexpr UINT SB_THUMBPOSITION = 4;
constexpr UINT SB_THUMBTRACK = 5;
constexpr UINT SB_TOP = 6;
constexpr UINT SB_LEFT = 6;
constexpr UINT SB_BOTTOM = 7;
constexpr UINT SB_RIGHT = 7;
constexpr UINT SB_ENDSCROLL = 8;

// Messages the controls answer.
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_CLICK = 0x00F5;
constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_MEASUREITEM = 0x002C;
constexpr UINT WM_CTLCOLOREDIT = 0x0133;
constexpr UINT WM_CTLCOLORSTATIC = 0x0138;

// A static's style bit: it reports clicks (STN_CLICKED); may change at run time.
constexpr uint32_t SS_NOTIFY = 0x0100;

// Colours of the controls' interfaces: none, or the control's own.
constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

constexpr int32_t BST_UNCHECKED = 0;
constexpr int32_t BST_CHECKED = 1;
constexpr int32_t BST_INDETERMINATE = 2;
constexpr int32_t CB_ERR = -1;
constexpr int32_t LB_ERR = -1;

struct NMHDR {
  HWND hwndFrom = nullptr;
  UINT_PTR idFrom = 0;
  UINT code = 0;
};
// TTN_NEEDTEXT: asked of a dialog that enabled tooltips when the mouse
// rests on one of its controls; idFrom is the control's handle.
constexpr UINT TTF_IDISHWND = 0x0001;
struct NMTTDISPINFO {
  NMHDR hdr;
  const char* lpszText = nullptr;  // the tooltip (Windows-1252), or szText
  char szText[80] = {};
  UINT uFlags = 0;
};
struct NMUPDOWN {
  NMHDR hdr;
  int32_t iPos = 0;
  int32_t iDelta = 0;
};

// WM_DRAWITEM's parameter (lparam; wparam is the control id).
constexpr UINT ODT_LISTBOX = 2;
constexpr UINT ODT_COMBOBOX = 3;
constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODA_DRAWENTIRE = 1;
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_CHECKED = 0x0008;
constexpr UINT ODS_FOCUS = 0x0010;
constexpr UINT ODS_COMBOBOXEDIT = 0x1000;  // the closed combo box's own field
struct DRAWITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemAction = 0;
  UINT itemState = 0;
  HWND hwndItem = nullptr;
  HDC hDC = nullptr;
  RECT rcItem;
  UINT_PTR itemData = 0;
};
// WM_MEASUREITEM's parameter: the parent sets the item's height (and
// width). Items of one height are measured once, with itemID 0 (and -1 for
// a combo box's own field); variable ones each as they are added.
struct MEASUREITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemWidth = 0;
  UINT itemHeight = 0;
  UINT_PTR itemData = 0;
};

// The base of every control: creation from a template item, the face, the
// text, focus, enabling, and the values the headless harness puts in and
// reads back.
class CHostControl : public CWnd {
 public:
  CHostControl();
  ~CHostControl() override;

  // Creates the control from a template item as a visible child of
  // `parent` (hidden with DIF_HIDDEN, disabled with DIF_DISABLED).
  BOOL CreateFromTemplate(const DialogItemData& item, CWnd* parent);
  // The same with a kind, id and label given directly.
  BOOL CreateControl(uint8_t kind, int32_t id, const char* label, uint32_t flags, CWnd* parent,
                     const char* items = "", const char* text = "");
  uint8_t GetKind() const { return kind_; }
  uint32_t GetTemplateFlags() const { return flags_; }

  // The value as the harness sees it: an edit's text, "1"/"0"/"2" for
  // buttons, the selected item's text for lists, the position of sliders,
  // spins, scroll bars and progress bars.
  virtual std::string GetAnswerValue() const;
  // Puts a value in as the user would (with the notifications a user's
  // change sends); false when the value does not fit the control.
  virtual bool SetAnswerValue(const std::string& value);

  void SetTooltip(const char* text);
  // Shows the face in a font of platform/gdi (its face name, pixel height,
  // weight and italic); null: the dialog font again. The caller keeps the
  // font.
  void SetFaceFont(HFONT font);
  // A fixed width in the dialog's layout (a page tree beside its pages);
  // 0 lets the layout size it again.
  void SetLayoutWidth(int32_t width);
  // Takes the room its layout has to spare (a page area under its heading).
  void SetExpanding();

  // Messages a control sends its dialog, offered back to the control first
  // (WM_COMMAND and WM_NOTIFY from it, WM_CTLCOLORSTATIC, WM_HSCROLL and
  // WM_VSCROLL): true takes the message, with `result` as the answer, and
  // the dialog's own handlers never see it.
  virtual bool OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    (void)message, (void)wparam, (void)lparam, (void)result;
    return false;
  }

  // A Tab key pressed on the face, before the face or the dialog moves the
  // focus: true eats it.
  virtual bool PreTranslateFaceKey(UINT vk, bool ctrl, bool shift) {
    (void)vk, (void)ctrl, (void)shift;
    return false;
  }

  // Owner drawing by the control itself: called when its parent leaves
  // WM_DRAWITEM or WM_MEASUREITEM unanswered.
  virtual void DrawItem(DRAWITEMSTRUCT* item) { (void)item; }
  virtual void MeasureItem(MEASUREITEMSTRUCT* item) { (void)item; }

  // Host internals: the Qt widget that shows the control (null for
  // owner-drawn buttons).
  QWidget* GetFace() const;

 protected:
  // Makes the face for the item (after the window exists).
  virtual QWidget* MakeFace(const DialogItemData& item) = 0;
  // The widget a face is made in: the control's own window's. A face made
  // there at once is spared Qt's set-up of a window of its own (its screen
  // looked up) and the move into the window afterwards.
  QWidget* FaceParent() const;
  // The face's text (Windows-1252) for WM_GETTEXT and WM_SETTEXT.
  virtual std::string GetFaceText() const;
  virtual void SetFaceText(const std::string& text);
  // WM_COMMAND with this control's id and `code` to the parent.
  void Notify(int32_t code);
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  LRESULT DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  // Set while the program (not the user) changes the face, so that signals
  // meant for user changes stay quiet.
  int32_t programChange_ = 0;

 private:
  struct Face;
  std::unique_ptr<Face> face_;
  uint8_t kind_ = 0;
  uint32_t flags_ = 0;
};

// Statics ask their parent for their colours before they paint
// (WM_CTLCOLORSTATIC: wparam a device context whose text colour the parent
// may set, lparam the static; the answer is a brush for the background, or
// null for the dialog's). One with SS_NOTIFY (DIF_NOTIFY, or set later)
// reports clicks; the pointer moving over one asks for the cursor
// (WM_SETCURSOR), so a link can show a hand.
// A static shows the icon of STM_SETICON (wparam an HICON; null: its text
// again) instead of its text.
constexpr UINT STM_SETICON = 0x0170;

class CStatic : public CHostControl {
 public:
  // Asks the parent now and takes the colours it gives.
  void ApplyParentColors();

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  QWidget* MakeFace(const DialogItemData& item) override;
  std::string GetFaceText() const override;
  void SetFaceText(const std::string& text) override;
};

// Push, check, radio and owner-drawn buttons. Radio buttons check
// themselves and uncheck the others of their group (the run of radio
// buttons that starts at one with WS_GROUP or after another control).
class CButton : public CHostControl {
 public:
  int32_t GetCheck() const;
  void SetCheck(int32_t check);
  std::string GetAnswerValue() const override;
  bool SetAnswerValue(const std::string& value) override;
  // Clicks the button as the mouse would.
  void Click();

 protected:
  QWidget* MakeFace(const DialogItemData& item) override;
  std::string GetFaceText() const override;
  void SetFaceText(const std::string& text) override;
  LRESULT DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  // What a click does: radio buttons check themselves, then BN_CLICKED.
  virtual void Clicked();

 private:
  void DrawOwnerButton();
  bool pressed_ = false;
  int32_t ownerCheck_ = 0;
};

// Single- and multi-line edits. EN_CHANGE follows every change of the text,
// typed or set by the program (an equal text set again changes nothing);
// EN_SETFOCUS and EN_KILLFOCUS follow the keyboard focus.
// Multi-line texts use "\r\n" between lines. Before they paint they ask
// their parent for their colours (WM_CTLCOLOREDIT: wparam a device context
// whose text colour the parent may set, lparam the edit; the answer is a
// solid brush for the background, or null for the usual one).
class CEdit : public CHostControl {
 public:
  // Asks the parent now and takes the colours it gives.
  void ApplyParentColors();
  void SetSel(int32_t start, int32_t end);  // end -1: to the end
  void GetSel(int32_t* start, int32_t* end) const;
  void ReplaceSel(const char* text);
  void SetReadOnly(BOOL readOnly = 1);
  BOOL IsReadOnly() const;
  void SetPasswordChar(char ch);  // 0: show the text
  void LimitText(int32_t count);
  // The caret's place (the end of the selection).
  int32_t GetCaret() const;
  // Host internals: a single-line face that nobody sees keeps a text set
  // meanwhile apart (its layout waits); it takes it now. The face's events
  // and every other use of it call this first.
  void ApplyPendingText() const;

 protected:
  QWidget* MakeFace(const DialogItemData& item) override;
  std::string GetFaceText() const override;
  void SetFaceText(const std::string& text) override;
  LRESULT DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  mutable std::string pendingText_;
  mutable bool textPending_ = false;
  // Set while the face takes a text whose EN_CHANGE was sent when it was set.
  mutable bool applying_ = false;
};

// Combo boxes, drop-down list or editable. A sorted one keeps its items in
// ASCII case-blind order. Finding compares ASCII case-blind, starting after
// `start` (-1: from the top) and wrapping around. Owner-drawn ones
// (DIF_OWNERDRAWFIXED, DIF_OWNERDRAWVARIABLE) keep their texts; the parent
// measures the items and draws them, and a drop-down list's own field.
class CComboBox : public CHostControl {
 public:
  // The face may outlive the control by a moment (its window goes in the
  // base's destructor): it no longer calls back.
  ~CComboBox() override;
  int32_t AddString(const char* text);
  int32_t InsertString(int32_t index, const char* text);
  int32_t DeleteString(int32_t index);
  void ResetContent();
  int32_t GetCount() const;
  int32_t GetCurSel() const;
  int32_t SetCurSel(int32_t index);  // -1 clears; answers CB_ERR for a bad index
  int32_t GetLBText(int32_t index, std::string* text) const;
  int32_t SetItemData(int32_t index, uintptr_t data);
  uintptr_t GetItemData(int32_t index) const;
  int32_t FindString(int32_t start, const char* prefix) const;
  int32_t FindStringExact(int32_t start, const char* text) const;
  // Selects the first item that starts with the text; its index or CB_ERR.
  int32_t SelectString(int32_t start, const char* prefix);
  // Drops the list down (CBN_DROPDOWN first) or closes it.
  void ShowDropDown(BOOL show = 1);
  // The selection in an editable combo's field (end -1: to the end).
  BOOL SetEditSel(int32_t start, int32_t end);
  void GetEditSel(int32_t* start, int32_t* end) const;
  bool IsEditable() const;
  // An owner-drawn item's measured height.
  int32_t GetItemHeight(int32_t index) const;
  std::string GetAnswerValue() const override;
  bool SetAnswerValue(const std::string& value) override;

 protected:
  QWidget* MakeFace(const DialogItemData& item) override;
  std::string GetFaceText() const override;
  void SetFaceText(const std::string& text) override;
  LRESULT DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  int32_t SortedPlace(const std::string& text) const;
  void ItemAdded(int32_t row, QWidget* face = nullptr);
  bool sorted_ = false;
  bool variable_ = false;
  QAbstractItemDelegate* owner_ = nullptr;  // owner-drawn items (owned by the face)
};

// List boxes, optionally sorted, with a check box per item, or owner-drawn
// (as combo boxes are). LBN_SETFOCUS and LBN_KILLFOCUS follow the keyboard
// focus.
class CListBox : public CHostControl {
 public:
  int32_t AddString(const char* text);
  int32_t InsertString(int32_t index, const char* text);
  int32_t DeleteString(int32_t index);
  void ResetContent();
  int32_t GetCount() const;
  int32_t GetCurSel() const;
  int32_t SetCurSel(int32_t index);
  int32_t GetText(int32_t index, std::string* text) const;
  int32_t SetItemData(int32_t index, uintptr_t data);
  uintptr_t GetItemData(int32_t index) const;
  int32_t FindString(int32_t start, const char* prefix) const;
  int32_t FindStringExact(int32_t start, const char* text) const;
  // Check lists (made with SetCheckStyle before items are added).
  void SetCheckStyle(bool checks);
  int32_t GetItemHeight(int32_t index) const;
  int32_t GetCheck(int32_t index) const;
  void SetCheck(int32_t index, int32_t check);
  // Several columns of that width: the items run down a column and on
  // into the next, scrolled sideways.
  void SetColumnWidth(int32_t width);
  // The height of every item of an owner-drawn list of one height.
  void SetItemHeight(int32_t height);
  std::string GetAnswerValue() const override;
  bool SetAnswerValue(const std::string& value) override;

 protected:
  QWidget* MakeFace(const DialogItemData& item) override;
  LRESULT DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  void ApplyColumns();
  int32_t columnWidth_ = 0;
  int32_t SortedPlace(const std::string& text) const;
  void ItemAdded(int32_t row, QWidget* face = nullptr);
  bool sorted_ = false;
  bool checks_ = false;
  bool variable_ = false;
  QAbstractItemDelegate* owner_ = nullptr;  // owner-drawn items (owned by the face)
};

// Sliders: WM_HSCROLL (vertical ones WM_VSCROLL) to the parent for every
// move, with SB_ENDSCROLL when the move ends.
class CSliderCtrl : public CHostControl {
 public:
  void SetRange(int32_t low, int32_t high, BOOL redraw = 0);
  void GetRange(int32_t* low, int32_t* high) const;
  int32_t GetPos() const;
  void SetPos(int32_t pos);
  std::string GetAnswerValue() const override;
  bool SetAnswerValue(const std::string& value) override;

 protected:
  QWidget* MakeFace(const DialogItemData& item) override;
};

// Scroll bars: they tell their parent what the user asked for and move
// only when the parent sets the position.
class CScrollBar : public CHostControl {
 public:
  void SetScrollRange(int32_t low, int32_t high, BOOL redraw = 1);
  void GetScrollRange(int32_t* low, int32_t* high) const;
  int32_t GetScrollPos() const;
  // The whole position of the thumb code being sent (the message carries
  // only 16 bits of it).
  int32_t GetTrackPos() const { return trackPos_; }
  int32_t SetScrollPos(int32_t pos, BOOL redraw = 1);  // answers the old position
  void SetPageSize(int32_t page);
  std::string GetAnswerValue() const override;

 protected:
  QWidget* MakeFace(const DialogItemData& item) override;

 private:
  int32_t trackPos_ = 0;
};

// Spin buttons: with a buddy edit they write their position into it as a
// plain number (no thousands separators). A click first sends WM_NOTIFY
// UDN_DELTAPOS (a nonzero answer cancels it), then moves and sends
// WM_VSCROLL SB_THUMBPOSITION and SB_ENDSCROLL.
class CSpinButtonCtrl : public CHostControl {
 public:
  void SetRange32(int32_t low, int32_t high);
  void SetRange(int32_t low, int32_t high) { SetRange32(low, high); }
  void GetRange32(int32_t* low, int32_t* high) const;
  int32_t GetPos32() const { return pos_; }
  int32_t SetPos32(int32_t pos);  // answers the old position
  void SetBuddy(CWnd* buddy);
  CWnd* GetBuddy() const;
  // A click of the up (+1) or down (-1) arrow.
  void Step(int32_t delta);
  std::string GetAnswerValue() const override;
  bool SetAnswerValue(const std::string& value) override;

 protected:
  QWidget* MakeFace(const DialogItemData& item) override;

 private:
  void WriteBuddy();
  int32_t low_ = 0, high_ = 100, pos_ = 0;
  HWND buddy_ = nullptr;
};

class CProgressCtrl : public CHostControl {
 public:
  void SetRange32(int32_t low, int32_t high);
  int32_t SetPos(int32_t pos);
  int32_t GetPos() const;
  void SetStep(int32_t step) { step_ = step; }
  int32_t StepIt();
  std::string GetAnswerValue() const override;

 protected:
  QWidget* MakeFace(const DialogItemData& item) override;

 private:
  int32_t step_ = 10;
};

// A row of tabs. A user's change first sends WM_NOTIFY TCN_SELCHANGING (a
// nonzero answer keeps the current tab), then TCN_SELCHANGE; the
// program's SetCurSel is quiet.
class CTabCtrl : public CHostControl {
 public:
  int32_t InsertItem(int32_t index, const char* text);
  BOOL DeleteItem(int32_t index);
  int32_t GetItemCount() const;
  int32_t GetCurSel() const;
  int32_t SetCurSel(int32_t index);  // answers the previous tab, -1 for a bad index
  std::string GetItemText(int32_t index) const;
  std::string GetAnswerValue() const override;
  bool SetAnswerValue(const std::string& value) override;
  // Whether the parent lets the current tab change (TCN_SELCHANGING).
  bool AskChanging();

 protected:
  QWidget* MakeFace(const DialogItemData& item) override;

 private:
  void SendNotify(int32_t code);
};

// The empty area child dialogs are laid over.
class CPlaceholder : public CHostControl {
 protected:
  QWidget* MakeFace(const DialogItemData& item) override;
};

// A new control object of the kind's class (the caller owns it).
std::unique_ptr<CHostControl> MakeControlForKind(uint8_t kind);

// The control of a handle, or null.
CHostControl* ControlFromHandle(HWND window);

// The first and last control of the radio group that holds `id`, in the
// parent's child order; false when `id` is no radio button.
bool GetRadioGroup(CWnd* parent, int32_t id, std::vector<CButton*>* group);

// Message-map entries for control notifications.
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_STN_CLICKED(id, fn) ON_CONTROL(STN_CLICKED, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_CBN_EDITCHANGE(id, fn) ON_CONTROL(CBN_EDITCHANGE, id, fn)
#define ON_CBN_DROPDOWN(id, fn) ON_CONTROL(CBN_DROPDOWN, id, fn)
#define ON_CBN_CLOSEUP(id, fn) ON_CONTROL(CBN_CLOSEUP, id, fn)
#define ON_CBN_SELENDOK(id, fn) ON_CONTROL(CBN_SELENDOK, id, fn)
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)
#define ON_CLBN_CHKCHANGE(id, fn) ON_CONTROL(CLBN_CHKCHANGE, id, fn)

// WM_NOTIFY is routed like a command with the code in the low word and
// WM_NOTIFY in the high word (CDialog does this); the handler is
// void fn(NMHDR* header, LRESULT* result).
struct NotifyCall {
  NMHDR* header;
  LRESULT* result;
};
constexpr int32_t NotifyRouteCode(int32_t code) {
  return static_cast<int32_t>((uint32_t(WM_NOTIFY) << 16) | (uint32_t(code) & 0xFFFF));
}
#define ON_NOTIFY(code, id, fn)                                                                    \
  {WM_COMMAND, NotifyRouteCode(code), UINT(id), UINT(id), nullptr,                                 \
   QV_THUNK(auto* n = static_cast<NotifyCall*>(qvCall.extra); self->fn(n->header, n->result); return 1;), \
   false},
// void OnHScroll(UINT code, UINT pos, CWnd* control), the same for OnVScroll.
#define ON_WM_HSCROLL()                                                                                     \
  {WM_HSCROLL, 0, 0, 0, nullptr,                                                                            \
   QV_THUNK(self->OnHScroll(LOWORD(qvCall.wparam), HIWORD(qvCall.wparam), CWnd::FromHandle(HWND(qvCall.lparam))); \
            return 0;),                                                                                     \
   false},
#define ON_WM_VSCROLL()                                                                                     \
  {WM_VSCROLL, 0, 0, 0, nullptr,                                                                            \
   QV_THUNK(self->OnVScroll(LOWORD(qvCall.wparam), HIWORD(qvCall.wparam), CWnd::FromHandle(HWND(qvCall.lparam))); \
            return 0;),                                                                                     \
   false},
// void OnMeasureItem(int id, MEASUREITEMSTRUCT* item)
#define ON_WM_MEASUREITEM()                                                                        \
  {WM_MEASUREITEM, 0, 0, 0, nullptr,                                                               \
   QV_THUNK(self->OnMeasureItem(int32_t(qvCall.wparam), reinterpret_cast<MEASUREITEMSTRUCT*>(qvCall.lparam)); \
            return 1;),                                                                            \
   false},
// void OnDrawItem(int id, DRAWITEMSTRUCT* item)
#define ON_WM_DRAWITEM()                                                                        \
  {WM_DRAWITEM, 0, 0, 0, nullptr,                                                               \
   QV_THUNK(self->OnDrawItem(int32_t(qvCall.wparam), reinterpret_cast<DRAWITEMSTRUCT*>(qvCall.lparam)); \
            return 1;),                                                                         \
   false},
