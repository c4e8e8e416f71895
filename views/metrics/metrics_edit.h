// CMetricsEdit: the value field the metrics text view lays over a cell of
// its metrics table (width, left or right sidebearing, kerning). It takes a
// number, an expression ("100+20") or "=" and a glyph name; the frame
// applies the value as if typed into its bar. Arrow keys change the row,
// Tab the glyph, Ctrl+Left/Right step the value.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/controls.h"

class WPREVIEW;

// What a field text asks for.
struct METRICS_EDIT_VALUE {
  enum : int32_t { kRefused = 0, kNumber = 1, kGlyph = 2 };
  int32_t kind = kRefused;
  int32_t value = 0;     // kNumber: the integer (an expression's result, cut toward zero)
  std::string glyphName; // kGlyph: the name after "="
};

// An expression of digits and "+-*/!^.,()" that evaluates, a text that
// begins with an integer (its value: "3 * 4" is 3), or "=name"; anything
// else (a text without a number, an expression that fails) is refused: it
// keeps the old value, never 0.
METRICS_EDIT_VALUE ReadMetricsEditText(const std::string& text);

class CMetricsEdit : public CEdit {
 public:
  std::string m_text;  // the text last read
  int32_t m_value = 0; // the value of the last text that was a number

  BOOL CreateIn(WPREVIEW* view, int32_t id);
  // Hides the field, releases the capture and gives the focus back to the
  // view; with apply the view applies the value first.
  void Close(bool apply);
  // A key the field handles itself (Enter, Esc, Tab, Up, Down and
  // Ctrl+Left/Right): true when it was one of them. Other keys, Delete,
  // Backspace, Home and End among them, go to the edit control as usual.
  bool HandleKey(UINT vk, bool ctrl, bool shift);
  bool IsShown() const;

  BOOL PreTranslateMessage(MSG* message) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  WPREVIEW* view_ = nullptr;
  bool closing_ = false;
};
