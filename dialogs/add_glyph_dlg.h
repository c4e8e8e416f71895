// "Generate Glyphs" (CAddGlyph, template 361): entries such as
// "A+grave=Agrave" or "f_f_l=ffl", typed or loaded from a text file, with a
// live preview of the glyphs they make; CHelpMessageDlg (template 710) shows
// the entry syntax. The dialog changes no font: AddGeneratedGlyphs, called by
// the main frame's command after OK, builds the entries into the font.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/dialog.h"
#include "ui/qv_buttons.h"

class FONT;
class CFontPreview;

constexpr UINT IDD_ADD_GLYPH = 361;
constexpr UINT IDD_ADD_GLYPH_HELP = 710;
constexpr int32_t IDC_ADD_GLYPH_TEXT = 1532;
constexpr int32_t IDC_ADD_GLYPH_PREVIEW = 1674;
constexpr int32_t IDC_ADD_GLYPH_DECOMPOSE = 1970;
constexpr int32_t IDC_ADD_GLYPH_RTL = 2294;
constexpr int32_t IDC_ADD_GLYPH_EXISTING = 1706;
constexpr int32_t IDC_ADD_GLYPH_MARK = 4;
constexpr int32_t IDC_ADD_GLYPH_REPLACE = 6;
constexpr int32_t IDC_ADD_GLYPH_OPEN = 2096;
constexpr int32_t IDC_ADD_GLYPH_HELP = 2097;

// The dialog's settings, kept for the whole run.
struct ADD_GLYPH_SETTINGS {
  bool decompose = false;
  bool rightToLeft = false;
  bool createExisting = true;
  bool markNew = false;
  bool replaceExisting = false;
  // FONT::GenerateGlyph's flags: 1 ligature parts stay components, 2 an
  // entry whose glyph exists is still built.
  int32_t Flags() const { return (decompose ? 0 : 1) | (createExisting ? 2 : 0); }
};
ADD_GLYPH_SETTINGS& AddGlyphSettings();

// The entries of a text: the pieces between blanks, tabs, line ends, ";"
// and ",".
std::vector<std::string> SplitGlyphEntries(const std::string& text);

// The lines of a glyph list file joined with CR LF (at most 10,000 lines of
// at most 1,023 characters each; empty lines skipped); false when the file
// cannot be read.
bool ReadGlyphListFile(const std::string& path, std::string* text);

// Builds each entry into the font in order (each sees the glyphs the ones
// before added): a new name is added, an existing one is replaced or added
// beside it as the settings say, else dropped. A shift or scale cut to its
// limit is reported in problems, naming the entry. Answers the number of
// glyphs added.
int32_t AddGeneratedGlyphs(FONT* font, const std::string& text, const ADD_GLYPH_SETTINGS& settings,
                           std::vector<std::string>* problems = nullptr);

class CAddGlyph : public CDialog {
 public:
  explicit CAddGlyph(CWnd* parent = nullptr);
  ~CAddGlyph() override;

  FONT* source = nullptr;  // not owned
  std::string m_text;
  // The glyphs the preview shows now (tests read them).
  const FONT* PreviewFont() const { return preview_font_.get(); }
  int32_t PreviewCount() const;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnTextChange();
  void OnRightToLeft();
  void OnOpenList();
  void OnHelp();
  DECLARE_MESSAGE_MAP()

 private:
  void ReadControls();
  void WriteControls();
  void RefreshPreview();

  std::unique_ptr<FONT> preview_font_;
  std::unique_ptr<CFontPreview> preview_;
  CQVButton open_button_;
  CQVButton help_button_;
  bool filling_ = false;
};

// The entry syntax: closes at the first click anywhere in it.
class CHelpMessageDlg : public CDialog {
 public:
  explicit CHelpMessageDlg(CWnd* parent = nullptr);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
};
