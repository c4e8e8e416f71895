// The typed-entry combo box and the coloured edit: a combo box whose Tab
// goes to the application's Tab command and whose drop-down selects the
// entry matching the typed text, and an edit with its own background
// colour, text colour and font.
#pragma once
#include <cstdint>

#include "platform/host/controls.h"

// The command of the Tab accelerator ("TabKey"): the main window passes it
// to the active child, whose handler moves the focus.
constexpr UINT kTabKeyCommand = 33731;

class CComboBoxCS : public CComboBox {
 public:
  bool IsBusy() const { return busy_ != 0; }

  // Tab is not delivered: the main window gets the Tab command instead.
  bool PreTranslateFaceKey(UINT vk, bool ctrl, bool shift) override;
  BOOL PreTranslateMessage(MSG* message) override;
  // Takes its own CBN_DROPDOWN.
  bool OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;

 protected:
  // Makes the entry equal to the typed text (case-blind) current, keeps
  // the typed text, and puts the caret at its end.
  virtual void OnDropDown();

 private:
  void SendTabCommand();
  int32_t busy_ = 0;
};

class CEditEx : public CEdit {
 public:
  CEditEx();
  ~CEditEx() override;
  CEditEx(const CEditEx&) = delete;
  CEditEx& operator=(const CEditEx&) = delete;

  // The new background colour; a change makes the brush again and repaints.
  // Answers the previous colour.
  COLORREF SetColor(COLORREF color);
  COLORREF GetColor() const { return background_; }
  COLORREF GetTextColor() const { return text_; }
  // The control's font from the description (kept and owned); null does
  // nothing.
  void SetFontIndirect(const LOGFONTW* font);
  HFONT GetFont() const { return font_; }
  HBRUSH GetBrush() const { return brush_; }

  // Answers its own colour request (WM_CTLCOLOREDIT).
  bool OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;

 protected:
  // Makes the background brush from the background colour.
  virtual void CreateBrush();

 private:
  HBRUSH brush_ = nullptr;
  COLORREF background_;
  COLORREF text_;
  HFONT font_ = nullptr;
};
