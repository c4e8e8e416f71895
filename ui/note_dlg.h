// CNoteDlg: the small window in which a glyph's note is shown or edited,
// either as a captioned pop-up at the mouse or inside a floating frame.
// The opener sets the text and the flags, places it and runs it; it reads
// the text back after OK.
#pragma once
#include <cstdint>
#include <string>

#include "platform/host/dialog.h"
#include "ui/combo_edit.h"

constexpr UINT kNoteDialogTemplate = 401;
constexpr int32_t ID_NOTE_EDIT = 1799;
// The note window's size in pixels.
constexpr int32_t kNoteWindowSize = 200;

// Where a note window asked for at `at` goes so that it stays inside the
// screen: moved left and up as far as needed, never past the left or top.
POINT PlaceNoteWindow(POINT at, const RECT& screen);

class CNoteDlg : public CDialog {
 public:
  explicit CNoteDlg(CWnd* parent);

  std::string text;
  int32_t popup = 0;   // a captioned pop-up (else a child of the note frame)
  int32_t viewer = 0;  // shown only: disabled, closed by any button release
  POINT position{0, 0};

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 private:
  CEditEx edit_;
};
