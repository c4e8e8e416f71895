// A label with its own text, background and visited colours, its own font,
// and click actions: show or hide another window, run a dialog, open a link,
// send a message. A link opens only an http, https or mailto address, given
// to the desktop's opener as one argument (never through a shell); any other
// target is refused with the same message as a failed open.
#pragma once
#include <cstdint>
#include <string>

#include "platform/gdi/font_logfont.h"
#include "platform/host/controls.h"

class CDialog;

// Whether a link may be opened: "http://" or "https://" with a host, or
// "mailto:" with an address; no blanks or control characters anywhere.
bool LinkTargetAllowed(const std::string& target);

class CStaticEx : public CStatic {
 public:
  CStaticEx();
  ~CStaticEx() override;

  // The click actions, run in this order on every click.
  CWnd* toggleWindow = nullptr;   // shown when hidden, hidden when shown
  CDialog* clickDialog = nullptr; // run modally
  CWnd* notifyWindow = nullptr;   // sent notifyMessage (0: none)
  UINT notifyMessage = 0;
  int32_t notifyWParam = 0;
  int32_t notifyLParam = 0;
  int32_t linkCursor = 0;  // the hand over the label

  void SetUrl(const std::string& url) { url_ = url; }
  const std::string& Url() const { return url_; }
  bool Visited() const { return visited_ != 0; }
  COLORREF TextColor() const { return textColor_; }
  COLORREF BackColor() const { return backgroundColor_; }
  COLORREF VisitedColor() const { return visitedColor_; }
  // Each answers the previous colour.
  COLORREF SetColor(COLORREF color);
  COLORREF SetBkColor(COLORREF color);
  COLORREF SetVisitedColor(COLORREF color);
  // The label's own font (null: nothing changes).
  void SetLinkFont(const LOGFONTA* font);
  void SetFontFace(int32_t height, int32_t weight, uint8_t pitchAndFamily, const char* face);
  void CopyFrom(const CStaticEx& other);

  // The colours asked for before painting: the text colour goes into the
  // device context; the answer is the background brush.
  HBRUSH CtlColor(HDC dc);
  // A click, as the user's.
  void OnClicked();

 protected:
  virtual void CreateBackgroundBrush();
  // Starts the desktop's opener on an allowed target; true when it started.
  virtual bool OpenTarget(const std::string& target);
  bool OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  HBRUSH backgroundBrush_ = nullptr;
  int32_t visited_ = 0;
  std::string url_;
  COLORREF backgroundColor_;
  COLORREF textColor_;
  COLORREF visitedColor_ = 0xC08000;
  HFONT labelFont_ = nullptr;
  LOGFONTA labelLogFont_{};
};
