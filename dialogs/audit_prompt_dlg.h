// CVudoVudezDlg: the prompt that opens beside an audit problem's mark in a
// glyph window, with the problem's title and description and the choices
// Fix, Fix All, add a note, Cancel (the result of DoModal: 1, 3, 4, 2).
// Its message-only form (template 553) shows one message beside a point
// of a window, with only Cancel. Both keep themselves on the screen.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/dialog.h"
#include "ui/qv_buttons.h"

class FA_BASE;
class GLYPH;
class VIEWPORT;

class CVudoVudezDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 303;
  static constexpr UINT kMessageTemplate = 553;
  enum : int32_t { kTitle = 1483, kText = 1482, kFix = 1, kCancel = 2, kFixAll = 3, kNote = 4 };
  static constexpr UINT kNoteBitmap = 790;

  // The full form: the problem is located in the glyph for the view and
  // the prompt anchored 12 px right of and below its mark on the screen.
  CVudoVudezDlg(CWnd* window, FA_BASE* problem, GLYPH* glyph, const VIEWPORT* view);
  // The message-only form: the text of string `messageId` beside a point
  // of the window (its client pixels).
  CVudoVudezDlg(UINT templateId, CWnd* window, POINT windowPoint, UINT messageId);

  // Where a dialog of the size goes for the anchor: at the anchor; to the
  // other side of the point (its width plus 24 px further left) when it
  // would pass the screen's right edge; up to end 1 px above the screen's
  // bottom when it would pass it.
  static POINT Place(POINT anchor, SIZE dialog, SIZE screen);

  POINT anchor{0, 0};
  std::string title;
  std::string text;
  FA_BASE* problem() const { return problem_; }

 protected:
  BOOL OnInitDialog() override;
  void OnFixAll() { EndDialog(kFixAll); }
  void OnNote() { EndDialog(kNote); }
  DECLARE_MESSAGE_MAP()

 private:
  FA_BASE* problem_ = nullptr;
  GLYPH* glyph_ = nullptr;
  bool full_ = true;
  CQVButton note_;
};
