// The metrics file commands (see metrics_commands.h).
#include "views/metrics/metrics_commands.h"

#include <cstdio>
#include <algorithm>
#include <cstring>

#include "files/metrics_data.h"
#include "files/metrics_mm.h"
#include "files/read_error_text.h"
#include "model/base/read_error.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/core/string_table.h"
#include "platform/core/text.h"
#include "ui/msg_dialogs.h"
#include "views/metrics/metrics_import_dlg.h"

namespace {

// Each of these numbers picks a text from the string table through GetStringText.
constexpr uint32_t kTextImportReport = 63832;
constexpr uint32_t kTextMmmFailed = 63833;
constexpr uint32_t kTextNotMetrics = 63834;
constexpr uint32_t kTextOk = 56006;
constexpr uint32_t kTextPairsLeftUnkerned = 63835;
constexpr uint32_t kTextClamped = 63836;

// Lowercases only the ASCII letters A to Z and leaves every other byte as it is, so the extension
// and quick-save comparisons below ignore case for ASCII letters only.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return text;
}

// Returns the lowercased text after the last dot. It is empty when there is no dot, or when the
// last dot comes before the last '/': "dir.v2/file" gives "" and "a/b.AFM" gives "afm". Only '/'
// counts as a separator.
std::string Extension(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
  return Lower(path.substr(dot + 1));
}

// A font without a design space counts as one master, so the MMM and AMM branches below are taken
// only when master_count is two or more.
int32_t Masters(const FONT& font) { return font.design_space != nullptr ? font.design_space->master_count : 1; }

// Shows a modal message whose OK text comes from the string table and whose cancel text is empty.
void ShowMessage(CWnd* parent, const std::string& text) {
  CMsgDlg dialog(parent, IDD_MSG_PLAIN);
  dialog.m_text = text;
  dialog.m_okText = std::string(GetStringText(kTextOk));
  dialog.m_cancelText.clear();
  dialog.DoModal();
}

// Fills the string-table text, used as a printf format, with the one string a. The result is cut
// at 2047 bytes by snprintf.
std::string Format(uint32_t id, const std::string& a) {
  char text[2048];
  std::snprintf(text, sizeof text, std::string(GetStringText(id)).c_str(), a.c_str());
  return text;
}

}  // namespace

int32_t MetricsFormatFromPath(const std::string& path) {
  const std::string extension = Extension(path);
  // Case plays no part because Extension lowercases its result: "FONT.PFM" gives 1. A path with no
  // extension, or an unknown one, gives 0.
  if (extension == "pfm") return 1;
  if (extension == "afm") return 2;
  if (extension == "mmm") return 3;
  if (extension == "amm") return 4;
  return 0;
}

int32_t SaveMetricsFile(FONT& font, const std::string& path, int32_t master, const WEIGHTVECTOR* design, bool inf,
                        int32_t* written) {
  const int32_t format = MetricsFormatFromPath(path);
  // *written is set to -1 before any write, so each return that writes nothing already reports -1.
  if (written != nullptr) *written = -1;
  int32_t result = -1;
  // For a one-master font, format 3 or 4 skips this block and is returned unwritten by the check
  // below.
  if (Masters(font) >= 2) {
    if (format == 4) result = WriteAMFM(font, path.c_str(), 0);
    if (format == 3) result = WriteMMM(font, path.c_str());
    if (format == 3 || format == 4) {
      if (written != nullptr) *written = result;
      return format;
    }
  }
  if (format != 1 && format != 2) return format;
  // The weights start as the chosen master alone, with a negative master taken as master 0. A
  // given design vector then overwrites them.
  WEIGHTVECTOR weights(Masters(font));
  weights.SetSingleMaster(std::max(0, master));
  if (design != nullptr) weights.Copy(design);
  METRICS_DATA record(&font, &weights, 0);
  if (format == 1) {
    result = WritePFM(record, path.c_str(), 0);
  } else {
    result = WriteAFM(record, path.c_str(), 0);
    // The INF file, named from path with its extension replaced, is written only after the AFM
    // write returned 0. Its result then replaces the AFM's result.
    if (inf && result == 0) result = WriteINF(record, ReplaceExtension(path, ".inf").c_str(), 0);
  }
  if (written != nullptr) *written = result;
  return format;
}

std::string MetricsImportReport(const std::string& path, const FONT& font, int32_t master,
                                const METRICS_DATA& record) {
  // Fills the report text with the path in screen form, the total and matched counts, and the
  // similarity as a percentage (0.85 prints as 85). Then come the average difference and the found
  // and missing pair counts, all cut at 4095 bytes.
  METRICS_COMPARISON c;
  CompareMetrics(record, font, master, c);
  char text[4096];
  std::snprintf(text, sizeof text, std::string(GetStringText(kTextImportReport)).c_str(),
                PathToScreenText(path.c_str()).c_str(), int(c.total), int(c.matched), c.similarity * 100.0,
                int(c.average_difference), int(c.pairs_found), int(c.pairs_missing));
  return text;
}

METRICS_IMPORT ImportMetricsFile(FONT& font, const std::string& path, int32_t master, CWnd* parent,
                                 const std::string& quickSavePath) {
  const std::string extension = Extension(path);
  READ_ERROR error;
  // An .mmm file for a one-master font does not take this branch. It falls through to the refusal
  // below.
  if (extension == "mmm" && Masters(font) >= 2) {
    DMMM dialog(parent);
    if (dialog.DoModal() != IDOK) return METRICS_IMPORT::Cancelled;
    const uint32_t flags = dialog.ReaderFlags();
    // Zero reader flags means nothing was chosen in the dialog, so the file is not read.
    if (flags == 0) return METRICS_IMPORT::NotApplied;
    if (ReadMMM(font, path.c_str(), flags, &error) != 0) {
      std::string text(GetStringText(kTextMmmFailed));
      if (error.IsSet()) text += "\n\n" + ReadErrorText(path.c_str(), error);
      ShowMessage(parent, text);
      return METRICS_IMPORT::ReadFailed;
    }
    // The font and its kerning are marked modified only after ReadMMM returned 0.
    font.SetModified(1);
    font.kerning_modified = 1;
    return METRICS_IMPORT::Applied;
  }
  METRICS_DATA record;
  int32_t read = -1;
  if (extension == "afm") {
    read = ReadAFM(record, path.c_str(), &error);
  } else if (extension == "pfm") {
    // The PFM record gets the font's encoding before reading, when the font has one.
    if (font.encoding != nullptr) record.encoding.Assign(font.encoding);
    read = ReadPFM(record, path.c_str(), &error);
  } else {
    // Mac suitcases are not read: such a file, and any other, is refused.
    ShowMessage(parent, std::string(GetStringText(kTextNotMetrics)));
    return METRICS_IMPORT::NotMetrics;
  }
  if (read != 0) {
    // The readers' own message names the file and where it failed.
    if (!error.IsSet()) error.Set(kReadErrorBadData, kReadPartFile, -1, 0);
    ShowMessage(parent, ReadErrorText(path.c_str(), error));
    return METRICS_IMPORT::ReadFailed;
  }
  DAFM dialog(parent);
  dialog.results = MetricsImportReport(path, font, master, record);
  if (dialog.DoModal() != IDOK) return METRICS_IMPORT::NotApplied;
  // The import is refused after OK, not before, so the report of the quick-save file is still
  // shown.
  if (!quickSavePath.empty() && Lower(quickSavePath) == Lower(path)) return METRICS_IMPORT::NotApplied;
  uint32_t flags = uint32_t(dialog.importFlags);
  METRICS_APPLY_REPORT report;
  ApplyMetrics(font, record, flags, dialog.allowedDifference / 100.0, master, &report);
  if (flags & 0x40) {
    // New pairs wait at 32767 for the automatic kerning, which this build
    // does not have: they are removed, so that the value never stays in the
    // font, and the user is told how many.
    int32_t removed = 0;
    for (int32_t g = 0; g < font.GlyphCount(); g++) {
      GLYPH* glyph = font.GetGlyph(g);
      if (glyph == nullptr || glyph->kernValues == nullptr) continue;
      // The master index is capped at the last master the glyph's kerning values hold.
      const int32_t m = std::min(master, glyph->kernValues->multiplicity - 1);
      // Pairs are walked from last to first, so a deletion never shifts a pair that is still to be
      // checked.
      for (int32_t p = glyph->kernPairs.count - 1; p >= 0; p--)
        if (glyph->GetKerningValue(p, m, nullptr) == 32767) {
          glyph->kernPairs.Delete(p, 1);
          glyph->kernValues->Delete(p, 1);
          removed++;
        }
    }
    if (removed > 0) ShowMessage(parent, Format(kTextPairsLeftUnkerned, std::to_string(removed)));
  }
  // Values that the application clamped are reported with their count, whatever the flags.
  if (report.clamped > 0) ShowMessage(parent, Format(kTextClamped, std::to_string(report.clamped)));
  font.SetModified(1);
  font.kerning_modified = 1;
  return METRICS_IMPORT::Applied;
}
