// Toolbars: a row of buttons, each with a command id and an image from the
// bar's image strip, and the kinds the program's bars use (combo boxes,
// pictures, drop-down menu buttons, separators). A click sends the command
// to the frame; the idle update sets each button's enabled and checked
// state from the command's update handler. A toolbar keeps the set of
// buttons it was loaded with so that a person's changes can be undone.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/frame.h"

class CMiniFrameWnd;
class CToolBar;
class Profile;

constexpr UINT TBBS_BUTTON = 0x0000;
constexpr UINT TBBS_SEPARATOR = 0x0001;
constexpr UINT TBBS_CHECKBOX = 0x0002;
constexpr UINT TBBS_DISABLED = 0x0400;
constexpr UINT TBBS_CHECKED = 0x0800;

// The pane style bit that lets a bar float (and be listed for customising).
constexpr uint32_t AFX_CBRS_FLOAT = 0x0004;

// What a button class of the program's own adds to a toolbar button: its
// name in the stored state, its own fields after the generic ones, and its
// own drawing. Copying a button copies its object.
class CToolBarButtonObject {
 public:
  virtual ~CToolBarButtonObject() = default;
  // The class name the stored state records.
  virtual const char* GetClassName() const = 0;
  virtual std::unique_ptr<CToolBarButtonObject> Clone() const = 0;
  // The class's fields after the generic ones (little-endian fields).
  virtual void Serialize(std::string& out) const { (void)out; }
  // Reads those fields back from `in` at `at` (moved past them); false
  // refuses the stored button.
  virtual bool Load(const std::string& in, size_t& at) { (void)in, (void)at; return true; }
  // Draws the button into the bar's DC (true), or leaves it to the bar.
  virtual bool OnDraw(CToolBar& bar, HDC dc, const RECT& rect, bool vertical) {
    (void)bar, (void)dc, (void)rect, (void)vertical;
    return false;
  }
};

// A button object that follows the button when it is copied.
class ToolBarButtonObjectPtr {
 public:
  ToolBarButtonObjectPtr() = default;
  explicit ToolBarButtonObjectPtr(std::unique_ptr<CToolBarButtonObject> object) : object_(std::move(object)) {}
  ToolBarButtonObjectPtr(const ToolBarButtonObjectPtr& other) : object_(other ? other->Clone() : nullptr) {}
  ToolBarButtonObjectPtr(ToolBarButtonObjectPtr&&) noexcept = default;
  ToolBarButtonObjectPtr& operator=(const ToolBarButtonObjectPtr& other) {
    if (this != &other) object_ = other ? other->Clone() : nullptr;
    return *this;
  }
  ToolBarButtonObjectPtr& operator=(ToolBarButtonObjectPtr&&) noexcept = default;
  CToolBarButtonObject* get() const { return object_.get(); }
  CToolBarButtonObject* operator->() const { return object_.get(); }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  std::unique_ptr<CToolBarButtonObject> object_;
};

// Makes stored buttons of a class again by its name (the class's object,
// empty, to Load its fields).
void RegisterToolBarButtonClass(const char* name, std::function<std::unique_ptr<CToolBarButtonObject>()> make);

class CToolBar : public CControlBar {
 public:
  enum class Kind { Button, Separator, Combo, Picture, DropDown };
  struct Button {
    UINT id = 0;
    int32_t image = -1;  // index into the image strip, -1: none
    Kind kind = Kind::Button;
    UINT style = TBBS_BUTTON;  // TBBS_CHECKBOX, and the TBBS_DISABLED and TBBS_CHECKED state
    int32_t width = 0;         // combo and picture width (0: a square button)
    std::string text;          // a combo's text; a button's label and tooltip
    std::vector<std::string> comboItems;
    int32_t selection = -1;       // a combo's chosen item (-1: none)
    std::shared_ptr<CMenu> menu;  // a drop-down button's menu
    ToolBarButtonObjectPtr object;  // a button class of the program's own
  };

  CToolBar();
  ~CToolBar() override;
  // Creates the bar for the frame with its control id (the bar's id for
  // docking and the profile) on the side given.
  BOOL Create(CFrameWnd* frame, UINT id, uint32_t side = CBRS_ALIGN_TOP);
  // Creates the bar as a child of any window (a dialog, a pane) with the
  // window style and the borders around its buttons; the parent places it.
  BOOL CreateIn(CWnd* parent, UINT id, uint32_t style, const RECT& borders);
  // The buttons, their size and their images from a toolbar resource;
  // false when there is none.
  BOOL LoadToolBar(UINT resourceId);
  // Every toolbar of the program in the order it was created.
  static const std::vector<CToolBar*>& GetAllToolBars();
  // Whether the buttons run downwards (docked left or right).
  bool IsVertical() const;
  // Docks the bar on another side of its frame (a floating bar comes back
  // into the frame).
  BOOL DockTo(uint32_t side);
  // Floats a bar of a frame whose pane style allows it in a mini frame of
  // its own (a caption strip with the bar's title over a row of buttons)
  // whose top-left lies at the screen point; the side it was docked on is
  // kept for docking back. False for a bar that may not float.
  BOOL FloatBar(POINT screen);
  bool IsFloating() const { return floating_ != nullptr; }
  CMiniFrameWnd* GetMiniFrame() const { return floating_.get(); }
  bool IsDocked() const override;
  // Shows or hides the bar, with its mini frame when it floats.
  void ShowBar(bool show);
  bool IsBarVisible() const;
  // Where the bar is, as kept with the frame's docking state
  // (TOOLBAR_STATE), and back (false and nothing changed for bytes that do
  // not read, or a floating state for a bar that may not float).
  std::string SaveBarState() const;
  bool LoadBarState(const std::string& bytes);
  // The pane style (AFX_CBRS_FLOAT...).
  uint32_t GetPaneStyle() const { return paneStyle_; }
  void SetPaneStyle(uint32_t style) { paneStyle_ = style; }
  // The buttons from command ids (0: a separator); images in order.
  BOOL SetButtons(const UINT* ids, int32_t count);
  // The image strip: a bitmap of `imageWidth`-wide images in a row; the bar
  // takes a copy of the picture.
  BOOL SetImages(HBITMAP strip, int32_t imageWidth);
  void SetButtonSize(int32_t cx, int32_t cy);
  // The room between the bar's edges and its buttons (2 on every side by default).
  void SetBorders(const RECT& borders);
  // The bar's own copy of its image strip (null: none) and image width.
  HBITMAP GetImages() const { return images_; }
  int32_t GetImageWidth() const { return imageWidth_; }

  int32_t GetCount() const { return static_cast<int32_t>(buttons_.size()); }
  int32_t CommandToIndex(UINT id) const;
  UINT GetItemID(int32_t index) const;
  const Button* GetButton(int32_t index) const;
  UINT GetButtonStyle(int32_t index) const;
  void SetButtonStyle(int32_t index, UINT style);
  // The button's rectangle in the bar's client coordinates (empty outside).
  RECT GetItemRect(int32_t index) const;
  int32_t HitTest(POINT client) const;
  // Replaces every button with that command id; answers how many.
  int32_t ReplaceButton(UINT id, const Button& button);
  BOOL InsertButton(const Button& button, int32_t index = -1);
  BOOL RemoveButton(int32_t index);
  // The buttons it was loaded with, as they were loaded, and back to them
  // (false when the bar was never loaded with buttons).
  const std::vector<Button>& GetOriginalButtons() const { return original_; }
  virtual BOOL RestoreOriginalState();
  // Whether the bar offers going back to its original buttons.
  virtual bool CanBeRestored() const { return hasOriginal_; }
  // Whether the customise dialog lists the bar.
  virtual bool AllowShowOnList() const { return true; }

  // Text labels: every button but combos, pictures and separators shows
  // its text (GetButtonText) centred under its image, and is made as wide
  // as its text needs. A bar standing on the left or right keeps its
  // column of images. False when the bar does not allow the change.
  BOOL EnableTextLabels(BOOL enable = 1);
  bool AreTextLabels() const { return textLabels_; }
  // Whether the labels may be switched on or off (the customise dialog
  // offers it only then).
  virtual bool AllowChangeTextLabels() const { return true; }
  // A button's text: the one set for it (at load or run time), else the
  // part of its command's string after the line feed. Setting it lays the
  // bar out again; false for no such button, a separator or a combo.
  BOOL SetButtonText(int32_t index, const char* text);
  std::string GetButtonText(int32_t index) const;
  // Called after the bar moved to another side or frame.
  virtual void OnAfterChangeParent() {}
  // A bar made for a frame is dragged by its free area (not a button): the
  // mode goes on at the press and off at the drop (or when the bar loses
  // the mouse); the bar docks on the side of the frame's client area
  // nearest to the drop.
  virtual void SetDragMode(BOOL dragging) { dragging_ = dragging != 0; }
  bool IsDragging() const { return dragging_; }
  // Sets every button through the command route of `target`.
  void UpdateButtons(CCmdTarget* target, bool disableIfNoHandler);
  // The idle update's step: the buttons from the route of `target` (the
  // owner frame).
  virtual void OnUpdateCmdUI(CCmdTarget* target, bool disableIfNoHandler);
  // The window the buttons' commands go to: the owner frame, else the
  // parent window.
  virtual CWnd* GetCommandWindow() const;

  // The buttons in a stored form of the host's own: per button its class
  // name, command, image, style, kind, width and text, then the class's
  // fields. Combo items are not stored.
  std::string SaveButtons() const;
  // Reads that form as outside data: false (and the bar unchanged) unless
  // every button reads whole and its class is known.
  bool LoadButtons(const std::string& bytes);
  // The tooltip of a button while the pointer rests on it: the part of its
  // command's string after the line feed (else the button's text), then
  // the command's first key of the command window's frame in brackets
  // ("Save (Ctrl+S)"), as the customise options ask; empty for none.
  std::string GetButtonTip(int32_t index) const;

  // Presses a button (as a click does): a command to the owner frame, a
  // drop-down's menu, or a combo's list.
  void PressButton(int32_t index);

  // A combo's list: its items below the combo, shown as a pop-up menu whose
  // item k is command k + 1 (headless: the next "popupmenu" answer), the
  // current item checked. The frame hears nothing of the list itself;
  // choosing an item makes it the combo's selection and text, then sends
  // the combo's command to the owner frame. Answers the chosen item, or -1.
  int32_t DropDownCombo(int32_t index);
  // A combo's item was chosen from its list, before its command goes out.
  virtual void OnComboChosen(int32_t index) { (void)index; }
  // Buttons by index for the program's own button classes.
  Button* GetButtonForChange(int32_t index) { return index >= 0 && index < GetCount() ? &buttons_[size_t(index)] : nullptr; }
  BOOL SetComboItems(int32_t index, std::vector<std::string> items);
  // Selects an item (-1: none, with an empty text); false for a button that
  // is not a combo or an item outside its list.
  BOOL SetComboSelection(int32_t index, int32_t item);
  int32_t GetComboSelection(int32_t index) const;

  int32_t GetFloatingCaptionHeight() const override;
  void OnFloatingClose() override { ShowBar(false); }
  // A press on the mini frame's caption drags the bar as a press on its
  // free area does; a double click there (or on the floating bar's free
  // area) docks it back on its side.
  void OnFloatingCaptionPress(POINT inBar) override;
  void OnFloatingCaptionDoubleClick() override;

  int32_t GetThickness() const override {
    return IsVertical() ? buttonCx_ + borders_.left + borders_.right
                        : buttonCy_ + labelHeight_ + borders_.top + borders_.bottom;
  }
  int32_t GetLength() const override;

 protected:
  void OnPaint();
  // A press on a button presses it; while the customise dialog is open, or
  // with Alt held, it drags the button instead: dropped on a toolbar it
  // moves there (before the button under the pointer), dropped elsewhere it
  // leaves the bar, dropped where it was nothing changes.
  void OnLButtonDown(UINT flags, POINT point);
  void OnLButtonUp(UINT flags, POINT point);
  void OnLButtonDblClk(UINT flags, POINT point);
  // While a floating bar is dragged its mini frame follows the pointer.
  void OnMouseMove(UINT flags, POINT point);
  void OnCaptureChanged(CWnd* window);
  LRESULT OnIdleUpdate(WPARAM wparam, LPARAM lparam);
  // Places the buttons again.
  void Relayout();
  // After the labels changed the bar's size: its frame (or mini frame)
  // fits it again.
  void FitToLabels();
  DECLARE_MESSAGE_MAP()

 private:
  // Keeps strip itself as the image strip (the bar then frees it): a 32-bit
  // DIB section with its bits; false, strip untouched, for anything else.
  BOOL TakeImages(HBITMAP strip, int32_t imageWidth);
  std::vector<Button> buttons_;
  // The mini frame's top-left for the pointer at a screen point, keeping
  // the place the drag took the bar by.
  POINT FloatPlaceFor(POINT screen) const;
  bool dragging_ = false;
  bool dropping_ = false;
  POINT grab_{0, 0};  // where the drag took the bar (bar client coordinates)
  std::unique_ptr<CMiniFrameWnd> floating_;
  int32_t draggedButton_ = -1;  // the button being dragged while customising
  bool hasOriginal_ = false;
  bool textLabels_ = false;
  int32_t labelHeight_ = 0;  // the labels' row under the images (0: none shown)
  uint32_t paneStyle_ = AFX_CBRS_FLOAT;
  RECT borders_{2, 2, 2, 2};
  std::vector<Button> original_;
  std::vector<RECT> rects_;
  HBITMAP images_ = nullptr;
  int32_t imageWidth_ = 16;
  int32_t buttonCx_ = 23;
  int32_t buttonCy_ = 22;
  friend class CToolCmdUI;
};

// A toolbar's place as kept with the frame's docking state
// (CToolBar::SaveBarState): version 2, side, floating, visible, the mini
// frame's top-left and the text labels, each a 32-bit little-endian field
// (version 1, written before labels existed, ends before the labels and
// reads with them off); and back, read as outside data: false (and `out`
// untouched) unless the length, version, side, flags and coordinates are
// all right.
struct TOOLBAR_STATE {
  uint32_t side = CBRS_ALIGN_TOP;
  bool floating = false;
  bool visible = true;
  POINT place{0, 0};
  bool textLabels = false;
};
std::string FormatToolBarState(const TOOLBAR_STATE& state);
bool ParseToolBarState(const std::string& bytes, TOOLBAR_STATE* out);

// The customise list: every command the frame's toolbars offer, once, in
// the order met, for a person to pick buttons for a bar of their own.
std::vector<UINT> GetCustomizableCommands(const CFrameWnd& frame);
