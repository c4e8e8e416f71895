// The buttons the program's own button classes derive from: a push button
// with a picture and a tooltip, a button that drops a menu, and a colour
// picker button. Each is made over a PUSH item of a template (through
// CDialog::UseControl) or created directly, and reports its click to the
// parent as BN_CLICKED.
#pragma once
#include <cstdint>
#include <string>

#include "platform/host/controls.h"

class CMenu;

// A push button showing a picture beside (or instead of) its text.
class CMFCButton : public CButton {
 public:
  // The picture of a bitmap resource (its transparent pixels stay
  // transparent); false when there is none.
  BOOL SetImage(UINT bitmapId);
  // A copy of the bitmap's pixels; `transparent` (CLR_NONE: none) is left
  // out. The caller keeps the bitmap.
  BOOL SetImage(HBITMAP bitmap, COLORREF transparent);
  bool HasImage() const { return hasImage_; }

 protected:
  QWidget* MakeFace(const DialogItemData& item) override;

 private:
  bool hasImage_ = false;
};

// A button that drops a pop-up menu below itself when clicked. The chosen
// command is in m_nMenuResult (0 when nothing was chosen) when the parent
// hears BN_CLICKED. The menu belongs to the caller.
class CMFCMenuButton : public CMFCButton {
 public:
  CMenu* m_hMenu = nullptr;
  UINT m_nMenuResult = 0;

 protected:
  void Clicked() override;
};

// A button showing a colour; a click lets the user choose another (the
// colour chooser: answered headless as kind "color") and, when one is
// chosen, the parent hears BN_CLICKED and GetColor answers it.
class CMFCColorButton : public CMFCButton {
 public:
  COLORREF GetColor() const { return color_; }
  void SetColor(COLORREF color);
  // The text of the entry that opens the full colour chooser; the button
  // opens the chooser at once, so the text is kept for the caller only.
  void EnableOtherButton(const char* label) { other_ = label ? label : ""; }
  const std::string& GetOtherLabel() const { return other_; }

 protected:
  QWidget* MakeFace(const DialogItemData& item) override;
  void Clicked() override;

 private:
  void ShowColor();
  COLORREF color_ = 0;
  std::string other_;
};
