// The buttons the program's own button classes derive from: a push button
// with a picture and a tooltip, a button that drops a menu, and a colour
// picker button. Each is made over a PUSH item of a template (through
// CDialog::UseControl) or created directly, and reports its click to the
// parent as BN_CLICKED.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/controls.h"

class CMenu;

// The pointer left a window (sent by the host when it leaves a button's face).
constexpr UINT WM_MOUSELEAVE = 0x02A3;

// A push button showing a picture beside (or instead of) its text. It
// tracks the pointer: hover and highlighted while the pointer is over it
// (cleared when the pointer leaves), pushed while the left button, pressed
// on it, is held over it. The face shows the flat style and these states.
class CMFCButton : public CButton {
 public:
  // The look of the face: m_nFlatStyle 0 is the three-dimensional button.
  enum FlatStyle { BUTTONSTYLE_3D, BUTTONSTYLE_FLAT, BUTTONSTYLE_SEMIFLAT, BUTTONSTYLE_NOBORDERS };
  int32_t m_nFlatStyle = BUTTONSTYLE_3D;
  // This button keeps out of the desktop's theming of buttons.
  bool m_bDontUseWinXPTheme = false;
  // The class-wide switch for the desktop's theming of buttons (off here:
  // the host draws every face itself).
  static inline bool m_bWinXPTheme = false;
  void SetFlatStyle(int32_t style);

  bool IsHover() const { return m_bHover; }
  bool IsHighlighted() const { return m_bHighlighted; }
  bool IsPushed() const { return m_bPushed; }
  bool IsCaptured() const { return m_bCaptured; }

  // The picture of a bitmap resource (its transparent pixels stay
  // transparent); false when there is none.
  BOOL SetImage(UINT bitmapId);
  // A copy of the bitmap's pixels; `transparent` (CLR_NONE: none) is left
  // out. The caller keeps the bitmap.
  BOOL SetImage(HBITMAP bitmap, COLORREF transparent);
  bool HasImage() const { return hasImage_; }

 protected:
  QWidget* MakeFace(const DialogItemData& item) override;
  void OnMouseMove(UINT flags, POINT point);
  void OnLButtonDown(UINT flags, POINT point);
  void OnLButtonUp(UINT flags, POINT point);
  void OnCaptureChanged(CWnd* window);
  LRESULT OnMouseLeave(WPARAM wparam, LPARAM lparam);
  // Shows the states on the face.
  void ShowState();
  DECLARE_MESSAGE_MAP()

  bool m_bHover = false;
  bool m_bHighlighted = false;
  bool m_bPushed = false;
  bool m_bClickiedInside = false;  // the press began on the button
  bool m_bCaptured = false;        // the button holds the mouse (a press on it)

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

// A button showing a colour. A click drops its palette below it: a grid
// of colours (kPaletteColumns to a row) and, when enabled, an "Other..."
// entry that opens the full colour chooser (answered headless as kind
// "color"). When a colour is chosen, the parent hears BN_CLICKED and
// GetColor answers it. Headless, the palette takes an answer of kind
// "colorpalette": its result is the index of a palette colour, or
// COLOR_PALETTE_OTHER for the "Other..." entry; anything else chooses
// nothing.
constexpr int32_t COLOR_PALETTE_OTHER = 0x1000;

class CMFCColorButton : public CMFCButton {
 public:
  static constexpr int32_t kPaletteColumns = 8;
  COLORREF GetColor() const { return color_; }
  void SetColor(COLORREF color);
  // The palette's colours, row by row.
  static const std::vector<COLORREF>& GetPaletteColors();
  // Offers the "Other..." entry with this text (null or empty: none).
  void EnableOtherButton(const char* label) { other_ = label ? label : ""; }
  const std::string& GetOtherLabel() const { return other_; }

 protected:
  QWidget* MakeFace(const DialogItemData& item) override;
  void Clicked() override;

 private:
  void ShowColor();
  // The palette's answer: a colour's index, COLOR_PALETTE_OTHER, or -1.
  int32_t RunPalette();
  COLORREF color_ = 0;
  std::string other_;
};
