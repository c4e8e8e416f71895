// Toolbars: a row of buttons, each with a command id and an image from the
// bar's image strip, and the kinds the program's bars use (combo boxes,
// pictures, drop-down menu buttons, separators). A click sends the command
// to the frame; the idle update sets each button's enabled and checked
// state from the command's update handler. A toolbar keeps the set of
// buttons it was loaded with so that a person's changes can be undone.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/host/frame.h"

constexpr UINT TBBS_BUTTON = 0x0000;
constexpr UINT TBBS_SEPARATOR = 0x0001;
constexpr UINT TBBS_CHECKBOX = 0x0002;
constexpr UINT TBBS_DISABLED = 0x0400;
constexpr UINT TBBS_CHECKED = 0x0800;

class CToolBar : public CControlBar {
 public:
  enum class Kind { Button, Separator, Combo, Picture, DropDown };
  struct Button {
    UINT id = 0;
    int32_t image = -1;  // index into the image strip, -1: none
    Kind kind = Kind::Button;
    UINT style = TBBS_BUTTON;  // TBBS_CHECKBOX, and the TBBS_DISABLED and TBBS_CHECKED state
    int32_t width = 0;         // combo and picture width (0: a square button)
    std::string text;          // a combo's text, a button's tooltip
    std::vector<std::string> comboItems;
    int32_t selection = -1;       // a combo's chosen item (-1: none)
    std::shared_ptr<CMenu> menu;  // a drop-down button's menu
  };

  CToolBar();
  ~CToolBar() override;
  // Creates the bar for the frame with its control id (the bar's id for
  // docking and the profile) on the side given.
  BOOL Create(CFrameWnd* frame, UINT id, uint32_t side = CBRS_ALIGN_TOP);
  // The buttons from command ids (0: a separator); images in order.
  BOOL SetButtons(const UINT* ids, int32_t count);
  // The image strip: a bitmap of `imageWidth`-wide images in a row; the bar
  // takes a copy of the picture.
  BOOL SetImages(HBITMAP strip, int32_t imageWidth);
  void SetButtonSize(int32_t cx, int32_t cy);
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
  // The buttons it was loaded with, as they were loaded, and back to them.
  const std::vector<Button>& GetOriginalButtons() const { return original_; }
  void RestoreOriginalState();
  // Sets every button through the command route of `target`.
  void UpdateButtons(CCmdTarget* target, bool disableIfNoHandler);
  // Presses a button (as a click does): a command to the owner frame, a
  // drop-down's menu, or a combo's list.
  void PressButton(int32_t index);

  // A combo's list: its items below the combo, shown as a pop-up menu whose
  // item k is command k + 1 (headless: the next "popupmenu" answer), the
  // current item checked. The frame hears nothing of the list itself;
  // choosing an item makes it the combo's selection and text, then sends
  // the combo's command to the owner frame. Answers the chosen item, or -1.
  int32_t DropDownCombo(int32_t index);
  BOOL SetComboItems(int32_t index, std::vector<std::string> items);
  // Selects an item (-1: none, with an empty text); false for a button that
  // is not a combo or an item outside its list.
  BOOL SetComboSelection(int32_t index, int32_t item);
  int32_t GetComboSelection(int32_t index) const;

  int32_t GetThickness() const override { return buttonCy_ + 4; }

 protected:
  void OnPaint();
  void OnLButtonDown(UINT flags, POINT point);
  LRESULT OnIdleUpdate(WPARAM wparam, LPARAM lparam);
  DECLARE_MESSAGE_MAP()

 private:
  void Relayout();
  std::vector<Button> buttons_;
  std::vector<Button> original_;
  std::vector<RECT> rects_;
  HBITMAP images_ = nullptr;
  int32_t imageWidth_ = 16;
  int32_t buttonCx_ = 23;
  int32_t buttonCy_ = 22;
  friend class CToolCmdUI;
};

// The customise list: every command the frame's toolbars offer, once, in
// the order met, for a person to pick buttons for a bar of their own.
std::vector<UINT> GetCustomizableCommands(const CFrameWnd& frame);
