// CPasteSpecialDlg ("Paste special"): the layers Paste Special copies into
// the target glyphs, a check list of rows each with its bit, and two check
// boxes with bits of their own. The layer set lives for the whole run of
// the program (empty at start) and changes only by OK.
#pragma once
#include <cstdint>

#include "platform/host/dialog.h"

constexpr UINT IDD_PASTE_SPECIAL = 27490;
constexpr int32_t IDC_PASTE_SPECIAL_LIST = 1050;
constexpr int32_t IDC_PASTE_SPECIAL_MEASURE = 1051;  // bit 0x1000
constexpr int32_t IDC_PASTE_SPECIAL_BY_NAME = 1052;  // bit 0x4000

// Layer bits.
constexpr uint32_t kPasteLeftKerning = 0x10;
constexpr uint32_t kPasteRightKerning = 0x20;
constexpr uint32_t kPasteAsComponent = 0x800;
constexpr uint32_t kPasteMeasureLine = 0x1000;
constexpr uint32_t kPasteByName = 0x4000;

// The rows of the list in order: their texts and bits. The last row
// (" Glyph as component") is shown only for glyphs of the same font.
struct PASTE_SPECIAL_ROW {
  const char* text;
  uint32_t bit;
};
extern const PASTE_SPECIAL_ROW kPasteSpecialRows[];
extern const int32_t kPasteSpecialRowCount;

// The program-wide layer set.
uint32_t& PasteSpecialLayers();

class CPasteSpecialDlg : public CDialog {
 public:
  explicit CPasteSpecialDlg(CWnd* parent = nullptr);

  // Offer " Glyph as component" (the clipboard glyphs come from this font).
  bool m_sameFont = false;
  // The set shown first and, after OK, the one chosen.
  uint32_t m_layers = 0;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};
