// The small dialogs around loading metrics into a font: "Import Metrics
// File" (the report of a file just read and what to take over from it),
// "Import Multiple Master Metrics File", the warning before an operation of
// the metrics window that cannot be undone, and the question before a
// quick open of saved metrics. None changes the font: the callers act on
// their results.
#pragma once
#include <cstdint>
#include <string>

#include "platform/host/dialog.h"

constexpr UINT IDD_IMPORT_METRICS = 191;
constexpr UINT IDD_IMPORT_MM_METRICS = 27353;
constexpr UINT IDD_METRICS_WARNING = 208;
constexpr UINT IDD_METRICS_WARN_SAVE = 209;
constexpr int32_t IDC_METRICS_RESULTS = 1228;
constexpr int32_t IDC_METRICS_CHOICE = 1235;
constexpr int32_t IDC_KERNING_CHOICE = 1236;
constexpr int32_t IDC_OTHER_CHOICE = 1237;
constexpr int32_t IDC_ALLOWED_DIFFERENCE = 1301;
constexpr int32_t IDC_QUICK_SAVE_CONTINUE = 1900;
constexpr int32_t IDC_WARN_SAVE_INFO = 1901;
constexpr int32_t IDC_WARN_SAVE_CHECK = 1902;

// The apply flags of the entries of the three lists, by entry.
uint32_t MetricsChoiceFlag(int32_t choice);  // none, 1, 8, 2, 4
uint32_t KerningChoiceFlag(int32_t choice);  // none, 16, 32, 64
uint32_t OtherChoiceFlag(int32_t choice);    // none, 256

// "Import Metrics File".
class DAFM : public CDialog {
 public:
  explicit DAFM(CWnd* parent = nullptr);
  int32_t importFlags = 0;
  uint32_t allowedDifference = 10;  // percent
  int32_t kerningChoice = 0;
  int32_t metricsChoice = 0;
  int32_t otherChoice = 0;
  std::string results;
  // The allowed difference took the focus: the metrics choice becomes
  // "Replace only metrics that are close to current".
  void OnDifferenceFocus();

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  DECLARE_MESSAGE_MAP()
};

// "Import Multiple Master Metrics File": the choices give the multiple-master
// reader's flags through the same bits (1, 16, 256).
class DMMM : public CDialog {
 public:
  explicit DMMM(CWnd* parent = nullptr);
  int16_t importFlags = 0;
  int32_t kerningChoice = 0;
  int32_t metricsChoice = 0;
  int32_t otherChoice = 0;
  // The reader's flags of the import flags: widths 2, kerning 1, names 8.
  uint32_t ReaderFlags() const;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
};

// The warning before a metrics-window operation that cannot be undone:
// 1 Continue, IDC_QUICK_SAVE_CONTINUE, 2 Cancel.
class DWARNING : public CDialog {
 public:
  explicit DWARNING(CWnd* parent = nullptr);

 protected:
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
};

// The question before a quick open of saved metrics.
class DWARNSAVE : public CDialog {
 public:
  explicit DWARNSAVE(CWnd* parent = nullptr);
  std::string info;
  int32_t check = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};
