// A code editor control: a multi-line edit whose text is coloured run by run
// by its owner, that keeps Tab as a character, and that answers the edit
// messages a code editor needs (lines, selections, scrolling, background).
// Lines are separated by "\n" in its text, so a position in the text is a
// position of the selection. Texts are Windows-1252.
//
// Its owner (a class derived from it) sees Ctrl+letter characters, right
// button presses and context-menu requests on the face before the face
// does, and may take them.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/controls.h"

constexpr UINT EM_LINESCROLL = 0x00B6;
constexpr UINT EM_SCROLLCARET = 0x00B7;
constexpr UINT EM_GETLINECOUNT = 0x00BA;
constexpr UINT EM_LINEINDEX = 0x00BB;
constexpr UINT EM_LINELENGTH = 0x00C1;
constexpr UINT EM_REPLACESEL = 0x00C2;
constexpr UINT EM_LINEFROMCHAR = 0x00C9;
constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;
constexpr UINT EM_CHARFROMPOS = 0x00D7;
constexpr UINT EM_EXGETSEL = WM_USER + 52;
constexpr UINT EM_EXLINEFROMCHAR = WM_USER + 54;
constexpr UINT EM_EXSETSEL = WM_USER + 55;
constexpr UINT EM_SETBKGNDCOLOR = WM_USER + 67;

// EM_EXGETSEL and EM_EXSETSEL's range (lparam); cpMax -1 is the end.
struct CHARRANGE {
  int32_t cpMin = 0;
  int32_t cpMax = 0;
};

// One coloured run of a line: its start and length in the line's characters.
struct RichColorRun {
  int32_t start = 0;
  int32_t length = 0;
  COLORREF color = 0;
};
// Colours one line; it is given the line's text and appends its runs.
using RichColoring = std::function<void(std::string_view line, std::vector<RichColorRun>* runs)>;

class CRichEditCtrl : public CEdit {
 public:
  CRichEditCtrl();
  ~CRichEditCtrl() override;

  // Creates the editor as a child control with an id (visible).
  BOOL Create(int32_t id, CWnd* parent);

  // The colouring of every line (empty: none); the lines are coloured again.
  void SetColoring(RichColoring coloring);
  // The colour a character of the text shows (its run's, or the text
  // colour), for checks of the colouring.
  COLORREF GetCharColor(int32_t position) const;
  // The background (CLR_DEFAULT: the system's window colour).
  void SetBackgroundColor(COLORREF color);
  COLORREF GetBackgroundColor() const { return background_; }

  // The text as it stands (typed or set), lines separated by "\n".
  std::string GetText() const { return GetFaceText(); }
  int32_t GetTextLength() const;
  int32_t GetLineCount() const;
  int32_t LineFromChar(int32_t position) const;  // -1: the caret's line
  int32_t LineIndex(int32_t line) const;         // -1: the caret's line; -1 past the end
  int32_t LineLength(int32_t line) const;
  std::string GetLine(int32_t line) const;
  int32_t GetFirstVisibleLine() const;
  // Scrolls by lines (and characters sideways).
  void LineScroll(int32_t lines, int32_t chars = 0);
  void ScrollCaret();
  // The text position nearest a point of the control's client area.
  int32_t CharFromPos(POINT point) const;
  // Forgets the undo history (a text of another document was loaded).
  void EmptyUndoBuffer();

 protected:
  QWidget* MakeFace(const DialogItemData& item) override;
  std::string GetFaceText() const override;
  void SetFaceText(const std::string& text) override;
  LRESULT DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  // Offered before the face sees them; true takes them. `ch` is a control
  // character (Ctrl+R is 18); `flags` carry MK_CONTROL and MK_LBUTTON;
  // points are client points, the context menu's a screen point.
  virtual bool OnFaceControlChar(UINT ch) {
    (void)ch;
    return false;
  }
  virtual bool OnFaceRightButton(UINT flags, POINT point) {
    (void)flags, (void)point;
    return false;
  }
  virtual bool OnFaceContextMenu(POINT screen, bool ctrl) {
    (void)screen, (void)ctrl;
    return false;
  }

 private:
  class Filter;
  class Highlighter;
  friend class Filter;
  RichColoring coloring_;
  Highlighter* highlighter_ = nullptr;  // owned by the face's document
  COLORREF background_ = CLR_DEFAULT;
};
