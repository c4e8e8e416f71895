// FPREVIEW: the metrics window, an MDI child frame that shows one open font
// through a line of glyphs (the text view WPREVIEW) with its two toolbars.
// It keeps the font's index in the open-font list (the view keeps the
// pointer) and the window's text with a one-step undo; the main frame
// gives it both after creation, and it follows the font through
// QVFONT_CHANGED and lets go of it, closing itself, through QVFONT_CLOSE.
#pragma once
#include <cstdint>
#include <memory>

#include "ui/qv_frames.h"
#include "ui/qv_toolbar.h"
#include "views/metrics/metrics_view.h"

class FONT;

// The metrics window's toolbars and their button resources.
constexpr UINT ID_METRICS_COMMANDS_TOOLBAR = 35016;
constexpr UINT ID_METRICS_TOOLS_TOOLBAR = 35018;
constexpr UINT kMetricsCommandsResource = 250;
constexpr UINT kMetricsToolsResource = 673;
// The view's child id.
constexpr UINT kMetricsViewId = 1;

class FPREVIEW : public CQVMDIChildWnd {
 public:
  // The text's limit: at most this many units are ever copied into it.
  static constexpr int32_t kTextLimit = 0x4000;

  FPREVIEW();
  ~FPREVIEW() override;

  BOOL Create(const char* caption, CMDIFrameWnd* frame);

  // Replaces the text (each byte one unit, at most kTextLimit units).
  void SetText(const char* text, int32_t flags);
  // The same for a 16-bit text; 0 when the text was unchanged (then no
  // undo text is kept).
  int32_t SetTextW(const char16_t* text, int32_t flags);
  // Shows another font (null: none).
  void SetFont(FONT* font);
  // Shows the font of an open-font index, asked from the main frame.
  void SetFontIndex(int32_t index);
  void UpdateTitle();
  // Places the children; nothing for a minimised window or without a view.
  virtual void Layout(UINT type, int32_t cx, int32_t cy);

  FONT* GetFont() const { return view != nullptr ? view->font : nullptr; }
  // The text before the last text change.
  const char16_t* UndoText() const { return undo_text.get(); }

  WPREVIEW* view = nullptr;
  CQVToolBar toolbar;   // "Metrics Window": the commands
  CQVToolBar toolbar2;  // "Metrics Tools": the modes
  int32_t font_index = -1;
  int32_t ui_locked = 0;

 protected:
  int32_t OnCreate(CREATESTRUCT* create);
  void OnDestroy();
  void OnClose();
  void OnSetFocus(CWnd* old);
  RECT RecalcLayout() override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  void PostNcDestroy() override;
  DECLARE_MESSAGE_MAP()

 private:
  LRESULT ToMain(UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT OnFontClose(WPARAM wparam);
  LRESULT OnFontChanged(WPARAM wparam, LPARAM lparam);
  LRESULT OnSetFontMessage(WPARAM wparam);
  LRESULT OnGetGlyph(LPARAM lparam) const;
  // The item a caret at the end of the text stands on (-1 none).
  int32_t LastCaretItem() const;
  // The view takes its text again and lays it out.
  void RelayoutText();

  std::unique_ptr<WPREVIEW> view_owner_;
  std::unique_ptr<char16_t[]> undo_text;
  RECT free_rect_{0, 0, 0, 0};
  bool layout_held_ = false;
};
