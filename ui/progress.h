// The one shared progress window of long operations: a title, a message
// line, a percentage bar with its number and a Cancel button. An operation
// brackets its work with ProgressBegin and ProgressEnd, feeds positions,
// pumps the queue through ProgressPump so that the window repaints and
// Cancel can be pressed, and polls the cancel flag. Model code reaches the
// same window through model/base/progress.h (ProgressCallback,
// ProgressIsCancelled, ProgressSetPercent), whose services ProgressCreate
// installs.
//
// Spans nest: only the outermost ProgressBegin shows the window, clears
// Cancel and locks the interface (QVFRAME_LOCKUI to the main window, and
// the host's lock, under which menu and accelerator commands and close
// requests of other windows do not run and keys are not translated); only
// the matching outermost ProgressEnd unlocks and closes it. A Cancel
// pressed during an inner span stays pressed until then.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/host/dialog.h"

// Template and controls of the progress window.
constexpr UINT IDD_PROGRESS = 202;
constexpr int32_t IDC_PROGRESS_MESSAGE = 1204;
constexpr int32_t IDC_PROGRESS_BAR = 1205;
constexpr int32_t IDC_PROGRESS_PERCENT = 1206;
constexpr int32_t IDC_PROGRESS_CANCEL = 1207;

// Paints the bar: a sunken frame, then blue (0xFF0000) from the left for
// `percent` of the inner width and grey (0x808080) for the rest. The value
// is not clamped; owners keep it within 0 .. 100.
void PaintPercentBar(HDC dc, const RECT& rect, int32_t percent);

// The bar control: an owner-drawn static that paints its `percent`.
class CPercent : public CButton {
 public:
  int32_t percent = 0;

 protected:
  void DrawItem(DRAWITEMSTRUCT* item) override;
};

class CStatusDlg : public CDialog {
 public:
  explicit CStatusDlg(CWnd* parent = nullptr);

  int32_t m_cancelled = 0;
  // Where Cancel is written and read: m_cancelled, or an owner's variable.
  int32_t* m_cancelFlag = &m_cancelled;
  int32_t m_rangeLo = 0;
  int32_t m_rangeHi = 0;
  CPercent m_bar;
  HWND m_prevActive = nullptr;
  CWnd* m_createParent = nullptr;
  HWND m_prevFocus = nullptr;
  std::string m_percentText;
  std::string m_message;

  void SetTitle(const std::string& title);
  void SetMessage(const std::string& message);
  // Stores the range, then shows its start.
  void SetRange(int32_t lo, int32_t hi);
  // (pos - lo) * 100 / (hi - lo), truncated, in 64 bits; 0 for an empty range.
  void SetPos(int32_t pos);
  // Clamped to 0 .. 100; an unchanged percentage repaints nothing.
  void SetPercent(int32_t percent);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnCancelButton();

  DECLARE_MESSAGE_MAP()
};

// The shared window: made for `parent` when there is none (its window
// appears at the first ProgressBegin); then, new or old, `parent` becomes
// the owner and no span is open.
CStatusDlg* ProgressCreate(CWnd* parent);
void ProgressDestroy();
// The shared window object, or null.
CStatusDlg* ProgressWindow();
// How many ProgressBegin calls are not yet ended.
int32_t ProgressDepth();

// Every call below does nothing (and answers 0) without the shared window
// or outside a span.
LRESULT ProgressBegin();
LRESULT ProgressEnd();
void ProgressSetTitle(const std::string& title);
void ProgressSetText(const std::string& text);
void ProgressSetTitleId(uint32_t id);
void ProgressSetTextId(uint32_t id);
void ProgressSetRange(int32_t lo, int32_t hi);
void ProgressSetPos(int32_t pos);
void ProgressComplete();
// Dispatches every waiting message of the program's queue until none
// waits, and the desktop's events (repaints, the Cancel button) at most
// every 10 ms.
void ProgressPump();
