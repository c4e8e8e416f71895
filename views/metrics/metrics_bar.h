// DPREVIEW: the metrics window's control bar across the top of the window.
// Its first row holds the text size, the sample text with its list and
// stepper, and the preview options button; its second row, by the view's
// mode, the master selector with the current glyph's sidebearings and
// width (metrics mode), the pair count and the pair's kerning (kerning
// mode), or the underline and strikethrough settings (preview mode). The
// bar owns no font data: the frame fills the value members (its
// QVMETRICS_UPDATE bits), ShowValues writes them into the fields, and
// every edit of a field is handed to an operation of the frame.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/controls.h"
#include "platform/host/dialog.h"
#include "ui/combo_edit.h"
#include "views/metrics/metrics_bar_text.h"

class FPREVIEW;

// The bar's template and its controls.
enum : int32_t {
  kMetricsBarTemplate = 200,
  IDC_BAR_MASTER = 1201,
  IDC_BAR_MASTER_ICON = 1213,
  IDC_BAR_LSB_ICON = 1215,
  IDC_BAR_RSB_ICON = 1217,
  IDC_BAR_WIDTH_ICON = 1218,
  IDC_BAR_KERNING_LABEL = 1210,
  IDC_BAR_PAIRS_LABEL = 1211,
  IDC_BAR_SIZE = 1222,
  IDC_BAR_SAMPLE = 1223,
  IDC_BAR_LSB = 1224,
  IDC_BAR_RSB = 1225,
  IDC_BAR_KERNING = 1226,
  IDC_BAR_UNDERLINE = 1227,
  IDC_BAR_UNDERLINE_POS = 1228,
  IDC_BAR_UNDERLINE_THICK = 1229,
  IDC_BAR_WIDTH = 1230,
  IDC_BAR_OPTIONS = 1232,
  IDC_BAR_PAIRS = 1234,
  IDC_BAR_STRIKE = 1235,
  IDC_BAR_STRIKE_POS = 1236,
  IDC_BAR_STRIKE_THICK = 1237,
  IDC_BAR_UNDERLINE_POS_SPIN = 1171,
  IDC_BAR_UNDERLINE_THICK_SPIN = 1172,
  IDC_BAR_KERNING_SPIN = 1173,
  IDC_BAR_LSB_SPIN = 1174,
  IDC_BAR_RSB_SPIN = 1175,
  IDC_BAR_WIDTH_SPIN = 1176,
  IDC_BAR_STRIKE_POS_SPIN = 1177,
  IDC_BAR_STRIKE_THICK_SPIN = 1178,
  IDC_BAR_SAMPLE_SPIN = 2023,
};

class DPREVIEW : public CDialog {
 public:
  DPREVIEW();

  // Values of the current item and the font.
  int32_t left_sidebearing = 0;
  int32_t right_sidebearing = 0;
  int32_t advance_width = 0;
  int32_t kerning_value = 0;
  int32_t pair_count = 0;
  int32_t underline_position = 0;
  int32_t underline_thickness = 0;
  int32_t strikethrough_position = 0;
  int32_t strikethrough_thickness = 0;
  int32_t show_underline = 0;
  int32_t show_strikethrough = 0;
  // A sidebearing without value leaves its field disabled.
  int32_t left_enabled = 1;
  int32_t right_enabled = 1;
  // There is a current item (its fields show in metrics and kerning mode).
  int32_t has_item = 0;
  // The size box ("Auto" or the point size).
  std::string size_text;
  // The master combo: its entries, the selected one, and whether the
  // master selector is hidden (a one-master font).
  std::vector<std::string> masters;
  int32_t master_selected = 0;
  int32_t hide_master = 0;
  int32_t master_hidden = 0;
  // The width the master selector takes in the second row while shown
  // (the fields after it move left by it when it hides).
  int32_t master_shift = 0;
  // The second row is shown.
  int32_t expanded = 1;
  FPREVIEW* frame = nullptr;

  // Makes the bar's window as a child of the frame.
  BOOL CreateBar(CWnd* parent);
  // The fields show the values, the masters and the size; the second row
  // shows the groups of the view's mode.
  void ShowValues();
  // Fits the second row's controls to `expanded` and the mode; the height
  // the bar wants.
  void ShowRows();
  int32_t BarHeight() const;
  // Hides or shows the master selector (the fields after it close up).
  void HideMasterSelector(int32_t hide);
  // Both sample lists from a sample file (a missing file empties them).
  void FillSampleList(const std::string& path);
  // The sample list's entries.
  std::vector<std::string> SampleItems() const;
  // The text "Load Text" starts with: the sample text, then every other
  // entry of the list, one a line (characters above 255 escaped).
  std::string PreviewListText() const;
  // "Load Text" with the list and the view's second line; on OK both are
  // kept (the list in the user's preview.txt) and shown.
  void OnPreviewOptions();

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  void OnSizeText(bool selected);
  void OnSampleText();
  void OnSampleSelected();
  void SetField(int32_t id, int32_t value, bool enabled);
  void Show(int32_t id, bool shown);

  CComboBoxCS sample_combo;
  // Set while the bar writes its own fields: their change notifications
  // are not edits.
  int32_t filling_ = 0;
  int32_t row_height_ = 0;
  mutable int32_t full_height_ = 0;
};
