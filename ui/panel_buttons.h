// The panels' small self-drawn buttons. CMyCheckBox: a compact check box
// drawn from the 13 x 13 cells of bitmap 597 (column: clear or checked;
// row: enabled or disabled) with its text beside it, used in rows by the
// layers list. CExpandButton: an icon button with an expanded and a
// collapsed look, each with a pressed picture. Both are made over buttons
// of a dialog template (UseControl).
#pragma once
#include <cstdint>

#include "platform/host/controls.h"
#include "platform/host/resources.h"

constexpr UINT kCheckBoxBitmap = 597;
constexpr int32_t kCheckBoxCell = 13;

class CMyCheckBox : public CButton {
 public:
  // Stores the state (0 clear, 1 checked) and redraws.
  void SetState(int32_t state);
  int32_t GetState() const { return m_state; }
  bool IsAutoCheck() const { return m_autoCheck != 0; }
  bool IsPressed() const { return m_pressed != 0; }
  void DrawItem(DRAWITEMSTRUCT* item) override;

 protected:
  // Made over a CHECK item it toggles itself on a click (an automatic
  // check box); over any other button it only reports clicks.
  QWidget* MakeFace(const DialogItemData& item) override;
  LRESULT DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  int32_t m_state = 0;
  int32_t m_pressed = 0;
  int32_t m_autoCheck = 0;
};

class CExpandButton : public CButton {
 public:
  // Icon resources: expanded, expanded pressed, collapsed, collapsed pressed.
  void SetImages(UINT expanded, UINT expandedPressed, UINT collapsed, UINT collapsedPressed);
  // The owner sets the look; 1 after construction.
  int32_t m_expanded = 1;
  // The icon the button draws for that state.
  HICON IconFor(bool pressed) const;
  void DrawItem(DRAWITEMSTRUCT* item) override;

 protected:
  QWidget* MakeFace(const DialogItemData& item) override;

 private:
  HICON m_expandedIcon = LoadIcon(181);
  HICON m_expandedPressedIcon = LoadIcon(182);
  HICON m_collapsedIcon = LoadIcon(179);
  HICON m_collapsedPressedIcon = LoadIcon(180);
};

// Draws an icon resource's opaque pixels at the point (its pixels with at
// least half alpha, as a mask would).
void DrawIconAt(HDC dc, int32_t x, int32_t y, HICON icon);
