// DPREVIEW: the metrics window's control bar, as far as the frame reads
// and writes it: the values of the current item and of the font's lines
// that its fields show and edit, the size box's text, the master list and
// the two check values. The frame fills the values (QVMETRICS_UPDATE bits)
// and applies them to the font; ShowValues is where the fields take them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class FPREVIEW;

class DPREVIEW {
 public:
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
  // The size box ("Auto" or the point size).
  std::string size_text;
  // The master combo: its entries, the selected one, and whether the
  // master selector is hidden (a one-master font).
  std::vector<std::string> masters;
  int32_t master_selected = 0;
  int32_t hide_master = 0;
  // The second row is expanded.
  int32_t expanded = 0;
  FPREVIEW* frame = nullptr;

  // The fields show the values (the bar's window comes later).
  void ShowValues() {}
};
