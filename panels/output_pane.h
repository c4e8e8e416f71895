// The Output pane: a docking pane holding a read-only text to which the
// program and running macros write lines.
#pragma once
#include <string>

#include "platform/host/controls.h"
#include "platform/host/docking.h"

class COutputEdit : public CEdit {
 public:
  // Adds a line at the end and shows it.
  void AppendText(const std::string& line);
  void Clear();
  // The lines written so far.
  std::string GetText() const { return GetWindowText(); }
};

class CMacroOutputBar : public CDockablePane {
 public:
  COutputEdit& Edit() { return edit_; }

 protected:
  int32_t OnCreate(CREATESTRUCT* create);
  void OnSize(UINT type, int32_t cx, int32_t cy);
  DECLARE_MESSAGE_MAP()

 private:
  COutputEdit edit_;
};

// The height of the title strip a docking pane draws above its contents.
constexpr int32_t kPaneCaption = 18;
