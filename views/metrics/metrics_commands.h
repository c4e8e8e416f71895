// The metrics file commands below the main frame: importing a metrics file
// into one master of a font (the format chosen by the extension, the report
// and the choices of "Import Metrics File", then the application as one
// undo step), and saving one (the extension decides the format).
#pragma once
#include <cstdint>
#include <string>

class CWnd;
class FONT;
class WEIGHTVECTOR;

// Metrics file formats of Save Metrics: 0 none, 1 PFM, 2 AFM, 3 MMM, 4 AMM.
int32_t MetricsFormatFromPath(const std::string& path);

// Writes the metrics file the extension names for the master (a design
// vector, when given, replaces the master's weights): PFM, AFM (with inf
// also the INF file beside it), or for a font of two or more masters MMM or
// AMM. Answers the format code; nothing is written for 0, or for MMM and
// AMM of a one-master font. *written (may be null) gets the writer's
// result, -1 when nothing was written.
int32_t SaveMetricsFile(FONT& font, const std::string& path, int32_t master, const WEIGHTVECTOR* design, bool inf,
                        int32_t* written = nullptr);

// What an import did.
enum class METRICS_IMPORT : int32_t {
  Applied,       // read and applied
  NotApplied,    // read, and the user chose Cancel (or the quick-save file)
  ReadFailed,    // the file could not be read; the message names why
  NotMetrics,    // not an .afm, .pfm or (for several masters) .mmm file
  Cancelled,     // the multiple-master dialog was cancelled
};

// Imports path into the font's master with the dialogs: "Import Multiple
// Master Metrics File" for .mmm of a font of several masters, else "Import
// Metrics File" with the report of the file; a file of another kind is
// refused with the suitcase message. The quick-save file (quickSavePath,
// compared ignoring case) is reported but never applied.
METRICS_IMPORT ImportMetricsFile(FONT& font, const std::string& path, int32_t master, CWnd* parent,
                                 const std::string& quickSavePath = std::string());

// The report of "Import Metrics File" (text 20003's sentence).
std::string MetricsImportReport(const std::string& path, const FONT& font, int32_t master,
                                const struct METRICS_DATA& record);
