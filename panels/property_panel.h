// The property panel: a floating frame beside the glyph windows showing
// one page for the element of the active glyph the user picked last (a
// node, a hint, a guide, the glyph...), whose fields are typed in and
// applied to the glyph as one undo step. The main frame routes
// QVPROPERTIES_SHOW (choose and fill a page) and QVPROPERTIES_SYNC (apply
// the page of the glyph's current element) through PROPERTY_ROUTER, whose
// busy flag keeps a page being filled from applying itself.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "panels/mini_frames.h"
#include "platform/host/dialog.h"

class CEditFrame;
class CEditWnd;
class FONT;
class GLYPH;
struct SHORTRECT;

// Templates of the panel and its pages.
constexpr UINT kPropertyPanelTemplate = 27297;

// Page codes: one per page object; 0 no page.
enum PropertyPageCode : int32_t {
  kPageNone = 0,
  kPageNode = 1,
  kPageGuide = 2,
  kPageHint = 3,
  kPageGlyph = 4,
  kPageSelection = 5,
  kPageMetrics = 6,
  kPageBaseline = 7,
  kPageLink = 8,
  kPageGlobalGuide = 9,
  kPageAnchors = 10,
  kPageComponent = 11,
  kPageNoFont = 12,
  kPageLine = 13,
  kPageCount = 14,
};

// QVPROPERTIES_SHOW kinds the router treats on their own.
constexpr int32_t kShowGlyph = 0;
constexpr int32_t kShowNode = 1;
constexpr int32_t kShowGlyphNothingCurrent = 14;
constexpr int32_t kShowNodePoint = 17;
constexpr int32_t kShowNoFont = 21;
constexpr int32_t kShowGlyphWithoutApply = 22;
constexpr int32_t kShowFocus = 0xFFFF;

// What a kind shows: its page, the frame's caption, the direction given to
// Load and whether the page takes the keyboard focus.
struct PROPERTY_KIND {
  int32_t code = kPageNone;  // kPageNone: the kind shows no page
  uint32_t title = 0;
  int32_t direction = 0;
  bool focus = false;
};
PROPERTY_KIND PropertyKind(int32_t kind);
// The page and direction applied for a glyph's current element kind
// (code kPageNone: nothing is applied).
PROPERTY_KIND AppliedKind(int32_t currentKind);
// The master a page edits: the one the glyph window shows, the first for
// a view of the blend.
int32_t PageMaster(const CEditWnd* canvas, const GLYPH* g);
// The master a page edits in the glyph window's glyph, and the glyph's
// box on it (components included); -1 without a glyph.
int32_t PageMasterBox(CEditFrame* frame, SHORTRECT* box);

// The base of every page: Apply writes the fields into the glyph shown in
// a glyph window, Load fills them from an element, Commit asks the main
// frame to apply. Enter commits; Escape gives the focus back to the glyph
// canvas and hides the panel.
class CParentProperty : public CDialog {
 public:
  explicit CParentProperty(UINT templateId) : CDialog(templateId), template_id(int32_t(templateId)) {}

  int32_t template_id;
  int32_t element_kind = 0;

  virtual void Apply(CEditFrame* frame, int32_t direction);
  virtual void Load(CEditFrame* frame, int32_t index, int32_t direction);
  virtual void SetElementKind(int32_t kind) { element_kind = kind; }
  virtual void Commit();

  BOOL PreTranslateMessage(MSG* message) override;

  // Reads an integer field (a number or an arithmetic expression, ','
  // read as '.') within lo..hi. A text that is not one, or a value out of
  // range, is refused: a message names the field by its tooltip string
  // `nameId` and the range, the field takes the focus, and false.
  // While its message shows, the field losing the focus to it applies
  // nothing and asks nothing again.
  bool ReadIntField(int32_t id, uint32_t nameId, int32_t lo, int32_t hi, int32_t* value);
  // The same reading without a message: false for a text that is no
  // integer within lo..hi (or no field).
  bool ParseIntField(int32_t id, int32_t lo, int32_t hi, int32_t* value) const;
  std::string FieldText(int32_t id) const;
  void WriteIntField(int32_t id, int32_t value);
  bool IsChecked(int32_t id) const;
  void SetChecked(int32_t id, bool on);

 protected:
  void OnOK() override {}
  void OnCancel() override {}

 private:
  bool refusing_ = false;
};

// The dialog filling the property frame: it owns one page object per page
// code (null where the page is not made yet) and shows one at a time.
class CPropertyPanel : public CDialog {
 public:
  CPropertyPanel();
  ~CPropertyPanel() override;

  CParentProperty* Page(int32_t code) const {
    return code > 0 && code < kPageCount ? pages_[size_t(code)].get() : nullptr;
  }

  // The page of the code ready to be made: a page whose window was
  // destroyed is replaced by a new object (a window object is made once).
  CParentProperty* FreshPage(int32_t code);

  CParentProperty* current_page = nullptr;
  RECT page_rect{0, 0, 0, 0};
  int32_t current_code = kPageNone;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  std::array<std::unique_ptr<CParentProperty>, kPageCount> pages_;
};

// The floating frame of the panel, never destroyed while the main frame
// lives: its close box hides it.
class CPropertyFrame : public CTTFrame {
 public:
  CPropertyFrame();
  CPropertyPanel* panel() const { return static_cast<CPropertyPanel*>(hosted.get()); }
  // The frame and panel sized around the page shown, without moving.
  void FitToPage();
};

// The main frame's side of the panel: the frame (made on the first request
// that shows it) and the busy flag.
class PROPERTY_ROUTER {
 public:
  CWnd* owner = nullptr;  // the main frame
  POINT place{0, 0};      // where the frame is first made (screen)
  std::unique_ptr<CPropertyFrame> frame;
  bool busy = false;

  ~PROPERTY_ROUTER();
  // QVPROPERTIES_SHOW: `active` is the active glyph window (null when the
  // active child is none), `font` the current font (null: none) and
  // `glyphIndex` the current glyph's index.
  void Show(int32_t kind, LPARAM object, CEditFrame* active, FONT* font, int32_t glyphIndex);
  // QVPROPERTIES_SYNC: applies the page of the glyph's current element;
  // with `focusCanvas` the canvas then takes the keyboard focus.
  void Sync(bool focusCanvas, CEditFrame* active);
  bool IsShown() const;

 private:
  bool EnsureFrame();
};
