// The status bar: a row of panes along the frame's bottom. Pane 0 (id 0)
// shows the frame's messages; the other panes are indicators whose text the
// idle update sets through their command ids' update handlers.
#pragma once
#include <string>
#include <vector>

#include "platform/host/frame.h"

class CStatusBar : public CControlBar {
 public:
  CStatusBar();
  BOOL Create(CFrameWnd* frame);
  // The panes by command id (0: the message pane, which stretches).
  BOOL SetIndicators(const UINT* ids, int32_t count);
  int32_t GetCount() const { return static_cast<int32_t>(panes_.size()); }
  int32_t CommandToIndex(UINT id) const;
  UINT GetItemID(int32_t index) const;
  BOOL SetPaneText(int32_t index, const char* text);
  std::string GetPaneText(int32_t index) const;
  void SetPaneWidth(int32_t index, int32_t width);
  RECT GetItemRect(int32_t index) const;
  // Sets every indicator pane through the command route of `target`.
  void UpdateIndicators(CCmdTarget* target);

 protected:
  void OnPaint();
  LRESULT OnIdleUpdate(WPARAM wparam, LPARAM lparam);
  DECLARE_MESSAGE_MAP()

 private:
  struct Pane {
    UINT id = 0;
    int32_t width = 80;
    std::string text;
    bool enabled = true;
  };
  std::vector<Pane> panes_;
  friend class CStatusCmdUI;
};
